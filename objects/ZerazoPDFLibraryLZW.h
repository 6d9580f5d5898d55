// The LZW decoder of LZWDecode data (ISO 32000-1, 7.4.4), also usable for TIFF
// LZW data: both bit orders, early change, the clear and end-of-data codes and
// the TIFF horizontal-differencing predictor.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

// Bit order of the codes in the input.
enum TPDFLZWFillOrder {
  foBottom = 0,  // least significant bit first (TIFF FillOrder 2)
  foTop = 1,     // most significant bit first (PDF)
};

// The decoding parameters of one LZWDecode filter; the same fields as
// TPDFFlateParms. Only Predictor, Colors and Columns are read by the decoder.
struct TPDFLZWParms {
  Integer Predictor = 1;         // 2: TIFF predictor; any other value: none
  Integer Colors = 1;            // bytes added across in the TIFF predictor
  Integer BitsPerComponent = 8;  // not read: the predictor works bytewise
  Integer Columns = 1;           // samples per row
  bool ExpandedTo8Bit = false;   // carried for image users; not read here
  AnsiString ColorSpace;         // carried for image users; not read here
};

// The dictionary holds codes 0 to 4095, so codes are at most 12 bits wide.
constexpr uint32_t kLZWDictionarySize = 4096;
constexpr uint32_t kLZWMaxCodeSize = 12;

// Most bytes one Decompress may produce. A code may repeat the last, ever
// longer dictionary entry, so the output can grow with the square of the input:
// some 35 KB of codes would otherwise give gigabytes. The bound lies far above
// any real image or object stream; when it is reached decoding ends quietly and
// the first kMaxLZWOutputSize bytes are the result, as for damaged data.
constexpr size_t kMaxLZWOutputSize = size_t{256} << 20;

// Most bytes one Decompress may copy into dictionary strings that do not stand
// in the output as they are. Valid data never need such a copy; only codes used
// before they are assigned do, and each may copy a long string for one output
// byte. When the bound is reached decoding ends and the output so far is the
// result.
constexpr size_t kMaxLZWCopiedSize = size_t{256} << 20;

class TPDFLZWDecompressor : public TObject {
public:
  TPDFLZWDecompressor() = default;

  // The decoded bytes of Input, with the TIFF predictor undone when
  // Parms.Predictor is 2. Damaged data decode as far as they go; only the TIFF
  // predictor with Colors or Columns of 0 raises (EDivByZero).
  AnsiString Decompress(std::string_view Input, const TPDFLZWParms& Parms);
  // The same without predictor.
  AnsiString Decompress(std::string_view Input);

  TPDFLZWFillOrder FillOrder() const { return FFillOrder; }
  void SetFillOrder(TPDFLZWFillOrder Value) { FFillOrder = Value; }
  bool EarlyChange() const { return FEarlyChange; }
  void SetEarlyChange(bool Value) { FEarlyChange = Value; }
  // Code width after a reset or a clear code. Only 1 to 12 make sense; other
  // values are taken as the nearest of these.
  Cardinal InitialCodeSize() const { return FInitialCodeSize; }
  void SetInitialCodeSize(Cardinal Value) { FInitialCodeSize = Value; }
  // Most bytes a Decompress produces, and copies into dictionary strings:
  // kMaxLZWOutputSize, or a caller's tighter bound. The output ends as it
  // ends at kMaxLZWOutputSize.
  size_t MaxOutput() const { return FMaxOutput; }
  void SetMaxOutput(size_t Value) { FMaxOutput = std::min(Value, kMaxLZWOutputSize); }

private:
  // A dictionary string: Len bytes at Off in the output, in the copy area or in
  // the table of one-byte roots. Strings are never copied for valid data: each
  // new entry is the previous code's string as it stands in the output, with the
  // first byte of the next string, which follows it there.
  enum TSource : uint8_t { srcRoot, srcOutput, srcCopy };
  struct TEntry {
    uint32_t Off = 0;
    uint32_t Len = 0;
    TSource Src = srcRoot;
  };

  // The reading and writing state of one Decompress call.
  class TRun;

  TPDFLZWFillOrder FFillOrder = foTop;
  bool FEarlyChange = false;
  Cardinal FInitialCodeSize = 9;
  size_t FMaxOutput = kMaxLZWOutputSize;
  TEntry FDictionary[kLZWDictionarySize];
};

}  // namespace quorvane
