// Inflating and the PNG and TIFF predictors. Five leading bytes choose the
// predictor parameters, invalid ones included; the rest is the zlib data.
#include "fuzz/FuzzInput.h"
#include "objects/ZerazoPDFLibraryFlate.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TInput in(Data, Size);
  static const Integer kPredictors[] = {1, 2, 5, 10, 11, 12, 13, 14, 15, 0};
  static const Integer kBits[] = {1, 2, 4, 8, 16, 0, -8, 3};
  TPDFFlateParms p;
  p.Predictor = kPredictors[in.Byte() % 10];
  p.Colors = static_cast<int8_t>(in.Byte());
  p.BitsPerComponent = kBits[in.Byte() % 8];
  p.Columns = static_cast<int16_t>(in.Byte() | (in.Byte() << 8));
  const std::string data(in.Rest());
  const AnsiString inflated = InflateString(data);
  fuzz::Check(static_cast<int64_t>(inflated.size()) <= kMaxInflatedSize);
  try {
    UndoFlatePredictor(data, p);
  } catch (const Exception&) {
    // Parameters that give no usable row length raise; nothing else may.
  }
  return 0;
}
