#include "objects/ZerazoPDFLibraryFlate.h"

#include "platform/Memory.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvane {

namespace {

// Most bytes handed to zlib in one go (its counts are 32-bit).
constexpr size_t kMaxZlibChunk = size_t{1} << 30;

[[noreturn]] void RaiseZlib(int Code, const z_stream& Z) {
  throw Exception(Z.msg ? Z.msg : zError(Code));
}

// The inflate side of a zlib stream record: initialised on construction (the zlib
// header is required), released on every path.
class TInflater {
public:
  TInflater() {
    const int rc = inflateInit(&FZ);
    if (rc < 0) RaiseZlib(rc, FZ);
  }
  ~TInflater() {
    if (FOpen) inflateEnd(&FZ);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // inflate with the result tests: damaged (Z_DATA_ERROR) and truncated
  // (Z_BUF_ERROR) data come back as results, every other negative code raises.
  int Inflate(int Flush) {
    const int rc = inflate(&FZ, Flush);
    if (rc < 0 && rc != Z_DATA_ERROR && rc != Z_BUF_ERROR) RaiseZlib(rc, FZ);
    return rc;
  }
  void Finish() {
    FOpen = false;
    const int rc = inflateEnd(&FZ);
    if (rc < 0) RaiseZlib(rc, FZ);
  }
  z_stream& Z() { return FZ; }

private:
  z_stream FZ{};
  bool FOpen = true;
};

AnsiString DeflateWithLevel(std::string_view Data, int Level) {
  if (Data.empty()) return {};
  try {
    z_stream z{};
    int rc = deflateInit2(&z, Level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc < 0) RaiseZlib(rc, z);
    struct TEnd {
      z_stream& Z;
      ~TEnd() { deflateEnd(&Z); }
    } end{z};

    std::vector<Byte> buf(kFlateBufferSize);
    AnsiString result;
    // Z_BUF_ERROR only says that a call had nothing to do (the previous one
    // filled the buffer exactly); it is no failure of the data.
    auto drain = [&](int Flush) {
      z.next_out = buf.data();
      z.avail_out = static_cast<uInt>(buf.size());
      rc = deflate(&z, Flush);
      if (rc < 0 && rc != Z_BUF_ERROR) RaiseZlib(rc, z);
      result.append(reinterpret_cast<const char*>(buf.data()), buf.size() - z.avail_out);
    };
    size_t pos = 0;
    while (pos < Data.size()) {
      const size_t n = std::min(Data.size() - pos, kFlateBufferSize);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data() + pos));
      z.avail_in = static_cast<uInt>(n);
      pos += n;
      do drain(Z_NO_FLUSH);
      while (z.avail_in > 0 || z.avail_out == 0);
    }
    do drain(Z_FINISH);
    while (!(rc == Z_STREAM_END && z.avail_out > 0));
    return result;
  } catch (...) {
    return {};
  }
}

// Reads and writes the W-bit sample at bit offset Bit of Row (W at most 16,
// most significant bit first); bytes past Len read as 0 and are never written.
uint32_t GetSample(const Byte* Row, size_t Len, uint64_t Bit, int W) {
  const size_t i = static_cast<size_t>(Bit >> 3);
  const uint32_t window = (uint32_t{Row[i]} << 16) | (i + 1 < Len ? uint32_t{Row[i + 1]} << 8 : 0u) |
                          (i + 2 < Len ? uint32_t{Row[i + 2]} : 0u);
  const int shift = 24 - static_cast<int>(Bit & 7) - W;
  return (window >> shift) & ((1u << W) - 1);
}

void PutSample(Byte* Row, size_t Len, uint64_t Bit, int W, uint32_t V) {
  const size_t i = static_cast<size_t>(Bit >> 3);
  const int shift = 24 - static_cast<int>(Bit & 7) - W;
  const uint32_t mask = ((1u << W) - 1) << shift;
  for (size_t k = 0; k < 3 && i + k < Len; ++k) {
    const int s = 16 - 8 * static_cast<int>(k);
    const auto m = static_cast<Byte>(mask >> s);
    Row[i + k] = static_cast<Byte>((Row[i + k] & ~m) | ((V << shift) >> s & m));
  }
}

// TIFF predictor 2 on one row: each sample gets the sample of the same component
// one pixel to the left added, modulo 2^BitsPerComponent. The running value of a
// component is the sample already written one pixel earlier, so no state per
// component is kept. Every width from 1 to 16 bits is undone, samples packed most
// significant bit first (16 bits big-endian, as PDF packs them); a row of any
// other width is left as it is.
void UndoTiffRow(Byte* Row, size_t Len, const TPDFFlateParms& P, std::vector<Byte>& Scratch) {
  const int w = P.BitsPerComponent;
  if (w < 1 || w > 16) return;
  const auto colors = static_cast<uint64_t>(P.Colors);
  const uint64_t samples = colors * static_cast<uint64_t>(P.Columns);
  if (w == 8) {
    for (uint64_t i = colors; i < samples; ++i) Row[i] = static_cast<Byte>(Row[i] + Row[i - colors]);
    return;
  }
  Scratch.assign(Row, Row + Len);
  std::memset(Row, 0, Len);
  const uint32_t mask = (1u << w) - 1;
  for (uint64_t i = 0; i < samples; ++i) {
    uint32_t v = GetSample(Scratch.data(), Len, i * w, w);
    if (i >= colors) v = (v + GetSample(Row, Len, (i - colors) * w, w)) & mask;
    PutSample(Row, Len, i * w, w, v);
  }
}

}  // namespace

