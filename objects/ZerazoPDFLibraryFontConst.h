// The constant data of the standard PDF fonts and their encodings (glyph names,
// encoding vectors, advance widths, Unicode values), a few look-ups over them,
// and the unit's start-up work: the glyph-name list, the glyph list inflated
// from the library's data resource 15902, and the PDFDocEncoding and
// ZapfDingbats tables (through BuildPDFDocEncodingTable).
//
// Start-up: FontConstInitialize runs once when the library is loaded (a second
// call does nothing); FontConstFinalize at unload frees what it built, after
// which FontConstInitialize may run again. The routines that read start-up data
// initialise the unit themselves when nothing has yet, so that a program that
// links the engine statically needs no call of its own. The tables are written
// only during start-up; GetInstalledFontFamilies and GetDingbatsFontData fill
// their caches on first use, so first uses must not run on two threads at once.
//
// Codes are 0 to 255; widths are in thousandths of the text size. Glyph names
// are compared byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "objects/ExtraLists.h"
#include "platform/Base.h"

namespace quorvane {

class TPDFArray;

enum TPDFEncodingVector {
  peStandard = 0,
  peMacRoman = 1,
  peWinAnsi = 2,
  pePDFDoc = 3,
  peMacExpertEncoding = 4,
  peSymbol = 5,
  peIdentityH = 6,
};

using TPDFCharsetNames = std::array<AnsiString, 256>;   // a glyph name per code
using TPDFCharsetWide = std::array<WideString, 256>;    // a character per code
using TPDFCharsetWidths = std::array<double, 256>;      // an advance width per code

// ---------------------------------------------------------------------------
// Constant tables

// A glyph of the Latin character set with its codes (-1 where the encoding
// lacks it).
struct TPDFLatinGlyph {
  std::string_view Name;
  Word Unicode;
  int16_t Standard, MacRoman, WinAnsi, PDFDoc;
};
struct TPDFExpertGlyph {
  std::string_view Name;
  int16_t MacExpert;
};
struct TPDFSymbolGlyph {
  std::string_view Name;
  int16_t Code;  // in the Symbol font's built-in encoding
  Word Unicode;
};

constexpr size_t kLatinGlyphCount = 229;
// The whole of MacExpertEncoding, from "AEsmall" to "zerosuperior".
constexpr size_t kExpertGlyphCount = 165;
constexpr size_t kSymbolGlyphCount = 189;
constexpr size_t kLatinFaceCount = 12;
constexpr Integer kZapfDingbatsFirstCode = 32;
constexpr Integer kZapfDingbatsLastCode = 254;
constexpr size_t kZapfDingbatsWidthCount = kZapfDingbatsLastCode - kZapfDingbatsFirstCode + 1;

// Font indexes of GetStandardWidths: 1 to 12 the Latin faces (1 to 4 Courier,
// Courier-Bold, Courier-Oblique, Courier-BoldOblique; 5 to 8 Helvetica,
// Helvetica-Bold, Helvetica-BoldOblique, Helvetica-Oblique; 9 to 12
// Times-Roman, Times-Bold, Times-Italic, Times-BoldItalic), then these two.
constexpr Integer kSymbolFontIndex = 13;
constexpr Integer kZapfDingbatsFontIndex = 14;
// The width of a glyph name that the face does not have.
constexpr double kUnknownGlyphWidth = 750;

// In byte order of their names (so searchable by halves), from the generated
// objects/FontConstTables.cpp.
extern const std::array<TPDFLatinGlyph, kLatinGlyphCount> LatinGlyphNames;
extern const std::array<TPDFExpertGlyph, kExpertGlyphCount> ExpertGlyphNames;
extern const std::array<TPDFSymbolGlyph, kSymbolGlyphCount> SymbolGlyphNames;
// [face - 1][glyph of LatinGlyphNames].
extern const std::array<std::array<uint16_t, kLatinGlyphCount>, kLatinFaceCount> LatinGlyphWidths;
extern const std::array<uint16_t, kSymbolGlyphCount> SymbolGlyphWidths;
// [code - kZapfDingbatsFirstCode]; 0 where the code has no glyph.
extern const std::array<uint16_t, kZapfDingbatsWidthCount> ZapfDingbatsWidths;

// Sends a WinAnsiEncoding byte to the PDFDocEncoding byte of the same
// character; a permutation of the 256 byte values.
extern const std::array<uint8_t, 256> WinAnsiToPDFDoc;

// ---------------------------------------------------------------------------
// Start-up data

constexpr Integer kGlyphListResource = 15902;
constexpr Integer kDingbatsFontResource = 15903;

// Builds the start-up data; raises EResNotFound when resource 15902 is
// missing (the library then fails to load). A resource that does not inflate
// leaves the glyph list empty.
void FontConstInitialize();
// Frees the start-up data and the caches.
void FontConstFinalize();
bool FontConstInitialized();

// The Unicode value of each ZapfDingbats code, 0 where none is given.
using TZapfDingbatsTable = std::array<char16_t, 256>;
const TZapfDingbatsTable& ZapfDingbatsToUnicode();
// The names of LatinGlyphNames in table order.
const TRividADACaseSensitiveStringList& GlyphNameList();
// The inflated bytes of resource 15902.
const AnsiString& GlyphListData();

// ---------------------------------------------------------------------------
// Routines

// The glyph name at each code of the encoding. For peMacExpertEncoding the
// names of ExpertGlyphNames; a code without a glyph gets ".notdef", or in
// WinAnsiEncoding "space" (160), "hyphen" (173) or "bullet" (33 and above), in
// MacRomanEncoding "space" (202).
void BuildEncodingNames(TPDFEncodingVector Encoding, TPDFCharsetNames& Names);
// Every entry empty; for peSymbol "U+XXXX" (the glyph's Unicode value) at the
// code of each Symbol glyph.
void BuildUnicodeCodeNames(TPDFEncodingVector Encoding, TPDFCharsetNames& Names);
// A one-byte string per code: the WinAnsiEncoding byte of the glyph named
// there; a name "CID:n" without one stands for the Unicode value n. Raises
// EConvertError when the n of such a name is not an integer.
void NamesToWinAnsiChars(const TPDFCharsetNames& Names, TPDFCharsetNames& Chars);
// A one-character text per code: the glyph's Unicode value (U+0000 unknown).
void NamesToUnicodeChars(const TPDFCharsetNames& Names, TPDFCharsetWide& Wide);
// Applies a /Differences array: a number sets the code, each name is stored
// at the code (when it is 0 to 255), which then grows by 1. Other items are
// ignored; references are not followed.
void ApplyDifferences(TPDFCharsetNames& Names, const TPDFArray* Differences);
// Widths for the names of one standard font (font indexes above); an unknown
// font index writes nothing, ZapfDingbats writes codes 32 to 254 only.
void GetStandardWidths(Integer FontIndex, const TPDFCharsetNames& Names, TPDFCharsetWidths& Widths);
// 1-based position of Name in GlyphNameList, 0 when absent.
Integer GlyphNameIndex(std::string_view Name);
// The Unicode value of a glyph name from the glyph list; a name "C" followed
// by decimal digits gives that number (its low 16 bits). 0 when unknown.
Word GlyphNameToUnicode(std::string_view Name);
// The first Latin glyph name with this Unicode value, else the first Symbol
// glyph name, else empty.
AnsiString UnicodeToGlyphName(Word Value);
// The WinAnsiEncoding code of the Latin glyph with this Unicode value; 0 when
// there is none or WinAnsiEncoding lacks it.
Byte UnicodeToWinAnsi(Word Value);
// FE FF text: the following byte pairs as big-endian units, unchecked (an odd
// last byte is the high byte of a last unit); else PDFDocEncoding.
WideString TextStringToWide(std::string_view S);
AnsiString TextStringToUTF8(std::string_view S);
// FE FF text unchanged; else each byte through WinAnsiToPDFDoc.
AnsiString WinAnsiToPDFDocString(std::string_view S);
// The installed font families of a Windows character set (1: all of them),
// sorted, without vertical "@" faces and repeats. The list is kept for later
// calls and stays owned by the unit.
TRividADAStringList* GetInstalledFontFamilies(Integer Charset);
// The inflated TrueType font of resource 15903 (a dingbat font, the glyphs
// under their Unicode values). Raises EResNotFound when the resource is
// missing; the raw resource is looked up once and kept.
AnsiString GetDingbatsFontData();

}  // namespace quorvane
