// The ASCII85 decoder on any bytes, and the encoder's round trip.
#include "fuzz/FuzzInput.h"
#include "objects/ZerazoPDFLibraryAscii85.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view data(reinterpret_cast<const char*>(Data), Size);
  fuzz::Check(DecodeASCII85(data).size() <= 4 * Size);
  fuzz::Check(DecodeASCII85(EncodeASCII85(data)) == data);
  return 0;
}
