// The LZW decoder. Four leading bytes choose bit order, early change, initial
// code size and the TIFF predictor; the rest is the coded data.
#include "fuzz/FuzzInput.h"
#include "objects/ZerazoPDFLibraryLZW.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzz::TInput in(Data, Size);
  const uint8_t flags = in.Byte();
  TPDFLZWDecompressor d;
  d.SetFillOrder(flags & 1 ? foBottom : foTop);
  d.SetEarlyChange(flags & 2);
  d.SetInitialCodeSize(flags & 4 ? in.Byte() % 16 : 9);
  TPDFLZWParms p;
  const uint8_t predictor = in.Byte();
  p.Predictor = predictor & 1 ? 2 : 1;
  p.Columns = predictor >> 1;
  p.Colors = static_cast<int8_t>(in.Byte());
  const std::string_view data = in.Rest();
  try {
    const AnsiString first = d.Decompress(data, p);
    fuzz::Check(first.size() <= kMaxLZWOutputSize);
    // Every call starts afresh: the same input decodes the same way again.
    fuzz::Check(d.Decompress(data, p) == first);
  } catch (const EDivByZero&) {
    // The TIFF predictor with Colors or Columns of 0.
    fuzz::Check(p.Predictor == 2 && (p.Colors == 0 || p.Columns == 0));
  }
  return 0;
}
