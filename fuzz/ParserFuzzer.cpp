// The object parser: objects one after another through the whole input, each
// written back as text, and the static text helpers.
#include "fuzz/FuzzInput.h"
#include "objects/ZerazoPDFLibraryStructure.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string source(reinterpret_cast<const char*>(Data), Size);
  TPDFStructure s;
  TPDFObject* first = s.Decode(source);
  fuzz::Check(first != nullptr);
  const AnsiString text = first->Output();
  // What was written parses again.
  fuzz::Check(s.Decode(text) != nullptr);
  int32_t pos = 1;
  for (int i = 0; i < 256 && static_cast<size_t>(pos) <= Size; ++i) {
    int32_t length = 0;
    TPDFObject* obj = s.DecodeWithLength(source, length, pos);
    fuzz::Check(obj != nullptr);
    obj->Output();
    if (length <= 0) break;
    pos += length;
  }
  TPDFStructure::KillWhitespace(source);
  TPDFStructure::DecodeString(source);
  return 0;
}
