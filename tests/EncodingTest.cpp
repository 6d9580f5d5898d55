/*
 * Checks the PDFDocEncoding table against Latin-1 plus a listed set of differences, and the
 * reverse lookup from a character to its byte. It also checks the text-string codec. Decoding
 * chooses PDFDocEncoding, UTF-16BE, UTF-16LE or UTF-8 from the leading mark. Encoding stays
 * single-byte unless a character has no byte or Unicode is forced. Smaller helpers for widening,
 * narrowing and unwrapping length-prefixed text come last, with all bytes and units written as
 * spaced hex through Bytes, Units and HexOf.
 */
#include <gtest/gtest.h>

#include "objects/ExtraUnicode.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "tests/TextHex.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexOf;
using testing::Units;

// One byte of the table and the UTF-16 unit it must map to.
struct TTableEntry {
  uint8_t Byte;
  char16_t Unicode;
};

// Every entry where PDFDocEncoding differs from Latin-1.
const TTableEntry kPDFDocDifferences[] = {
    {0x16, 0x0017}, {0x18, 0x02D8}, {0x19, 0x02C7}, {0x1A, 0x02C6}, {0x1B, 0x02D9},
    {0x1C, 0x02DD}, {0x1D, 0x02DB}, {0x1E, 0x02DA}, {0x1F, 0x02DC}, {0x7F, 0xFFFD},
    {0x80, 0x2022}, {0x81, 0x2020}, {0x82, 0x2021}, {0x83, 0x2026}, {0x84, 0x2014},
    {0x85, 0x2013}, {0x86, 0x0192}, {0x87, 0x2044}, {0x88, 0x2039}, {0x89, 0x203A},
    {0x8A, 0x2212}, {0x8B, 0x2030}, {0x8C, 0x201E}, {0x8D, 0x201C}, {0x8E, 0x201D},
    {0x8F, 0x2018}, {0x90, 0x2019}, {0x91, 0x201A}, {0x92, 0x2122}, {0x93, 0xFB01},
    {0x94, 0xFB02}, {0x95, 0x0141}, {0x96, 0x0152}, {0x97, 0x0160}, {0x98, 0x0178},
    {0x99, 0x017D}, {0x9A, 0x0131}, {0x9B, 0x0142}, {0x9C, 0x0153}, {0x9D, 0x0161},
    {0x9E, 0x017E}, {0x9F, 0xFFFD}, {0xA0, 0x20AC}, {0xAD, 0xFFFD},
};

// Expected starts as the identity map, which is Latin-1, and the listed entries overwrite it;
// every byte of the real table is then compared.
TEST(PDFDocEncoding, TableDiffersFromLatin1OnlyWhereListed) {
  TPDFDocEncodingTable Expected;
  for (size_t I = 0; I < Expected.size(); ++I) Expected[I] = static_cast<char16_t>(I);
  for (const TTableEntry& E : kPDFDocDifferences) Expected[E.Byte] = E.Unicode;
  const TPDFDocEncodingTable& T = PDFDocToUnicode();
  for (size_t I = 0; I < T.size(); ++I)
    EXPECT_EQ(static_cast<unsigned>(T[I]), static_cast<unsigned>(Expected[I])) << "byte " << I;
}

// Counts how often the build calls the installed filler.
int GFillerCalls = 0;
void CountingFiller() { ++GFillerCalls; }

TEST(PDFDocEncoding, BuildRunsTheInstalledZapfDingbatsFiller) {
  // The previous filler is restored before any expectation, so later tests run with the filler
  // they had.
  const TTableFiller Previous = SetZapfDingbatsTableFiller(&CountingFiller);
  GFillerCalls = 0;
  BuildPDFDocEncodingTable();
  SetZapfDingbatsTableFiller(Previous);
  EXPECT_EQ(GFillerCalls, 1);
  // Building with another filler installed still yields the PDFDocEncoding entries.
  EXPECT_EQ(PDFDocToUnicode()[0x80], 0x2022);
  EXPECT_EQ(PDFDocToUnicode()[0x41], 0x0041);
}

struct TFindCase {
  char16_t C;
  int32_t Code;
};

