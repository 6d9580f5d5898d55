// The filter chain over a parsed stream dictionary. The input is the
// dictionary text, the keyword "stream" and the stored bytes; references
// resolve to the objects the text registered, by registration number. The
// structure has a read budget as a document has, a small one so that many
// inputs run a second: each decoding takes at most half of what is left.
#include "fuzz/FuzzInput.h"
#include "objects/ZerazoPDFLibraryStructure.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);
  const size_t split = input.find("stream");
  if (split == std::string_view::npos) return 0;
  TPDFStructure s;
  TPDFReadBudget budget;
  budget.Decoded = int64_t{8} << 20;
  s.SetBudget(&budget);
  s.SetOnIndObjLookup([&s](TObject*, Integer ObjNum, Integer, TPDFObject*& Obj) {
    if (ObjNum >= 0 && ObjNum < s.ObjectCount()) Obj = s.GetObject(ObjNum);
  });
  auto* dict = dynamic_cast<TPDFDictionary*>(s.Decode(std::string(input.substr(0, split))));
  if (!dict) return 0;
  TPDFStream* stream = s.NewStreamWithDict(std::string(input.substr(split + 6)), dict);
  const AnsiString stored = stream->Stream();
  // The caller's lookup sees every other object.
  TPDFFindObjectEvent lookup = [&s](TPDFIndRef* Ref) -> TPDFObject* {
    const Integer n = Ref->ObjNum + 1;
    return n >= 0 && n < s.ObjectCount() ? s.GetObject(n) : nullptr;
  };
  // At most half of what is left, or the stored bytes when no filter ran.
  int64_t left = budget.Decoded;
  auto check = [&](size_t Size) { fuzz::Check(Size == stored.size() || 2 * static_cast<int64_t>(Size) <= left); };
  try {
    check(stream->GetDecodedStream().size());
    left = budget.Decoded;
    check(stream->GetDecodedStreamWithLookup(lookup).size());
    stream->GetDecodedTextStream();
  } catch (const Exception&) {
    // Predictor parameters that give no usable row length.
  }
  fuzz::Check(stream->Stream() == stored);
  return 0;
}
