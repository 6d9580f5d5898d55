#include "objects/ZerazoPDFLibraryLZW.h"
#include "tests/LZWCodeWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace lzwcodes;

std::string Decode(const std::string& Input, bool EarlyChange = true, TPDFLZWFillOrder Order = foTop) {
  TPDFLZWDecompressor d;
  d.SetEarlyChange(EarlyChange);
  d.SetFillOrder(Order);
  return d.Decompress(Input);
}

std::string Bytes(std::initializer_list<int> B) {
  std::string s;
  for (int b : B) s.push_back(static_cast<char>(b));
  return s;
}

TEST(LZWDecompressor, DefaultsArePdfBitOrderLateChangeNineBits) {
  TPDFLZWDecompressor d;
  EXPECT_EQ(d.FillOrder(), foTop);
  EXPECT_FALSE(d.EarlyChange());
  EXPECT_EQ(d.InitialCodeSize(), 9u);
}

TEST(LZWDecompressor, DecodesShortCodeSequences) {
  struct Case {
    const char* Name;
    std::vector<uint32_t> Codes;  // 9 bits each, most significant bit first
    std::string Expected;
  };
  const Case cases[] = {
      {"ABAB", {kClear, 65, 66, 258, kEOI}, "ABAB"},
      {"without leading clear", {65, 66, 258, kEOI}, "ABAB"},
      {"KwKwK", {65, 258, kEOI}, "AAA"},
      {"clear then end", {kClear, kEOI, 65, 66, 67}, ""},
      {"end first", {kEOI, 65}, ""},
      {"end stops decoding", {65, kEOI, 66}, "A"},
      // After a clear the next entry lands on 257; 258 is free again and is
      // decoded as the previous string plus its first byte, not as the old "AB".
      {"clear reuses entries", {65, 66, kClear, 67, 258, kEOI}, "ABCCC"},
      // A second clear code at the start is decoded as its one-byte string.
      {"two clears", {kClear, kClear, 65, kEOI}, Bytes({0, 'A'})},
      // Codes far beyond the assigned range take the previous string (an unset
      // entry is empty, so nothing is written for the first code).
      {"unassigned first code", {300, 65, kEOI}, "A"},
      {"unassigned later code", {65, 400, kEOI}, "AAA"},
  };
  for (const Case& c : cases) {
    TBitWriter w(true);
    for (uint32_t code : c.Codes) w.Put(code, 9);
    EXPECT_EQ(Decode(w.Finish()), c.Expected) << c.Name;
  }
}

TEST(LZWDecompressor, LeastSignificantBitFirst) {
  TBitWriter w(false);
  for (uint32_t code : {kClear, 65u, 66u, 258u, kEOI}) w.Put(code, 9);
  EXPECT_EQ(Decode(w.Finish(), false, foBottom), "ABAB");
}

TEST(LZWDecompressor, DataCutBeforeEndDecodeTheZeroExtension) {
  // 65 and 66 in 9 bits each fill 18 bits: three bytes. The reader goes on into
  // the three zero bytes that extend the input: most significant bit first it
  // stops once fewer than three bytes remain, least significant bit first once
  // none remains.
  const std::string msb = Bytes({0x20, 0x90, 0x80});
  EXPECT_EQ(Decode(msb), Bytes({'A', 'B', 0, 0}));
  TBitWriter w(false);
  w.Put(65, 9);
  w.Put(66, 9);
  EXPECT_EQ(Decode(w.Finish(), true, foBottom), Bytes({'A', 'B', 0, 0, 0}));
  EXPECT_EQ(Decode(""), Bytes({0}));
}

TEST(LZWDecompressor, CodeWidthGrowsAtTheEarlyOrLateEntry) {
  for (bool early : {true, false}) {
    TLZWWriter w(early);
    // The first code assigns nothing, each later one the next entry; with early
    // change entry 510 is assigned by the 254th code, without by the 255th, and
    // the next code is 10 bits wide.
    w.Clear().Repeat('A', early ? 254 : 255);
    ASSERT_EQ(w.Width(), 10);
    w.Code('B');
    const std::string expected = std::string(early ? 254 : 255, 'A') + "B";
    EXPECT_EQ(Decode(w.Finish(), early), expected) << early;
  }
}

TEST(LZWDecompressor, EarlyChangeMismatchMisreadsTheWideCode) {
  TLZWWriter w(true);
  w.Clear().Repeat('A', 254).Code('B');
  const std::string data = w.Finish();
  // Read late, the 10-bit code for B (0001000010) and the end code are taken
  // 9 bits at a time, giving 33 and then the 9 bits that follow.
  const std::string late = Decode(data, false);
  EXPECT_EQ(late.substr(0, 255), std::string(254, 'A') + "!");
  EXPECT_NE(late, Decode(data, true));
}

TEST(LZWDecompressor, ClearInWideDataReturnsToNineBits) {
  TLZWWriter w(true);
  w.Clear().Repeat('A', 300);
  ASSERT_EQ(w.Width(), 10);
  w.Code(259);  // every entry so far is "AA"
  w.Clear();    // written 10 bits wide
  ASSERT_EQ(w.Width(), 9);
  // After the clear "C" assigns 257 and "D" assigns 258 = "CD"; the old "AA"
  // of 258 is gone.
  w.Codes({'C', 'D', 258});
  EXPECT_EQ(Decode(w.Finish()), std::string(302, 'A') + "CDCD");
}