namespace {

// The inflating loop, over a source of input blocks and a sink that hands out
// room for the output:
//   Source: size_t Next(const Byte*& Block) (0 at the end); void Skip() passes
//           over the rest of the input.
//   Sink:   Byte* Room(size_t& Avail) (Avail > 0); void Commit(size_t Produced).
// At most MaxOutput bytes are produced.
template <class TSource, class TSink>
void InflateLoop(TSource& In, TSink& Out, int64_t MaxOutput) {
  TInflater inflater;
  z_stream& z = inflater.Z();
  int64_t room = std::max<int64_t>(MaxOutput, 0);
  // Set when nothing more can come out: the output bound is reached, or the
  // stream asks for a preset dictionary, which is never supplied.
  bool stopped = false;

  // One inflate call into the room the sink offers (less near the bound);
  // false once nothing more can come out.
  int rc = Z_OK;
  auto step = [&](int Flush) {
    if (room == 0) {
      stopped = true;
      return false;
    }
    size_t avail = 0;
    Byte* dst = Out.Room(avail);
    const auto give = static_cast<uInt>(std::min(room, static_cast<int64_t>(std::min(avail, kMaxZlibChunk))));
    z.next_out = dst;
    z.avail_out = give;
    rc = inflater.Inflate(Flush);
    const uInt produced = give - z.avail_out;
    Out.Commit(produced);
    room -= produced;
    if (rc == Z_NEED_DICT) stopped = true;
    return !stopped;
  };

  const Byte* block = nullptr;
  size_t n = In.Next(block);
  while (n > 0 && !stopped) {
    z.next_in = const_cast<Byte*>(block);
    z.avail_in = static_cast<uInt>(n);
    bool ended = false;
    while (step(Z_NO_FLUSH)) {
      ended = rc == Z_STREAM_END || rc == Z_DATA_ERROR;
      if (ended || (z.avail_in == 0 && z.avail_out > 0)) break;
    }
    // After the end of the stream or damage zlib only repeats its result: the
    // rest of the input is passed over rather than fed to it block by block.
    if (ended || stopped) {
      In.Skip();
      break;
    }
    n = In.Next(block);
  }
  while (!stopped && step(Z_FINISH))
    if (rc < 0 || (rc == Z_STREAM_END && z.avail_out > 0)) break;
  inflater.Finish();
}

// Input read from a stream in buffer-sized blocks.
class TStreamSource {
public:
  explicit TStreamSource(TStream& S) : FStream(S), FBuf(kFlateBufferSize) {}
  size_t Next(const Byte*& Block) {
    Block = FBuf.data();
    return static_cast<size_t>(std::max<int64_t>(FStream.Read(FBuf.data(), kFlateBufferSize), 0));
  }
  void Skip() { FStream.Seek(0, soEnd); }

private:
  TStream& FStream;
  std::vector<Byte> FBuf;
};

// Output written to a stream through one buffer.
class TStreamSink {
public:
  explicit TStreamSink(TStream& S) : FStream(S), FBuf(kFlateBufferSize) {}
  Byte* Room(size_t& Avail) {
    Avail = FBuf.size();
    return FBuf.data();
  }
  void Commit(size_t Produced) { FStream.WriteBuffer(FBuf.data(), static_cast<int64_t>(Produced)); }

private:
  TStream& FStream;
  std::vector<Byte> FBuf;
};

// Input taken straight from the caller's bytes, without a copy.
class TViewSource {
public:
  explicit TViewSource(std::string_view D) : FData(D) {}
  size_t Next(const Byte*& Block) {
    const size_t n = std::min(FData.size(), kMaxZlibChunk);
    Block = reinterpret_cast<const Byte*>(FData.data());
    FData.remove_prefix(n);
    return n;
  }
  void Skip() { FData = {}; }

private:
  std::string_view FData;
};

// Output inflated straight into the result string, which starts at four times
// the input and doubles up to Limit.
class TStringSink {
public:
  TStringSink(size_t InputSize, size_t Limit) : FLimit(Limit) {
    GrowLargeString(FData, std::min(std::max(InputSize * 4, kFlateBufferSize), Limit));
  }
  // Called only while less than Limit bytes were produced.
  Byte* Room(size_t& Avail) {
    if (FLength == FData.size()) GrowLargeString(FData, std::min(FData.size() * 2, FLimit));
    Avail = FData.size() - FLength;
    return reinterpret_cast<Byte*>(FData.data()) + FLength;
  }
  void Commit(size_t Produced) { FLength += Produced; }
  // The result, without holding on to much more memory than it needs.
  AnsiString Take() {
    FData.resize(FLength);
    FitLargeString(FData);
    return std::move(FData);
  }

private:
  AnsiString FData;
  size_t FLength = 0;
  size_t FLimit;
};

}  // namespace