// Code -1 means no byte maps to the character: by the table above, bytes 0x16, 0x18, 0x80, 0x9F,
// 0xA0 and 0xAD map elsewhere, so U+0016, U+0018, U+0080, U+009F, U+00A0 and U+00AD have none.
const TFindCase kFind[] = {
    {0x0000, 0x00}, {0x0041, 0x41}, {0x00FF, 0xFF}, {0x0017, 0x17}, {0x0016, -1},
    {0x0018, -1},   {0x02DC, 0x1F}, {0xFFFD, 0x7F}, {0x2022, 0x80}, {0x0192, 0x86},
    {0x2122, 0x92}, {0xFB01, 0x93}, {0x0141, 0x95}, {0x017E, 0x9E}, {0x20AC, 0xA0},
    {0x00A0, -1},   {0x00AD, -1},   {0x0080, -1},   {0x009F, -1},   {0x4E2D, -1},
};

TEST(PDFDocEncoding, FindPDFDocCode) {
  for (const TFindCase& F : kFind)
    EXPECT_EQ(FindPDFDocCode(F.C), F.Code) << "U+" << std::hex << unsigned(F.C);
  // Each byte's character leads back to that byte, except where a character
  // has two bytes: the first one is found.
  for (unsigned B = 0; B < 256; ++B) {
    // Some characters come from more than one byte: U+0017 from 0x16 and 0x17, and U+FFFD from
    // 0x7F, 0x9F and 0xAD; the lookup gives 0x17 and 0x7F for them.
    const int32_t Expected = B == 0x16 ? 0x17 : (B == 0x9F || B == 0xAD) ? 0x7F : int32_t(B);
    EXPECT_EQ(FindPDFDocCode(PDFDocToUnicode()[B]), Expected) << "byte " << B;
  }
}

struct TDecodeCase {
  const char* In;
  const char* Out;
};

// Hex bytes go in and UTF-16 units come out. A mark followed by nothing decodes as empty text, and
// a lone FE or FF stays PDFDocEncoding. After FE FF, a second mark straight after the first is
// dropped but a later one is kept. An odd last byte is padded with 00 in UTF-16BE and dropped in
// UTF-16LE. Unpaired surrogates, FFFE, FDD0 and FFFD in UTF-16BE all become FFFD.
const TDecodeCase kDecode[] = {
    // PDFDocEncoding
    {"", ""},
    {"48 69", "0048 0069"},
    {"80 A0 AD 9F", "2022 20AC FFFD FFFD"},
    {"16 17", "0017 0017"},
    {"18 19 1A 1B 1C 1D 1E 1F 7F", "02D8 02C7 02C6 02D9 02DD 02DB 02DA 02DC FFFD"},
    {"FE", "00FE"},
    {"FF", "00FF"},
    {"FE FE", "00FE 00FE"},
    {"FF FF 00", "00FF 00FF 0000"},
    // UTF-16BE
    {"FE FF 00 48 00 69", "0048 0069"},
    {"FE FF", ""},
    {"FE FF FE FF 00 41", "0041"},
    {"FE FF 00 41 FE FF", "0041 FEFF"},
    {"FE FF 00 41 42", "0041 4200"},
    {"FE FF 41", "4100"},
    {"FE FF 00 00", "0000"},
    {"FE FF D8 3D DE 00", "D83D DE00"},
    {"FE FF D8 3D 00 41", "FFFD"},
    {"FE FF DE 00 00 41", "FFFD 0041"},
    {"FE FF 00 41 D8 3D", "0041 FFFD"},
    {"FE FF FF FE", "FFFD"},
    {"FE FF FD D0", "FFFD"},
    {"FE FF FF FD", "FFFD"},
    // UTF-16LE, copied unchecked
    {"FF FE 48 00 69 00", "0048 0069"},
    {"FF FE 48 00 69", "0048"},
    {"FF FE 00 D8", "D800"},
    {"FF FE FF FE 41 00", "FEFF 0041"},
    {"FF FE", ""},
    {"FF FE 41", ""},
    // UTF-8 after its mark; an invalid sequence gives U+FFFD.
    {"EF BB BF 43 61 66 C3 A9", "0043 0061 0066 00E9"},
    {"EF BB BF F0 9F 93 84", "D83D DCC4"},
    {"EF BB BF 41 FF 42", "0041 FFFD 0042"},
    {"EF BB BF", ""},
    // Without the whole mark the bytes are PDFDocEncoding.
    {"EF BB 41", "00EF 00BB 0041"},
};

TEST(TextString, Decode) {
  for (const TDecodeCase& C : kDecode)
    EXPECT_EQ(HexOf(DecodeTextString(Bytes(C.In))), C.Out) << C.In;
}

struct TEncodeCase {
  const char* In;
  bool ForceUnicode;
  const char* Out;
};

