// The filter chain over a parsed stream dictionary. The input is the
// dictionary text, the keyword "stream" and the stored bytes; references
// resolve to the objects the text registered, by registration number.
#include "fuzz/FuzzInput.h"
#include "objects/ZerazoPDFLibraryStructure.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);
  const size_t split = input.find("stream");
  if (split == std::string_view::npos) return 0;
  TPDFStructure s;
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
  try {
    stream->GetDecodedStream();
    stream->GetDecodedStreamWithLookup(lookup);
    stream->GetDecodedTextStream();
  } catch (const Exception&) {
    // Predictor parameters that give no usable row length.
  }
  fuzz::Check(stream->Stream() == stored);
  return 0;
}