TEST(LZWDecompressor, FullDictionaryKeepsReplacingTheLastEntry) {
  TLZWWriter w(true);
  // The code with index 3838 after the clear assigns entry 4095.
  w.Clear().Repeat('A', 3839);
  ASSERT_EQ(w.Width(), 12);
  w.Repeat('A', 10);   // each replaces entry 4095 with "AA"
  w.Repeat(4095, 3);   // "AA", then "AAA", then "AAAA": each grows entry 4095
  w.Code('B');         // an ordinary code still decodes
  EXPECT_EQ(Decode(w.Finish()), std::string(3849 + 2 + 3 + 4, 'A') + "B");
}

TEST(LZWDecompressor, OutputStopsAtTheBound) {
  // Repeating the growing last entry makes output quadratic in the input: m
  // repeats write 2 + 3 + ... + (m + 1) bytes. 23200 of them pass the bound.
  TLZWWriter w(true);
  w.Clear().Repeat('A', 3839).Repeat(4095, 23200).Code('B');
  const std::string out = Decode(w.Finish());
  ASSERT_EQ(out.size(), kMaxLZWOutputSize);
  EXPECT_TRUE(AllBytesAre(out, 'A'));
}

TEST(LZWDecompressor, CopiesForUnassignedCodesStopAtTheBound) {
  // A long entry 4095 is built first. After each clear, once codes are 12 bits
  // wide, 4095 lies above the next free entry: it writes the previous string "A"
  // twice, and the following code 'A' must then assign 4095's long string plus
  // "A" as a new entry, a copy. Repeated, the copies reach their bound and
  // decoding ends right after the 'A' whose copy did not fit.
  constexpr int kRepeats = 5000;
  const size_t longLen = kRepeats + 1;
  TLZWWriter w(true);
  w.Clear().Repeat('A', 3839).Repeat(4095, kRepeats);
  size_t expected = 3839 + size_t{kRepeats} * (kRepeats + 3) / 2;
  size_t copied = 0;
  bool stopped = false;
  while (!stopped) {
    w.Clear();
    while (w.Index() < 1790) {
      w.Code('A');
      expected += 1;
    }
    while (!stopped && w.Index() + 2 < 3838) {
      w.Code(4095).Code('A');
      expected += 3;
      if (copied + longLen + 1 > kMaxLZWCopiedSize) stopped = true;
      else copied += longLen + 1;
    }
  }
  w.Repeat('B', 20);
  const std::string out = Decode(w.Finish());
  EXPECT_EQ(out.size(), expected);
  EXPECT_EQ(out.find('B'), std::string::npos);
}

TEST(LZWDecompressor, EachDecompressStartsAfresh) {
  TBitWriter w(true);
  for (uint32_t code : {300u, 65u, kEOI}) w.Put(code, 9);
  const std::string unassigned = w.Finish();
  TLZWWriter longer(true);
  longer.Clear().Repeat('Z', 400);
  TPDFLZWDecompressor d;
  d.SetEarlyChange(true);
  EXPECT_EQ(d.Decompress(longer.Finish()), std::string(400, 'Z'));
  // Entry 300 was "ZZ" in the first input; here it is unassigned again.
  EXPECT_EQ(d.Decompress(unassigned), "A");
}

TEST(LZWDecompressor, InitialCodeSizeSetsClearAndEndCodes) {
  // With 8 bits the clear code is 128 and the end code 129.
  TBitWriter w(true);
  for (uint32_t code : {128u, 65u, 66u, 130u, 129u}) w.Put(code, 8);
  TPDFLZWDecompressor d;
  d.SetInitialCodeSize(8);
  EXPECT_EQ(d.Decompress(w.Finish()), "ABAB");
}

TEST(LZWDecompressor, TiffPredictor) {
  struct Case {
    const char* Name;
    TPDFLZWParms Parms;
    std::string Decoded;
    std::string Expected;
  };
  auto parms = [](Integer Predictor, Integer Colors, Integer Columns) {
    TPDFLZWParms p;
    p.Predictor = Predictor;
    p.Colors = Colors;
    p.Columns = Columns;
    return p;
  };
  const Case cases[] = {
      {"one color", parms(2, 1, 4), Bytes({1, 1, 1, 1}), Bytes({1, 2, 3, 4})},
      {"rows restart", parms(2, 1, 3), Bytes({1, 1, 1, 1, 1, 1, 9}), Bytes({1, 2, 3, 1, 2, 3, 9})},
      {"two colors", parms(2, 2, 3), Bytes({1, 2, 3, 4, 5, 6}), Bytes({1, 2, 4, 6, 9, 12})},
      {"wraps modulo 256", parms(2, 1, 2), Bytes({0xFF, 2}), Bytes({0xFF, 1})},
      {"shorter than a row", parms(2, 1, 8), Bytes({1, 1, 1}), Bytes({1, 1, 1})},
      {"PNG predictor ignored", parms(12, 1, 4), Bytes({1, 1, 1, 1}), Bytes({1, 1, 1, 1})},
      {"no predictor", parms(1, 1, 4), Bytes({1, 1, 1, 1}), Bytes({1, 1, 1, 1})},
      {"negative columns", parms(2, -1, -4), Bytes({1, 1, 1, 1}), Bytes({1, 1, 1, 1})},
  };
  for (const Case& c : cases) {
    TPDFLZWDecompressor d;
    d.SetEarlyChange(true);
    EXPECT_EQ(d.Decompress(LiteralCodes(c.Decoded), c.Parms), c.Expected) << c.Name;
  }
}

TEST(LZWDecompressor, TiffPredictorWithZeroColorsOrColumnsRaises) {
  for (auto [colors, columns] : {std::pair{0, 4}, std::pair{1, 0}}) {
    TPDFLZWParms p;
    p.Predictor = 2;
    p.Colors = colors;
    p.Columns = columns;
    TPDFLZWDecompressor d;
    EXPECT_THROW(d.Decompress(LiteralCodes("ab"), p), EDivByZero);
  }
}

}  // namespace
}  // namespace quorvane
