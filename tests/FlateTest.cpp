/*
 * Tests the zlib helpers (DeflateString, DeflateStringNoCompression, InflateString,
 * InflateStream), PaethPredictor and UndoFlatePredictor, using zlib directly to build streams the
 * helpers would never produce. The anonymous-namespace helpers make hex dumps, byte strings from
 * integer lists, repeatable page-like text, raw deflate streams and a small stream that inflates
 * to a very large run of zeros. Each test feeds these inputs, often damaged on purpose, through
 * the library calls and compares the output with expected bytes, usually as a hex string. The
 * damage cases pin down how much decoded data survives each kind of fault.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "objects/ZerazoPDFLibraryFlate.h"

using namespace quorvane;

namespace {

// Writes each byte as two lowercase hex digits, high nibble first, with single spaces between; the
// bytes 0x61 0x0c give "61 0c", and empty input gives an empty string.
std::string Hex(std::string_view s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    // The separator goes before every byte but the first, so no trailing space is left.
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Each int is narrowed to char, so values 128 to 255 become the matching byte; the predictor
// tables depend on this.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

// Some text that compresses but is not trivially repetitive.
std::string SampleText(size_t n) {
  std::string s;
  // A fixed seed makes the text identical on every run, so the size checks built on it never vary.
  uint32_t x = 12345;
  while (s.size() < n) {
    // A linear congruential step in unsigned 32-bit arithmetic, wrapping modulo 2^32; x >> 20
    // keeps the top 12 bits (0 to 4095), so the lines differ but share most characters.
    x = x * 1103515245u + 12345u;
    s += "obj " + std::to_string(x >> 20) + " 0 R /Type /Page\n";
  }
  // Cuts the last line so the result is exactly n bytes.
  s.resize(n);
  return s;
}

// A raw deflate stream (no zlib header or trailer) of Data.
std::string RawDeflate(const std::string& data) {
  z_stream z{};
  // A negative window-bits value makes zlib write raw deflate with no header or Adler-32 trailer;
  // level 6, memory level 8.
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives enough room for the whole output, so the single Z_FINISH call below
  // finishes the stream.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Trims the buffer to the bytes zlib actually wrote.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A zlib stream of at least Count zero bytes without its trailer. Each MiB is
// one block sequence ended by a full flush, which no later data refer back to, so
// the same bytes can stand for every further MiB.
std::string DeflatedZeros(int64_t count) {
  const std::string zeros(1 << 20, '\0');
  z_stream z{};
  deflateInit(&z, 9);
  // piece[0] carries the zlib header with the first MiB; piece[1] is the next MiB from the same
  // stream after the full flush, so it can be repeated any number of times.
  std::string piece[2];
  for (auto& out : piece) {
    // Sixty-four KiB of output room per MiB of zeros; the unused part is trimmed after each call.
    out.resize(1 << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
  }
  deflateEnd(&z);
  std::string bomb = piece[0];
  // piece[0] already covers one MiB, and pieces are added until count is reached; for 3.5 MiB the
  // loop runs at n = 1, 2 and 3 MiB, giving four MiB in all.
  for (int64_t n = zeros.size(); n < count; n += zeros.size()) bomb += piece[1];
  return bomb;
}

}  // namespace

// Every case goes through both encoders and must inflate back unchanged; empty input must give an
// empty string from both rather than an empty zlib stream.
TEST(Flate, DeflateRoundTripsAtBothLevels) {
  const std::string big = SampleText(300000);
  struct Case {
    std::string data;
  } cases[] = {{"abc"}, {std::string(1, '\0')}, {big}, {std::string(100000, 'x')}};
  for (const auto& c : cases) {
    const std::string packed = DeflateString(c.data);
    // Two header bytes and four Adler-32 bytes are the least any zlib stream holds.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // zlib header, 32 KB window
    EXPECT_EQ(InflateString(packed), c.data);
    const std::string stored = DeflateStringNoCompression(c.data);
    EXPECT_GT(stored.size(), c.data.size());  // stored blocks only
    EXPECT_EQ(InflateString(stored), c.data);
  }
  // The page-like sample must shrink below a third of its size at the normal level.
  EXPECT_LT(DeflateString(big).size(), big.size() / 3);
  EXPECT_EQ(DeflateString(""), "");
  EXPECT_EQ(DeflateStringNoCompression(""), "");
}

TEST(Flate, DeflateOfAbcIsTheZlibStream) {
  // Level 0 keeps the bytes: header 78 01, one final stored block, Adler-32.
  EXPECT_EQ(Hex(DeflateStringNoCompression("abc")), "78 01 01 03 00 fc ff 61 62 63 02 4d 01 27");
}

TEST(Flate, InflateKeepsWhatWasDecodedBeforeDamage) {
  const std::string plain = SampleText(200000);
  const std::string packed = DeflateString(plain);
  std::string badAdler = packed;
  // Changing only the last byte spoils the Adler-32 trailer and leaves every deflate block intact.
  badAdler.back() = static_cast<char>(badAdler.back() ^ 0x55);
  std::string badHeader = packed;
  badHeader[1] = static_cast<char>(badHeader[1] ^ 1);  // header check fails

  // Half a stream must still give a correct prefix of the plain text, more than a quarter of it,
  // not an empty result.
  const std::string half = InflateString(packed.substr(0, packed.size() / 2));
  EXPECT_GT(half.size(), plain.size() / 4);
  EXPECT_LT(half.size(), plain.size());
  EXPECT_EQ(half, plain.substr(0, half.size()));

  struct Case {
    const char* name;
    std::string data;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"valid", packed, plain},
      {"wrong Adler-32", badAdler, plain},
      {"trailer cut off", packed.substr(0, packed.size() - 4), plain},
      {"trailing garbage", packed + "endstream\r\nendobj", plain},
      {"two streams: the second is ignored", packed + DeflateString("more"), plain},
      {"raw deflate without header", RawDeflate(plain), ""},
      {"bad header check", badHeader, ""},
      {"header only", packed.substr(0, 2), ""},
      {"not zlib", "hello world", ""},
  };
  // Checksum and trailer faults keep all decoded data and bytes after the first stream are
  // ignored, while a missing or failing header gives an empty result.
  for (const auto& c : cases) EXPECT_EQ(InflateString(c.data), c.expected) << c.name;
}

TEST(Flate, CorruptBlockKeepsTheBytesBeforeIt) {
  // Two stored blocks: the first is intact, the second has a damaged length check.
  std::string s = Bytes({0x78, 0x01, 0x00, 0x03, 0x00, 0xfc, 0xff}) + "abc" +
                  Bytes({0x01, 0x02, 0x00, 0x00, 0x00}) + "de";
  // Shows that bytes decoded before a block error are returned, not thrown away.
  EXPECT_EQ(InflateString(s), "abc");
}

// Builds a stream that needs a preset dictionary, which InflateString has no way to supply; the
// result must be empty rather than an exception.
TEST(Flate, PresetDictionaryStreamGivesEmptyResult) {
  z_stream z{};
  deflateInit(&z, 6);
  const std::string dict = "abcdefghij";
  deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dict.data()), static_cast<uInt>(dict.size()));
  const std::string data = "abcdefghij abcdefghij";
  std::string out(256, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // With 256 bytes of room for 21 input bytes, one Z_FINISH call must end the stream.
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  ASSERT_EQ(static_cast<unsigned char>(out[1]) & 0x20, 0x20);  // FDICT set
  EXPECT_EQ(InflateString(out), "");
}

// The bound caps the inflated bytes written; even when output stops early, the input position must
// reach the end of the compressed data.
TEST(Flate, InflateStreamStopsAtTheOutputBound) {
  const std::string plain = SampleText(100000);
  const std::string packed = DeflateString(plain);
  struct Case {
    int64_t bound;
    size_t expected;
  } cases[] = {{0, 0}, {1, 1}, {40000, 40000}, {100000, 100000}, {1 << 20, 100000}};
  for (const auto& c : cases) {
    TStringViewStream in(packed);
    TMemoryStream out;
    InflateStream(in, out, c.bound);
    EXPECT_EQ(out.DataString(), plain.substr(0, c.expected)) << c.bound;
    EXPECT_EQ(in.Position(), static_cast<int64_t>(packed.size())) << c.bound;
  }
}

TEST(Flate, InflateStringEndsAtTheSizeBound) {
  // One MiB more than kMaxInflatedSize packed into under a MiB, so InflateString must stop at
  // exactly kMaxInflatedSize bytes.
  const std::string bomb = DeflatedZeros(kMaxInflatedSize + (1 << 20));
  ASSERT_LT(bomb.size(), 1u << 20);
  const std::string out = InflateString(bomb);
  ASSERT_EQ(static_cast<int64_t>(out.size()), kMaxInflatedSize);
  const std::string zeros(1 << 20, '\0');
  // Checked one MiB at a time so a failure reports its offset.
  for (size_t at = 0; at < out.size(); at += zeros.size())
    ASSERT_EQ(out.compare(at, zeros.size(), zeros), 0) << at;
}

TEST(Flate, InflateStreamReadsFromThePosition) {
  const std::string packed = "junk" + DeflateString("payload");
  TStringViewStream in(packed);
  // Four junk bytes come first, so InflateStream must start at the current position rather than at
  // the start of the stream.
  in.SetPosition(4);
  TMemoryStream out;
  InflateStream(in, out);
  EXPECT_EQ(out.DataString(), "payload");
}

// p = a + b - c, and the nearest of a, b, c wins with ties going to a, then b; for 50, 60, 55, p =
// 55 and the distances are 5, 5 and 0, so c wins.
TEST(Flate, PaethPredictorFollowsThePngTieBreak) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {10, 10, 10, 10},  // all distances tie: A
      {20, 10, 10, 20},  // A nearest
      {10, 20, 10, 20},  // B nearest
      {50, 60, 55, 55},  // C nearest
      {20, 5, 10, 20},   // A and C tie: A
      {0, 30, 10, 30},   // B and C tie: B
      {100, 0, 50, 50},  // A and B tie, C nearer
      {10, 20, 30, 10},  // p below every input
      {0, 255, 0, 255},
      {255, 0, 0, 255},
      {0, 0, 255, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PaethPredictor(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

namespace {

// Sets only the four fields the predictor tests vary; every other field keeps its default.
TPDFFlateParms Parms(int Predictor, int Colors, int Bits, int Columns) {
  TPDFFlateParms p;
  p.Predictor = Predictor;
  p.Colors = Colors;
  p.BitsPerComponent = Bits;
  p.Columns = Columns;
  return p;
}

struct PredictorCase {
  const char* name;
  int predictor, colors, bits, columns;
  std::string decoded;   // the inflated bytes, rows with their tags
  std::string expected;  // hex of the rows joined
};

}  // namespace

// Each row list is deflated first because UndoFlatePredictor takes compressed data; predictors 10
// and up read a tag byte per row, 2 is the TIFF rule. In the first case both rows are tagged 2
// (Up): the first adds an all-zero prior row, giving 01 02 03, and the second adds that row to 1 1
// 1, giving 02 03 04.
TEST(Flate, PredictorsOnHandMadeRows) {
  const PredictorCase cases[] = {
      {"PNG Sub and Up", 12, 1, 8, 3, Bytes({2, 1, 2, 3, 2, 1, 1, 1}), "01 02 03 02 03 04"},
      {"PNG None", 10, 1, 8, 3, Bytes({0, 9, 8, 7, 0, 1, 2, 3}), "09 08 07 01 02 03"},
      {"PNG Sub, 2 bytes per pixel", 11, 2, 8, 3, Bytes({1, 1, 2, 3, 4, 5, 6}), "01 02 04 06 09 0c"},
      {"PNG Sub wraps modulo 256", 11, 1, 8, 3, Bytes({1, 0xff, 2, 0xff}), "ff 01 00"},
      {"PNG Up on the first row adds nothing", 12, 1, 8, 2, Bytes({2, 5, 6}), "05 06"},
      {"PNG Average", 13, 1, 8, 3, Bytes({3, 10, 20, 30, 3, 10, 10, 10}), "0a 19 2a 0f 1e 2e"},
      {"PNG Paeth", 14, 1, 8, 3, Bytes({4, 10, 20, 30, 4, 1, 2, 3}), "0a 1e 3c 0b 20 3f"},
      {"PNG mixed tags", 15, 1, 8, 2, Bytes({0, 1, 2, 1, 1, 1, 2, 1, 1, 3, 0, 0, 4, 0, 0}),
       "01 02 01 02 02 03 01 02 01 02"},
      {"PNG unknown tag copies the row", 12, 1, 8, 2, Bytes({5, 7, 8, 255, 1, 1}), "07 08 01 01"},
      {"PNG short last row padded then undone", 12, 1, 8, 3, Bytes({0, 1, 2, 3, 2, 5}), "01 02 03 06 02 03"},
      {"PNG last row of its tag only", 12, 1, 8, 2, Bytes({0, 1, 2, 2}), "01 02 01 02"},
      {"PNG 4-bit RGB uses 2 bytes per pixel", 11, 3, 4, 2, Bytes({1, 0x12, 0x34, 0x56}), "12 34 68"},
      {"PNG 2-bit RGB uses 1 byte per pixel", 11, 3, 2, 4, Bytes({1, 1, 1, 1}), "01 02 03"},
      {"PNG row tagged 202 takes the TIFF rule", 12, 1, 8, 3, Bytes({202, 1, 1, 1}), "01 02 03"},
      {"TIFF 8-bit RGB", 2, 3, 8, 2, Bytes({0x10, 0x20, 0x30, 0x01, 0x02, 0x03}), "10 20 30 11 22 33"},
      {"TIFF 8-bit wraps", 2, 1, 8, 3, Bytes({0xff, 0x02, 0x03, 0x80, 0x80, 0x80}), "ff 01 04 80 00 80"},
      {"TIFF 1-bit is exclusive or", 2, 1, 1, 8, Bytes({0b10000001}), "fe"},
      {"TIFF 1-bit, 2 colors", 2, 2, 1, 4, Bytes({0b10011000}), "b5"},
      {"TIFF 2-bit", 2, 1, 2, 4, Bytes({0b01010111}), "6e"},
      {"TIFF 4-bit, 3 colors, tail bits cleared", 2, 3, 4, 1, Bytes({0x12, 0x3f}), "12 30"},
      {"TIFF 4-bit two pixels", 2, 2, 4, 2, Bytes({0x12, 0xff}), "12 01"},
      {"TIFF 16-bit big-endian", 2, 1, 16, 3, Bytes({0x01, 0xff, 0x00, 0x02, 0xff, 0xff}), "01 ff 02 01 02 00"},
      {"TIFF 5-bit", 2, 1, 5, 3, Bytes({0xab, 0xcd}), "a9 14"},
      {"TIFF rows wider than 16 bits are kept", 2, 1, 32, 2, Bytes({1, 2, 3, 4, 5, 6, 7, 8}),
       "01 02 03 04 05 06 07 08"},
      {"TIFF short last row padded", 2, 1, 8, 3, Bytes({1, 1, 1, 5}), "01 02 03 05 05 05"},
      {"other predictor copies and pads", 5, 1, 8, 3, Bytes({1, 2, 3, 4}), "01 02 03 04 00 00"},
      {"PNG zero row length", 12, 0, 8, 3, Bytes({1, 2, 3}), ""},
      {"empty data", 12, 1, 8, 3, "", ""},
  };
  for (const auto& c : cases) {
    const TPDFFlateParms p = Parms(c.predictor, c.colors, c.bits, c.columns);
    EXPECT_EQ(Hex(UndoFlatePredictor(DeflateString(c.decoded), p)), c.expected) << c.name;
  }
}

// Row lengths that are zero, negative, above kMaxPredictorRowLength or large enough to overflow
// must raise EFlatePredictorError rather than decode.
TEST(Flate, PredictorParametersWithoutUsableRowRaise) {
  struct Case {
    int predictor, colors, bits, columns;
  } cases[] = {
      {2, 0, 8, 3},    // zero row length with a non-PNG predictor
      {5, 1, 8, 0},
      {12, -1, 8, 3},  // negative factors
      {12, 1, 8, -5},
      {2, -1, -8, 3},  // two negatives do not make a valid row
      {12, 1, 8, static_cast<int>(kMaxPredictorRowLength) + 1},
      {12, 1, 8, 0x7fffffff},  // hostile /Columns: a 2 GiB row
      {12, 0x7fffffff, 0x7fffffff, 0x7fffffff},
  };
  const std::string data = DeflateString("abcdef");
  for (const auto& c : cases)
    EXPECT_THROW(UndoFlatePredictor(data, Parms(c.predictor, c.colors, c.bits, c.columns)), EFlatePredictorError)
        << c.columns;
  const TPDFFlateParms atBound = Parms(12, 1, 8, static_cast<int>(kMaxPredictorRowLength));
  // A row of exactly the bound is accepted: the six inflated bytes form one short row, padded out
  // to kMaxPredictorRowLength bytes.
  EXPECT_EQ(UndoFlatePredictor(data, atBound).size(), static_cast<size_t>(kMaxPredictorRowLength));
}

// A bad checksum still lets the predictor run over the inflated rows; input that is not zlib gives
// an empty string with no exception.
TEST(Flate, PredictorOnDamagedDataUsesWhatWasInflated) {
  const TPDFFlateParms p = Parms(12, 1, 8, 2);
  std::string packed = DeflateString(Bytes({2, 1, 1, 2, 1, 1}));
  packed.back() = static_cast<char>(packed.back() ^ 1);  // wrong Adler-32
  // Both rows are Up: 1 1 stays 01 01, then 1 1 plus that row gives 02 02.
  EXPECT_EQ(Hex(UndoFlatePredictor(packed, p)), "01 01 02 02");
  EXPECT_EQ(UndoFlatePredictor("not zlib", p), "");
}