void InflateStream(TStream& InStream, TStream& OutStream, int64_t MaxOutput) {
  TStreamSource in(InStream);
  TStreamSink out(OutStream);
  InflateLoop(in, out, MaxOutput);
}

AnsiString InflateString(std::string_view Data, int64_t MaxOutput) {
  MaxOutput = std::min(MaxOutput, kMaxInflatedSize);
  if (Data.empty() || MaxOutput <= 0) return {};
  try {
    TViewSource in(Data);
    TStringSink out(Data.size(), static_cast<size_t>(MaxOutput));
    InflateLoop(in, out, MaxOutput);
    return out.Take();
  } catch (...) {
    return {};
  }
}

AnsiString DeflateString(std::string_view Data) { return DeflateWithLevel(Data, Z_DEFAULT_COMPRESSION); }

AnsiString DeflateStringNoCompression(std::string_view Data) { return DeflateWithLevel(Data, Z_NO_COMPRESSION); }

Byte PaethPredictor(Byte A, Byte B, Byte C) {
  const int p = int{A} + int{B} - int{C};
  const int pa = std::abs(p - A), pb = std::abs(p - B), pc = std::abs(p - C);
  if (pa <= pb && pa <= pc) return A;
  if (pb <= pc) return B;
  return C;
}

AnsiString UndoFlatePredictor(std::string_view Data, const TPDFFlateParms& Parms, int64_t MaxOutput) {
  const bool png = Parms.Predictor >= 10;
  if (Parms.Colors < 0 || Parms.BitsPerComponent < 0 || Parms.Columns < 0)
    throw EFlatePredictorError("Invalid predictor parameters");
  const int64_t colorBits = int64_t{Parms.Colors} * Parms.BitsPerComponent;
  // Tested before the product is formed, which could leave 64 bits.
  if (colorBits > 0 && Parms.Columns > kMaxPredictorRowLength * 8 / colorBits)
    throw EFlatePredictorError("Predictor row too long");
  const int64_t rowLen = (colorBits * Parms.Columns + 7) / 8;
  if (rowLen == 0) {
    if (png) return {};
    throw EFlatePredictorError("Invalid predictor row length");
  }
  const auto L = static_cast<size_t>(rowLen);
  const size_t stride = L + (png ? 1 : 0);
  // Rows are whole: only the rows that fit in MaxOutput are inflated and
  // kept, with their PNG tag bytes.
  const size_t maxRows = static_cast<size_t>(std::max<int64_t>(MaxOutput, 0)) / L;
  if (maxRows == 0) return {};
  const AnsiString d = InflateString(Data, static_cast<int64_t>(std::min<uint64_t>(uint64_t{maxRows} * stride, INT64_MAX)));
  const size_t n = d.size();
  if (n == 0) return {};

  int64_t bpp = std::max<int64_t>(colorBits / 8, 1);
  if (png && Parms.BitsPerComponent == 4 && Parms.Colors == 3) bpp = 2;
  const size_t rows = (n + stride - 1) / stride;

  AnsiString result;
  GrowLargeString(result, rows * L);
  auto* out = reinterpret_cast<Byte*>(result.data());
  const auto* src = reinterpret_cast<const Byte*>(d.data());
  std::vector<Byte> tags(rows, Parms.Predictor == 2 ? 202 : 0);
  size_t p = 0;
  for (size_t r = 0; r < rows; ++r) {
    if (png) tags[r] = src[p++];
    const size_t cnt = std::min(L, n - p);
    std::memcpy(out + r * L, src + p, cnt);
    p += cnt;
  }

  const auto B = static_cast<size_t>(bpp);
  std::vector<Byte> scratch;
  for (size_t r = 0; r < rows; ++r) {
    Byte* row = out + r * L;
    const Byte* prev = r > 0 ? row - L : nullptr;
    switch (tags[r]) {
      case 1:  // Sub
        for (size_t i = B; i < L; ++i) row[i] = static_cast<Byte>(row[i] + row[i - B]);
        break;
      case 2:  // Up
        if (prev)
          for (size_t i = 0; i < L; ++i) row[i] = static_cast<Byte>(row[i] + prev[i]);
        break;
      case 3:  // Average
        for (size_t i = 0; i < L; ++i) {
          const int left = i >= B ? row[i - B] : 0;
          const int up = prev ? prev[i] : 0;
          row[i] = static_cast<Byte>(row[i] + ((left + up) >> 1));
        }
        break;
      case 4:  // Paeth
        for (size_t i = 0; i < L; ++i) {
          const Byte left = i >= B ? row[i - B] : 0;
          const Byte up = prev ? prev[i] : 0;
          const Byte upLeft = prev && i >= B ? prev[i - B] : 0;
          row[i] = static_cast<Byte>(row[i] + PaethPredictor(left, up, upLeft));
        }
        break;
      case 202:
        UndoTiffRow(row, L, Parms, scratch);
        break;
      default:
        break;
    }
  }
  return result;
}

}  // namespace quorvane