// Text whose every character has a PDFDocEncoding byte stays single-byte; otherwise, or when
// forced, the output is FE FF followed by UTF-16BE. U+0016 has no byte, so it switches to UTF-16,
// a lone DC00 is written as FF FD, and a leading FEFF follows the mark.
const TEncodeCase kEncode[] = {
    {"", false, ""},
    {"", true, ""},
    {"0048 0069", false, "48 69"},
    {"0048 0069", true, "FE FF 00 48 00 69"},
    {"2022", false, "80"},
    {"0017", false, "17"},
    {"FFFD", false, "7F"},
    {"0016", false, "FE FF 00 16"},
    {"20AC 0020 0078", false, "A0 20 78"},
    {"0041 4E2D", false, "FE FF 00 41 4E 2D"},
    {"D83D DE00", false, "FE FF D8 3D DE 00"},
    {"0041 DC00", false, "FE FF 00 41 FF FD"},
    {"FEFF 0041", false, "FE FF FE FF 00 41"},
    // Length-prefixed text is unwrapped first.
    {"E702 F800 0041 0042 0043", false, "41 42"},
    {"E702 F800 2022 4E2D 0043", false, "FE FF 20 22 4E 2D"},
};

TEST(TextString, Encode) {
  for (const TEncodeCase& C : kEncode)
    EXPECT_EQ(HexOf(EncodeTextString(Units(C.In), C.ForceUnicode)), C.Out)
        << C.In << (C.ForceUnicode ? " forced" : "");
}

// Encoding and then decoding must return the text unchanged, both single-byte and forced.
TEST(TextString, EncodedTextDecodesToTheSameText) {
  const char* Texts[] = {"0048 0069", "20AC 0020 0078 2022 0141", "0041 4E2D 00E9",
                         "D83D DE00 0021", "0017 FFFD 00FF", "0000 0041"};
  for (const char* T : Texts)
    for (bool Force : {false, true})
      EXPECT_EQ(HexOf(DecodeTextString(EncodeTextString(Units(T), Force))), T)
          << T << (Force ? " forced" : "");
}

TEST(TextString, WidenASCIIString) {
  EXPECT_EQ(HexOf(WidenASCIIString(Bytes("31 2E 37"))), "0031 002E 0037");
  // Bytes 00 to 7E widen as they are; anything above 7E becomes FFFD.
  EXPECT_EQ(HexOf(WidenASCIIString(Bytes("00 7E 7F 80 FF"))), "0000 007E FFFD FFFD FFFD");
  EXPECT_EQ(HexOf(WidenASCIIString("")), "");
}

TEST(TextString, EncodePDFDocStringAndNarrowLatin1String) {
  // Characters with no PDFDocEncoding byte become 3F, while U+FFFD has the byte 7F.
  EXPECT_EQ(HexOf(EncodePDFDocString(Units("0041 2022 4E2D 00A0 0016 FFFD"))),
            "41 80 3F 3F 3F 7F");
  EXPECT_EQ(HexOf(EncodePDFDocString(WideString())), "");
  // Units above FF are dropped rather than replaced, and 0000 is kept.
  EXPECT_EQ(HexOf(NarrowLatin1String(Units("0041 00FF 0100 20AC 00E9 0000"))), "41 FF E9 00");
  EXPECT_EQ(HexOf(NarrowLatin1String(WideString())), "");
}

struct TUnwrapCase {
  const char* In;
  const char* Out;
};

// Unwrapping needs a first unit with high byte E7 and a second with high byte F8. The rows show
// the prefix removed and the text kept to at most its length, while any other start is returned
// unchanged.
const TUnwrapCase kUnwrap[] = {
    {"E703 F800 0061 0062 0063 0064 0065", "0061 0062 0063"},
    {"E705 F800 0061", "0061"},
    {"E701 F801 0061 0062", "0061 0062"},
    {"E700 F800 0061", ""},
    {"E703 F800", ""},
    {"E7FF F8FF E703 F800 0061", "E703 F800 0061"},
    {"E703", "E703"},
    {"E703 F900 0061", "E703 F900 0061"},
    {"E603 F800 0061", "E603 F800 0061"},
    {"0041 0042", "0041 0042"},
    {"", ""},
};

TEST(UnwrapWideString, LengthPrefixedText) {
  for (const TUnwrapCase& C : kUnwrap)
    EXPECT_EQ(HexOf(UnwrapWideString(Units(C.In))), C.Out) << C.In;
}

}  // namespace
}  // namespace quorvane
