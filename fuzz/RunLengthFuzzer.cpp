// The run-length decoder.
#include <algorithm>

#include "fuzz/FuzzInput.h"
#include "objects/StructureFilters.h"
#include "objects/ZerazoPDFLibraryStructure.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string data(reinterpret_cast<const char*>(Data), Size);
  // The output stays within the decoder's cap and within 64 bytes per input byte, since a two-byte
  // repeat run yields at most 128 bytes.
  fuzz::Check(DecodeRunLength(data).size() <= std::min(kMaxRunLengthOutputSize, 64 * Size));
  return 0;
}
