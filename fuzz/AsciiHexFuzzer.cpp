// The ASCIIHex decoder, framed as the filter chain frames it and as given.
#include "fuzz/FuzzInput.h"
#include "objects/ZerazoPDFLibraryStructure.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string data(reinterpret_cast<const char*>(Data), Size);
  fuzz::Check(DecodeASCIIHex(data).size() <= Size / 2);
  fuzz::Check(DecodeASCIIHex("<" + data + ">").size() <= Size / 2 + 1);
  return 0;
}
