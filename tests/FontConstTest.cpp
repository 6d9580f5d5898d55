/*
 * Tests the font constant unit: start-up and teardown of its shared glyph data, glyph-name to
 * Unicode lookups, encoding name tables, standard widths, Unicode and WinAnsi lookups, text-string
 * conversions and platform font data. Several tests read the resource source files under
 * kSourceDir and compare the built tables with them, so the checks follow the source data.
 * FontConstInitialize builds state that FontConstFinalize frees, and lookups such as
 * GlyphNameToUnicode bring the unit up again on demand. Most tests call FontConstInitialize or a
 * lookup first so the tables are ready.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "objects/ZerazoPDFLibraryFontConst.h"
#include "objects/ZerazoPDFLibraryStructure.h"
#include "platform/Fonts.h"
#include "tests/TextHex.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexOf;
using testing::Units;

// The sources the resources are made from, kept in the repository.
const std::string kSourceDir = std::string(QV_TEST_DATA) + "/../../resources/source/";

// Reads the whole file as binary; a file that cannot be opened gives an empty string rather than
// an error, which the glyph list test checks for.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

// Initialization must be idempotent: after a second call the data object is the very same one,
// checked by address.
TEST(FontConstStartUp, BuildsTheGlyphListAndNameListOnce) {
  FontConstInitialize();
  ASSERT_TRUE(FontConstInitialized());
  const AnsiString* Data = &GlyphListData();
  EXPECT_EQ(Data->size(), 62992u);
  FontConstInitialize();  // a second call changes nothing
  EXPECT_EQ(&GlyphListData(), Data);

  const TRividADACaseSensitiveStringList& Names = GlyphNameList();
  ASSERT_EQ(Names.Count(), 229);
  EXPECT_EQ(Names.Get(0), "A");
  EXPECT_EQ(Names.Get(228), "zero");
  // The name list follows LatinGlyphNames entry for entry.
  for (Integer I = 0; I < Names.Count(); ++I) EXPECT_EQ(Names.Get(I), LatinGlyphNames[I].Name);
}

TEST(FontConstStartUp, FinalizeFreesAndTheNextUseStartsAgain) {
  FontConstInitialize();
  // Fetches a family list before finalizing, so FontConstFinalize runs with that list in place.
  TRividADAStringList* Families = GetInstalledFontFamilies(kDefaultCharset);
  ASSERT_NE(Families, nullptr);
  FontConstFinalize();
  EXPECT_FALSE(FontConstInitialized());
  FontConstFinalize();  // nothing left to free
  // Calling a lookup is enough to restart the unit after it was finalized; no explicit
  // FontConstInitialize is needed.
  EXPECT_EQ(GlyphNameToUnicode("Euro"), 0x20AC);  // starts the unit again
  EXPECT_TRUE(FontConstInitialized());
  EXPECT_EQ(ZapfDingbatsToUnicode()[0x21], 0x2701);
}

TEST(FontConstStartUp, EncodingTablesAreFilledThroughTheTextUnit) {
  FontConstInitialize();
  // Each single-byte code maps to a UTF-16 value, with 0 for codes that have no glyph.
  const TZapfDingbatsTable& Z = ZapfDingbatsToUnicode();
  const struct {
    uint8_t Code;
    char16_t Unicode;
  } Cases[] = {
      {0x00, 0},      {0x1F, 0},      {0x20, 0x0020}, {0x21, 0x2701}, {0x24, 0x2704}, {0x25, 0x260E},
      {0x2A, 0x261B}, {0x2B, 0x261E}, {0x2C, 0x270C}, {0x47, 0x2727}, {0x48, 0x2605}, {0x6B, 0x274B},
      {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x77, 0x25D7}, {0x7E, 0x275E}, {0x7F, 0},      {0x80, 0xF8D7},
      {0x8D, 0xF8E4}, {0x8E, 0},      {0xA0, 0},      {0xA1, 0x2761}, {0xA8, 0x2663}, {0xAB, 0x2660},
      {0xAC, 0x2460}, {0xB5, 0x2469}, {0xB6, 0x2776}, {0xD4, 0x2794}, {0xD5, 0x2192}, {0xD7, 0x2195},
      {0xD8, 0x2798}, {0xEF, 0x27AF}, {0xF0, 0},      {0xF1, 0x27B1}, {0xFE, 0x27BE}, {0xFF, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(unsigned(Z[C.Code]), unsigned(C.Unicode)) << std::hex << int(C.Code);
  size_t Given = 0;
  // Counts every non-zero entry, so a stray value outside the listed ranges also fails the test.
  for (char16_t U : Z) Given += U != 0;
  EXPECT_EQ(Given, 95u + 14u + 79u + 14u);  // 20-7E, 80-8D, A1-EF, F1-FE
  // The text unit's own table is unchanged by the rebuild.
  EXPECT_EQ(HexOf(DecodeTextString(Bytes("80 A0 AD 9F 16"))), "2022 20AC FFFD FFFD 0017");
}

// ---------------------------------------------------------------------------
// The glyph list

TEST(GlyphNameToUnicode, EveryNameOfTheGlyphListGivesItsFirstValue) {
  // Each non-comment line is a name, a semicolon and hex values; only the four digits after the
  // semicolon are read, so names with several values are checked against their first.
  const std::string Text = ReadFile(kSourceDir + "glyphlist.txt");
  ASSERT_FALSE(Text.empty()) << "cannot read " << kSourceDir << "glyphlist.txt";
  std::istringstream Lines(Text);
  std::string Line;
  size_t Names = 0;
  while (std::getline(Lines, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    const size_t Semicolon = Line.find(';');
    ASSERT_NE(Semicolon, std::string::npos) << Line;
    const std::string Name = Line.substr(0, Semicolon);
    const auto Value = static_cast<Word>(std::stoul(Line.substr(Semicolon + 1, 4), nullptr, 16));
    EXPECT_EQ(GlyphNameToUnicode(Name), Value) << Name;
    ++Names;
  }
  // Matches the record count walked in the GlyphList test below.
  EXPECT_EQ(Names, 4281u);
}

// C-prefixed decimal names give their number modulo 65536: C70000 gives 70000 - 65536 = 4464,
// C65536 gives 0, and the 20-digit name keeps its low 16 bits; a lowercase c, a non-digit or a
// change of case gives 0.
TEST(GlyphNameToUnicode, EdgeCases) {
  const struct {
    const char* Name;
    Word Value;
  } Cases[] = {
      {"A", 0x0041},        {"Euro", 0x20AC},  {"afii10017", 0x0410}, {"bullet", 0x2022},
      {"a", 0x0061},        {"zero", 0x0030},  {"zeta", 0x03B6},      {"Zdotaccent", 0x017B},
      {"C", 0x0043},        {"C65", 0x41},     {"C0065", 0x41},       {"C65535", 0xFFFF},
      {"C65536", 0},        {"C70000", 4464},  {"C12345678901234567890", 0x0AD2},
      {"Cx1", 0},           {"C6x", 0},        {"c65", 0},            {"a1", 0},
      {"", 0},              {"bulle", 0},      {"bullets", 0},        {"Bullet", 0},
      {"[bracket", 0},      {"`a", 0},         {"~tilde", 0},         {"0zero", 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(GlyphNameToUnicode(C.Name), C.Value) << C.Name;
  // An embedded NUL stops the match, so the whole given length is compared, not a C string.
  EXPECT_EQ(GlyphNameToUnicode(std::string_view("A\0", 2)), 0);
  EXPECT_EQ(GlyphNameToUnicode(std::string(300, 'a')), 0);
}

// The data opens with a 3-byte little-endian offset per character from 'A' to 'z', 58 entries
// ending at byte 174, where the first record's length byte sits; each record is a length byte, the
// name and two further bytes.
TEST(GlyphList, IndexPointsAtTheFirstRecordOfEachCharacter) {
  const AnsiString& D = GlyphListData();
  ASSERT_EQ(D.size(), 62992u);
  const auto Entry = [&](char C) {
    const size_t I = 3 * size_t(C - 'A');
    return size_t(uint8_t(D[I])) | size_t(uint8_t(D[I + 1])) << 8 | size_t(uint8_t(D[I + 2])) << 16;
  };
  EXPECT_EQ(Entry('A'), 175u);
  EXPECT_EQ(D.substr(174, 2), AnsiString("\x01" "A", 2));  // length 1, then the name "A"
  // Characters between 'Z' and 'a' have no records and share the entry of 'a'.
  for (char C = '['; C <= '`'; ++C) EXPECT_EQ(Entry(C), Entry('a')) << C;
  // Walk the records: each character's entry is the position of its first.
  size_t Pos = 175, Records = 0;
  char Last = 0;
  // Pos points one past a length byte, so the walk ends exactly at size + 1 when the last record
  // fits.
  while (Pos <= D.size()) {
    const size_t N = uint8_t(D[Pos - 1]);
    ASSERT_GT(N, 0u);
    ASSERT_LE(Pos + N + 2, D.size());
    const char First = D[Pos];
    // Records are sorted by first character, so the first record of each new character must be
    // where its index entry points.
    ASSERT_GE(First, Last);
    if (First != Last) {
      EXPECT_EQ(Entry(First), Pos) << First;
    }
    Last = First;
    Pos += N + 3;
    ++Records;
  }
  EXPECT_EQ(Pos, D.size() + 1);
  EXPECT_EQ(Records, 4281u);
}

// ---------------------------------------------------------------------------
// Encodings and widths

TEST(BuildEncodingNames, EveryGlyphStandsAtItsCode) {
  // Pointers to members pick each encoding's code column from LatinGlyphNames; a negative code
  // means the glyph is absent from that encoding.
  const struct {
    TPDFEncodingVector Encoding;
    int16_t TPDFLatinGlyph::*Code;
  } Encodings[] = {{peStandard, &TPDFLatinGlyph::Standard},
                   {peMacRoman, &TPDFLatinGlyph::MacRoman},
                   {peWinAnsi, &TPDFLatinGlyph::WinAnsi},
                   {pePDFDoc, &TPDFLatinGlyph::PDFDoc}};
  for (const auto& E : Encodings) {
    TPDFCharsetNames Names;
    BuildEncodingNames(E.Encoding, Names);
    for (const TPDFLatinGlyph& G : LatinGlyphNames)
      if (G.*E.Code >= 0) {
        EXPECT_EQ(Names[G.*E.Code], G.Name) << E.Encoding << " " << G.Name;
      }
  }
  TPDFCharsetNames Names;
  BuildEncodingNames(peMacExpertEncoding, Names);
  for (const TPDFExpertGlyph& G : ExpertGlyphNames) EXPECT_EQ(Names[G.MacExpert], G.Name);
  BuildEncodingNames(peSymbol, Names);
  for (const TPDFSymbolGlyph& G : SymbolGlyphNames) EXPECT_EQ(Names[G.Code], G.Name);
}

TEST(BuildEncodingNames, CodesWithoutAGlyph) {
  const struct {
    TPDFEncodingVector Encoding;
    int Code;
    const char* Name;
  } Cases[] = {
      {peWinAnsi, 0, ".notdef"},   {peWinAnsi, 31, ".notdef"},  {peWinAnsi, 32, "space"},
      {peWinAnsi, 127, "bullet"},  {peWinAnsi, 129, "bullet"},  {peWinAnsi, 141, "bullet"},
      {peWinAnsi, 149, "bullet"},  {peWinAnsi, 160, "space"},   {peWinAnsi, 173, "hyphen"},
      {peWinAnsi, 45, "hyphen"},   {peWinAnsi, 128, "Euro"},    {pePDFDoc, 127, ".notdef"},
      {pePDFDoc, 128, "bullet"},   {pePDFDoc, 160, "Euro"},     {pePDFDoc, 173, ".notdef"},
      {peMacRoman, 202, "space"},  {peMacRoman, 32, "space"},   {peMacRoman, 0, ".notdef"},
      {peMacRoman, 240, ".notdef"}, {peMacRoman, 219, "currency"}, {peStandard, 39, "quoteright"}, {peStandard, 160, ".notdef"},
      {peMacExpertEncoding, 190, "AEsmall"}, {peMacExpertEncoding, 226, "zerosuperior"},
      {peMacExpertEncoding, 0, ".notdef"},   {peIdentityH, 65, ".notdef"},
      {peSymbol, 65, "Alpha"},     {peSymbol, 0, ""},           {peSymbol, 255, ""},
  };
  for (const auto& C : Cases) {
    TPDFCharsetNames Names;
    // Prefilled with "old" so the case shows every slot is overwritten, with ".notdef" or, for
    // Symbol, an empty string where no glyph is placed.
    Names.fill("old");
    BuildEncodingNames(C.Encoding, Names);
    EXPECT_EQ(Names[C.Code], C.Name) << C.Encoding << " " << C.Code;
  }
}

TEST(BuildUnicodeCodeNames, OnlySymbolGetsCodeNames) {
  TPDFCharsetNames Names;
  Names.fill("old");
  // Only Symbol gets code names, as "U+" and four hex digits; other encodings clear every slot to
  // an empty string.
  BuildUnicodeCodeNames(peSymbol, Names);
  EXPECT_EQ(Names[65], "U+0391");
  EXPECT_EQ(Names[68], "U+2206");
  EXPECT_EQ(Names[32], "U+0020");
  EXPECT_EQ(Names[0], "");
  Names.fill("old");
  BuildUnicodeCodeNames(peWinAnsi, Names);
  for (const AnsiString& N : Names) EXPECT_EQ(N, "");
}

TEST(NamesToChars, WinAnsiBytesAndUnicodeCharacters) {
  TPDFCharsetNames Names;
  Names[1] = "A";
  Names[2] = "Euro";
  Names[3] = "Lslash";     // a Latin glyph WinAnsiEncoding lacks
  Names[4] = "CID:8364";   // no glyph: the number is the character
  Names[5] = "CID:$41";
  Names[6] = "a1";
  Names[7] = "CID:19968";  // a character WinAnsiEncoding lacks
  TPDFCharsetNames Chars;
  // Each code gets one byte: the WinAnsi code of a glyph name or of a "CID:" number (decimal or
  // $-hex), or 0 when WinAnsi has no such character.
  NamesToWinAnsiChars(Names, Chars);
  const char* Expected[] = {"00", "41", "80", "00", "80", "41", "00", "00"};
  for (int I = 0; I < 8; ++I) EXPECT_EQ(HexOf(Chars[I]), Expected[I]) << I;
  // Codes with empty names still get a single byte.
  EXPECT_EQ(Chars[200].size(), 1u);

  Names[8] = "CID:x";
  // A "CID:" value that is not a number raises EConvertError.
  EXPECT_THROW(NamesToWinAnsiChars(Names, Chars), EConvertError);

  TPDFCharsetWide Wide;
  // The wide form keeps characters WinAnsi lacks, so Lslash gives 0141 where the byte form gave
  // 00.
  NamesToUnicodeChars(Names, Wide);
  EXPECT_EQ(HexOf(Wide[1]), "0041");
  EXPECT_EQ(HexOf(Wide[3]), "0141");
  EXPECT_EQ(HexOf(Wide[6]), "0000");
  EXPECT_EQ(HexOf(Wide[0]), "0000");
}

TEST(ApplyDifferences, NumbersSetTheCodeNamesAreStored) {
  TPDFStructure S;
  TPDFCharsetNames Names;
  Names.fill("x");
  // A number sets the current code, and each name after it is stored there and moves the code on
  // by one.
  ApplyDifferences(Names, dynamic_cast<TPDFArray*>(S.Decode("[32 /space /exclam 65 /A]")));
  EXPECT_EQ(Names[32], "space");
  EXPECT_EQ(Names[33], "exclam");
  EXPECT_EQ(Names[65], "A");
  EXPECT_EQ(Names[34], "x");
  // Codes outside 0..255 store nothing but still count; strings and
  // references are skipped without counting.
  ApplyDifferences(Names, dynamic_cast<TPDFArray*>(S.Decode("[-1 /m /n (s) 7 0 R /o 254 /p /q /r 2147483647 /t]")));
  // In the second array m falls on -1 and is dropped, so n lands at 0; after 254, p and q fill 254
  // and 255, r counts as 256 and is dropped, and t after 2147483647 stores nothing.
  EXPECT_EQ(Names[0], "n");
  EXPECT_EQ(Names[1], "o");
  EXPECT_EQ(Names[254], "p");
  EXPECT_EQ(Names[255], "q");
  // A null array leaves Names unchanged.
  ApplyDifferences(Names, nullptr);
  EXPECT_EQ(Names[255], "q");
}

TEST(GetStandardWidths, FacesAndUnknownNames) {
  TPDFCharsetNames Names;
  Names[1] = "A";
  Names[2] = "i";
  Names[3] = "a";
  Names[4] = "W";
  Names[5] = "a1";
  Names[6] = "Alpha";
  const struct {
    Integer Font;
    double A, I, LowerA, W, Unknown;
  } Cases[] = {
      {1, 600, 600, 600, 600, 750},  {4, 600, 600, 600, 600, 750},  {5, 667, 222, 556, 944, 750},
      {6, 722, 278, 556, 944, 750},  {7, 722, 278, 556, 944, 750},  {8, 667, 222, 556, 944, 750},
      {9, 722, 278, 444, 944, 750},  {10, 722, 278, 500, 1000, 750}, {11, 611, 278, 500, 833, 750},
      {12, 667, 278, 500, 889, 750},
  };
  // Font indexes 1 to 12 pick the standard faces; a name the face has no width for, or an empty
  // name, gets 750.
  for (const auto& C : Cases) {
    TPDFCharsetWidths Widths;
    GetStandardWidths(C.Font, Names, Widths);
    EXPECT_EQ(Widths[1], C.A) << C.Font;
    EXPECT_EQ(Widths[2], C.I) << C.Font;
    EXPECT_EQ(Widths[3], C.LowerA) << C.Font;
    EXPECT_EQ(Widths[4], C.W) << C.Font;
    EXPECT_EQ(Widths[5], C.Unknown) << C.Font;
    EXPECT_EQ(Widths[0], 750) << C.Font;  // an empty name
  }
  TPDFCharsetWidths Widths;
  GetStandardWidths(kSymbolFontIndex, Names, Widths);
  EXPECT_EQ(Widths[6], 722);
  EXPECT_EQ(Widths[1], 750);  // "A" is not a Symbol glyph

  // Prefilled with -1 to show which slots ZapfDingbats writes: 31 and 255 keep -1, and a code with
  // no glyph gets 0.
  Widths.fill(-1);
  GetStandardWidths(kZapfDingbatsFontIndex, Names, Widths);
  EXPECT_EQ(Widths[31], -1);
  EXPECT_EQ(Widths[32], 278);
  EXPECT_EQ(Widths[33], 974);
  EXPECT_EQ(Widths[127], 0);  // no glyph
  EXPECT_EQ(Widths[254], 918);
  EXPECT_EQ(Widths[255], -1);
  // Indexes outside the known faces leave every width untouched.
  for (Integer Font : {0, 15, -1}) {
    Widths.fill(-1);
    GetStandardWidths(Font, Names, Widths);
    for (double W : Widths) EXPECT_EQ(W, -1) << Font;
  }
}

TEST(GlyphNameIndex, PositionInTheNameList) {
  const TRividADACaseSensitiveStringList& List = GlyphNameList();
  // The index is 1-based, and any name not in the list gives 0, including Symbol names and near
  // misses.
  for (Integer I = 0; I < List.Count(); ++I) EXPECT_EQ(GlyphNameIndex(List.Get(I)), I + 1) << List.Get(I);
  for (const char* Name : {"", "a1", "Alpha", "a ", "zeros", "Zero"}) EXPECT_EQ(GlyphNameIndex(Name), 0) << Name;
  EXPECT_EQ(GlyphNameIndex(std::string_view("AE\0", 3)), 0);
}

TEST(UnicodeLookUps, GlyphNamesAndWinAnsiCodes) {
  EXPECT_EQ(UnicodeToGlyphName(0x0041), "A");
  EXPECT_EQ(UnicodeToGlyphName(0x0020), "space");  // Latin first
  EXPECT_EQ(UnicodeToGlyphName(0x0391), "Alpha");  // Symbol only
  EXPECT_EQ(UnicodeToGlyphName(0x4E00), "");
  const struct {
    Word Unicode;
    Byte WinAnsi;
  } Cases[] = {{0x20AC, 128}, {0x0041, 65}, {0x4E00, 0}, {0x2022, 149}, {0x0141, 0}, {0x00FF, 255}, {0, 0}};
  // Characters with no WinAnsi code give 0, as does 0 itself.
  for (const auto& C : Cases) EXPECT_EQ(UnicodeToWinAnsi(C.Unicode), C.WinAnsi) << std::hex << C.Unicode;
}

TEST(TextStrings, WideUTF8AndWinAnsi) {
  const struct {
    const char* In;
    const char* Wide;
  } Cases[] = {
      {"FE FF 00 41", "0041"},      {"FE FF 00 41 42", "0041 4200"}, {"FE FF D8 3D", "D83D"},
      {"FE FF", ""},                {"80 41", "2022 0041"},          {"FE", "00FE"},
      {"FF FE 41 00", "00FF 00FE 0041 0000"},
  };
  // A leading FE FF marks UTF-16BE, and an odd last byte becomes the high byte of a final unit;
  // any other string is decoded byte by byte, so FF FE is not taken as a mark.
  for (const auto& C : Cases) EXPECT_EQ(HexOf(TextStringToWide(Bytes(C.In))), C.Wide) << C.In;
  EXPECT_EQ(TextStringToWide(""), u"");
  EXPECT_EQ(HexOf(TextStringToUTF8(Bytes("80 41"))), "E2 80 A2 41");

  // Maps byte by byte from WinAnsi codes to PDFDoc codes, but a string starting with FE FF is left
  // as it is.
  EXPECT_EQ(HexOf(WinAnsiToPDFDocString(Bytes("80 95 41 9D AD"))), "A0 80 41 AD 9B");
  EXPECT_EQ(HexOf(WinAnsiToPDFDocString(Bytes("FE FF 80"))), "FE FF 80");
  EXPECT_EQ(WinAnsiToPDFDocString(""), "");
}

TEST(WinAnsiToPDFDoc, APermutationThatKeepsTheCharacter) {
  // Seeing all 256 values proves the table is a permutation, and each Latin glyph in both
  // encodings must move from its WinAnsi code to its PDFDoc code.
  std::set<uint8_t> Seen(WinAnsiToPDFDoc.begin(), WinAnsiToPDFDoc.end());
  EXPECT_EQ(Seen.size(), 256u);
  for (const TPDFLatinGlyph& G : LatinGlyphNames)
    if (G.WinAnsi >= 0 && G.PDFDoc >= 0) {
      EXPECT_EQ(WinAnsiToPDFDoc[G.WinAnsi], G.PDFDoc) << G.Name;
    }
}

// ---------------------------------------------------------------------------
// Platform data

TEST(GetInstalledFontFamilies, SortedWithoutVerticalFacesOrRepeatsAndKept) {
  for (Integer Charset : {kDefaultCharset, kAnsiCharset, kSymbolCharset}) {
    TRividADAStringList* List = GetInstalledFontFamilies(Charset);
    ASSERT_NE(List, nullptr);
    // Each list is kept and handed back on repeat calls, sorted ignoring case and with no '@'
    // vertical face names.
    EXPECT_EQ(GetInstalledFontFamilies(Charset), List) << Charset;  // the same list
    for (Integer I = 0; I < List->Count(); ++I) {
      EXPECT_NE(List->Get(I).substr(0, 1), "@") << List->Get(I);
      if (I > 0) {
        EXPECT_LE(CompareTextIgnoreCase(List->Get(I - 1), List->Get(I)), 0) << List->Get(I);
      }
    }
  }
  // Different character sets get separate list objects.
  EXPECT_NE(GetInstalledFontFamilies(kDefaultCharset), GetInstalledFontFamilies(kAnsiCharset));
  // Every family of one character set is among all families.
  const TRividADAStringList* All = GetInstalledFontFamilies(kDefaultCharset);
  const TRividADAStringList* Ansi = GetInstalledFontFamilies(kAnsiCharset);
  for (Integer I = 0; I < Ansi->Count(); ++I) EXPECT_GE(All->IndexOf(Ansi->Get(I)), 0) << Ansi->Get(I);
#ifndef _WIN32
  // Outside Windows an unknown character set gives an empty list.
  EXPECT_EQ(GetInstalledFontFamilies(99)->Count(), 0);  // no such character set
#endif
}

TEST(GetDingbatsFontData, TheInflatedFontOfTheResource) {
  const AnsiString Font = GetDingbatsFontData();
  // Must inflate to exactly the bytes of dingbats.ttf, starting with the TrueType version 00 01 00
  // 00; a second call gives equal data.
  EXPECT_EQ(Font.size(), 48692u);
  EXPECT_EQ(HexOf(Font.substr(0, 4)), "00 01 00 00");
  EXPECT_EQ(Font, ReadFile(kSourceDir + "dingbats.ttf"));
  EXPECT_EQ(GetDingbatsFontData(), Font);
}

}  // namespace
}  // namespace quorvane
