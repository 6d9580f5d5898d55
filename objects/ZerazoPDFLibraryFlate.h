// Flate (zlib, RFC 1950/1951) compression of byte strings and the PNG and TIFF
// predictors that PDF allows on FlateDecode data.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

// The decoding parameters of one FlateDecode filter. The filter chain fills the
// first four from /DecodeParms; the defaults are those PDF gives them.
struct TPDFFlateParms {
  Integer Predictor = 1;         // <= 1 none, 2 TIFF, >= 10 PNG, anything else: rows copied
  Integer Colors = 1;            // color components per sample
  Integer BitsPerComponent = 8;  // bits per color component
  Integer Columns = 1;           // samples per row
  bool ExpandedTo8Bit = false;   // carried for image users; not read here
  AnsiString ColorSpace;         // carried for image users; not read here
};

// Size of the zlib input and output buffers.
constexpr size_t kFlateBufferSize = 0x8000;

// Most bytes one stream may inflate to. A few kilobytes of deflate data can
// expand to gigabytes; this is far above any real content or object stream. When
// it is reached decoding ends quietly and the first kMaxInflatedSize bytes are
// the result, as for damaged data.
constexpr int64_t kMaxInflatedSize = int64_t{256} << 20;

// Longest predictor row, in bytes (Colors x BitsPerComponent x Columns bits,
// rounded up). A 16-bit CMYK row of half a million pixels is 4 MiB; a larger
// value can only come from a hostile /Columns and would make one short stream
// allocate its whole padded row. Beyond it the parameters count as invalid.
constexpr int64_t kMaxPredictorRowLength = int64_t{16} << 20;

// Raised by UndoFlatePredictor for parameters that give no usable row length.
class EFlatePredictorError : public Exception {
  using Exception::Exception;
};

// The inflated bytes of a zlib stream, at most MaxOutput of them (a caller with
// a tighter bound than kMaxInflatedSize passes it). Corrupt or truncated data
// give the bytes decoded before the damage; a stream that needs a preset
// dictionary, or any other zlib failure, gives an empty result. Never raises.
AnsiString InflateString(std::string_view Data, int64_t MaxOutput = kMaxInflatedSize);

// The zlib stream of Data at the default level, or stored blocks only (level 0).
// Empty Data, or any failure, gives an empty result. Never raise.
AnsiString DeflateString(std::string_view Data);
AnsiString DeflateStringNoCompression(std::string_view Data);

// Inflates Data, undoes the predictor named by Parms and returns the rows joined:
// the whole rows that fit in MaxOutput bytes. Raises EFlatePredictorError when
// the parameters give no usable row length, whatever MaxOutput is.
AnsiString UndoFlatePredictor(std::string_view Data, const TPDFFlateParms& Parms,
                              int64_t MaxOutput = kMaxInflatedSize);

// Reads all of InStream from its position and writes the inflated bytes to
// OutStream, at most MaxOutput of them. Damaged data end decoding quietly;
// other zlib failures raise Exception.
void InflateStream(TStream& InStream, TStream& OutStream, int64_t MaxOutput = kMaxInflatedSize);

// The PNG Paeth predictor of the left (A), upper (B) and upper-left (C) bytes.
Byte PaethPredictor(Byte A, Byte B, Byte C);

}  // namespace quorvane
