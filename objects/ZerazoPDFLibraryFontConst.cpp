/*
 * Builds per-code tables for simple PDF fonts: glyph-name arrays for each encoding, widths of the
 * standard faces, glyph-name and Unicode conversions and a WinAnsi-to-PDFDocEncoding byte map.
 * Shared start-up state (a glyph-name list, the inflated glyph list resource, per-charset font
 * family lists and the dingbats resource bytes) lives behind GState. State() creates it on first
 * use through FontConstInitialize, and FontConstFinalize frees it. Initialization installs
 * FillZapfDingbatsTable in the encoding unit before calling BuildPDFDocEncodingTable, so the
 * ZapfDingbats table is filled together with the PDFDocEncoding table.
 */
#include "objects/ZerazoPDFLibraryFontConst.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryStructure.h"
#include "platform/Fonts.h"
#include "platform/Resources.h"

namespace quorvane {

namespace {

// ---------------------------------------------------------------------------
// WinAnsiEncoding to PDFDocEncoding: identity except these byte pairs.

struct TBytePair {
  uint8_t From, To;
};
constexpr TBytePair kWinAnsiToPDFDocPairs[] = {
    {0x1A, 0x9F}, {0x1F, 0x87}, {0x80, 0xA0}, {0x81, 0x8A}, {0x82, 0x91}, {0x83, 0x86}, {0x84, 0x8C},
    {0x85, 0x83}, {0x86, 0x81}, {0x87, 0x82}, {0x88, 0x1A}, {0x89, 0x8B}, {0x8A, 0x97}, {0x8B, 0x88},
    {0x8C, 0x96}, {0x8D, 0x93}, {0x8E, 0x99}, {0x8F, 0x94}, {0x90, 0x95}, {0x91, 0x8F}, {0x92, 0x90},
    {0x93, 0x8D}, {0x94, 0x8E}, {0x95, 0x80}, {0x96, 0x85}, {0x97, 0x84}, {0x98, 0x1F}, {0x99, 0x92},
    {0x9A, 0x9D}, {0x9B, 0x89}, {0x9D, 0xAD}, {0x9F, 0x98}, {0xA0, 0x9A}, {0xAD, 0x9B},
};

// Runs at compile time: every byte maps to itself, then each pair in kWinAnsiToPDFDocPairs
// replaces the entry at its From byte.
constexpr std::array<uint8_t, 256> MakeWinAnsiToPDFDoc() {
  std::array<uint8_t, 256> T{};
  for (size_t I = 0; I < T.size(); ++I) T[I] = static_cast<uint8_t>(I);
  for (const TBytePair& P : kWinAnsiToPDFDocPairs) T[P.From] = P.To;
  return T;
}

// ---------------------------------------------------------------------------
// ZapfDingbats codes to Unicode, by runs of consecutive codes with
// consecutive values.

struct TZapfRun {
  uint8_t First, Last;
  char16_t Unicode;  // the value of First
};
constexpr TZapfRun kZapfDingbatsRuns[] = {
    {0x20, 0x20, 0x0020}, {0x21, 0x24, 0x2701}, {0x25, 0x25, 0x260E}, {0x26, 0x29, 0x2706},
    {0x2A, 0x2A, 0x261B}, {0x2B, 0x2B, 0x261E}, {0x2C, 0x47, 0x270C}, {0x48, 0x48, 0x2605},
    {0x49, 0x6B, 0x2729}, {0x6C, 0x6C, 0x25CF}, {0x6D, 0x6D, 0x274D}, {0x6E, 0x6E, 0x25A0},
    {0x6F, 0x72, 0x274F}, {0x73, 0x73, 0x25B2}, {0x74, 0x74, 0x25BC}, {0x75, 0x75, 0x25C6},
    {0x76, 0x76, 0x2756}, {0x77, 0x77, 0x25D7}, {0x78, 0x7E, 0x2758}, {0x80, 0x8D, 0xF8D7},
    {0xA1, 0xA7, 0x2761}, {0xA8, 0xA8, 0x2663}, {0xA9, 0xA9, 0x2666}, {0xAA, 0xAA, 0x2665},
    {0xAB, 0xAB, 0x2660}, {0xAC, 0xB5, 0x2460}, {0xB6, 0xD4, 0x2776}, {0xD5, 0xD5, 0x2192},
    {0xD6, 0xD7, 0x2194}, {0xD8, 0xEF, 0x2798}, {0xF1, 0xFE, 0x27B1},
};

TZapfDingbatsTable GZapfDingbatsToUnicode{};  // zero until the encoding tables are built

// Each code C from First to Last gets Unicode + (C - First); a run 0x21 to 0x24 starting at 0x2701
// gives 0x23 the value 0x2703. Codes covered by no run keep the 0 written by fill.
void FillZapfDingbatsTable() {
  GZapfDingbatsToUnicode.fill(0);
  for (const TZapfRun& R : kZapfDingbatsRuns)
    for (unsigned C = R.First; C <= R.Last; ++C)
      GZapfDingbatsToUnicode[C] = static_cast<char16_t>(R.Unicode + (C - R.First));
}

// ---------------------------------------------------------------------------
// Start-up data and caches. Held through a pointer so that nothing of it has
// a static destructor: finalization is FontConstFinalize alone, whatever the
// order in which the runtime tears the module down.

struct TFontFamilyEntry {
  Integer Charset;
  // Held by pointer so the list keeps its address when FontFamilies grows;
  // GetInstalledFontFamilies hands that address to callers.
  std::unique_ptr<TRividADAStringList> Families;
};

struct TFontConstState {
  TRividADACaseSensitiveStringList GlyphNames;
  AnsiString GlyphList;
  std::vector<TFontFamilyEntry> FontFamilies;
  bool DingbatsLooked = false;
  std::string_view DingbatsRaw;  // the resource bytes, mapped for the module's life
};

// Set only under GStartLock; valid while GInitialized is true, and deleted again by
// FontConstFinalize.
TFontConstState* GState = nullptr;
std::atomic<bool> GInitialized{false};
std::mutex GStartLock;  // makes the once-guard hold for concurrent first uses

TFontConstState& State() {
  // The acquire load pairs with the release store in FontConstInitialize, so a true flag means
  // GState is filled. After FontConstFinalize, the next call initializes again.
  if (!GInitialized.load(std::memory_order_acquire)) FontConstInitialize();
  return *GState;
}

// The glyph list layout: an index of 3-byte little-endian positions (from 1),
// one per first character "A" to "z", then records of a length byte, the
// name and a little-endian 16-bit value.
constexpr uint8_t kGlyphIndexFirst = 0x41;
constexpr uint8_t kGlyphIndexLast = 0x7A;

// Returns 0 for a first character outside A..z, for a short index and for a name that is not
// found. A first character 'a' reads its index entry at bytes 96 to 98.
Word LookUpGlyphList(std::string_view Data, std::string_view Name) {
  const auto First = static_cast<uint8_t>(Name[0]);
  if (First < kGlyphIndexFirst || First > kGlyphIndexLast) return 0;
  const auto B = [&](size_t I) { return static_cast<uint8_t>(Data[I]); };
  const size_t Entry = 3 * size_t(First - kGlyphIndexFirst);
  if (Data.size() < Entry + 3) return 0;
  size_t Pos = B(Entry) | size_t(B(Entry + 1)) << 8 | size_t(B(Entry + 2)) << 16;
  // Pos is the 1-based position of a record's length byte, so Data[Pos] is the
  // first byte of its name. The names of one first character stand together.
  while (Pos >= 1 && Pos <= Data.size()) {
    // Records hold a length byte, the name and two value bytes, so the next record starts N + 3
    // bytes on. The size test keeps both value bytes inside Data.
    const size_t N = B(Pos - 1);
    if (N == 0 || Pos + N + 2 > Data.size()) break;
    const std::string_view Record = Data.substr(Pos, N);
    if (Record == Name) return static_cast<Word>(B(Pos + N) | B(Pos + N + 1) << 8);
    // Names sharing a first character are stored together, so the scan stops at the first record
    // with a different one.
    if (Record[0] != Name[0]) break;
    Pos += N + 3;
  }
  return 0;
}

// Index in a name-sorted table, or -1.
template <class TGlyph, size_t N>
Integer FindSortedName(const std::array<TGlyph, N>& Table, std::string_view Name) {
  // Binary search: the table must be sorted by Name under the same less-than used here, or names
  // are missed.
  const auto It = std::lower_bound(Table.begin(), Table.end(), Name,
                                   [](const TGlyph& G, std::string_view V) { return G.Name < V; });
  return It != Table.end() && It->Name == Name ? static_cast<Integer>(It - Table.begin()) : -1;
}

int16_t LatinCode(const TPDFLatinGlyph& G, TPDFEncodingVector Encoding) {
  switch (Encoding) {
    case peStandard: return G.Standard;
    case peMacRoman: return G.MacRoman;
    case peWinAnsi: return G.WinAnsi;
    case pePDFDoc: return G.PDFDoc;
    // Any other encoding gives -1, which BuildEncodingNames treats as no code, so every code falls
    // back to DefaultGlyphName.
    default: return -1;
  }
}

// WinAnsi codes without a glyph: below 33 give .notdef, 160 gives space, 173 gives hyphen and any
// other code gives bullet.
const char* DefaultGlyphName(TPDFEncodingVector Encoding, Integer Code) {
  if (Encoding == peWinAnsi) {
    if (Code < 33) return ".notdef";
    if (Code == 160) return "space";
    if (Code == 173) return "hyphen";
    return "bullet";
  }
  if (Encoding == peMacRoman && Code == 202) return "space";
  return ".notdef";
}

}  // namespace

constexpr std::array<uint8_t, 256> WinAnsiToPDFDoc = MakeWinAnsiToPDFDoc();

// ---------------------------------------------------------------------------
// Start-up

void FontConstInitialize() {
  std::lock_guard<std::mutex> Lock(GStartLock);
  // Checked again under the lock: a thread that waited here finds the work already done.
  if (GInitialized.load(std::memory_order_relaxed)) return;
  auto S = std::make_unique<TFontConstState>();
  for (const TPDFLatinGlyph& G : LatinGlyphNames) S->GlyphNames.Add(AnsiString(G.Name));
  std::string_view Raw;
  // The unique_ptr frees the partly built state if this throws. An empty inflate result leaves
  // GlyphList empty, and then every glyph-list lookup returns 0.
  if (!LoadResourceData(kGlyphListResource, Raw)) throw EResNotFound("Resource 15902 not found");
  S->GlyphList = InflateString(Raw);
  GState = S.release();
  // The filler must be installed before the build call, or the ZapfDingbats table stays zero.
  SetZapfDingbatsTableFiller(&FillZapfDingbatsTable);
  BuildPDFDocEncodingTable();
  // Stored last, with release ordering, so readers that see true also see GState and both tables
  // filled.
  GInitialized.store(true, std::memory_order_release);
}

void FontConstFinalize() {
  std::lock_guard<std::mutex> Lock(GStartLock);
  if (!GInitialized.load(std::memory_order_relaxed)) return;
  // Cleared before the state is deleted. The ZapfDingbats table keeps its values.
  GInitialized.store(false, std::memory_order_release);
  SetZapfDingbatsTableFiller(nullptr);
  delete GState;
  GState = nullptr;
}

bool FontConstInitialized() { return GInitialized.load(std::memory_order_acquire); }

const TZapfDingbatsTable& ZapfDingbatsToUnicode() {
  // Called only for its side effect of starting initialization.
  State();
  return GZapfDingbatsToUnicode;
}

const TRividADACaseSensitiveStringList& GlyphNameList() { return State().GlyphNames; }

const AnsiString& GlyphListData() { return State().GlyphList; }

// ---------------------------------------------------------------------------
// Routines

void BuildEncodingNames(TPDFEncodingVector Encoding, TPDFCharsetNames& Names) {
  // Symbol codes without a glyph are left as empty names, not .notdef.
  if (Encoding == peSymbol) {
    for (AnsiString& N : Names) N.clear();
    for (const TPDFSymbolGlyph& G : SymbolGlyphNames)
      if (G.Code >= 0 && G.Code <= 255) Names[G.Code] = G.Name;
    return;
  }
  // 1 + the glyph's table index at each code; a later glyph wins a shared code.
  std::array<int16_t, 256> Glyph{};
  // Identity-H fills no entries, so each of its codes gets the default name .notdef.
  if (Encoding == peMacExpertEncoding) {
    for (size_t K = 0; K < ExpertGlyphNames.size(); ++K) {
      const int16_t Code = ExpertGlyphNames[K].MacExpert;
      if (Code >= 0 && Code <= 255) Glyph[Code] = static_cast<int16_t>(K + 1);
    }
  } else if (Encoding != peIdentityH) {
    for (size_t K = 0; K < LatinGlyphNames.size(); ++K) {
      const int16_t Code = LatinCode(LatinGlyphNames[K], Encoding);
      if (Code >= 0 && Code <= 255) Glyph[Code] = static_cast<int16_t>(K + 1);
    }
  }
  for (Integer Code = 0; Code < 256; ++Code) {
    const int16_t K = Glyph[Code];
    if (K == 0)
      Names[Code] = DefaultGlyphName(Encoding, Code);
    else if (Encoding == peMacExpertEncoding)
      Names[Code] = ExpertGlyphNames[K - 1].Name;
    else
      Names[Code] = LatinGlyphNames[K - 1].Name;
  }
}

void BuildUnicodeCodeNames(TPDFEncodingVector Encoding, TPDFCharsetNames& Names) {
  for (AnsiString& N : Names) N.clear();
  if (Encoding != peSymbol) return;
  for (const TPDFSymbolGlyph& G : SymbolGlyphNames)
    if (G.Code >= 0 && G.Code <= 255) Names[G.Code] = "U+" + IntToHexString(G.Unicode, 4);
}

void NamesToWinAnsiChars(const TPDFCharsetNames& Names, TPDFCharsetNames& Chars) {
  for (size_t Code = 0; Code < Names.size(); ++Code) {
    const AnsiString& Name = Names[Code];
    // A name with no WinAnsi byte gives byte 0, so that code's entry is one NUL character. "CID:"
    // names are tried once more with their number cut to 16 bits.
    Byte W = UnicodeToWinAnsi(GlyphNameToUnicode(Name));
    if (W == 0 && StringStartsWith(Name, "CID:"))
      W = UnicodeToWinAnsi(static_cast<Word>(StringToInt(std::string_view(Name).substr(4))));
    Chars[Code] = AnsiString(1, static_cast<char>(W));
  }
}

void NamesToUnicodeChars(const TPDFCharsetNames& Names, TPDFCharsetWide& Wide) {
  for (size_t Code = 0; Code < Names.size(); ++Code)
    Wide[Code] = WideString(1, static_cast<char16_t>(GlyphNameToUnicode(Names[Code])));
}

void ApplyDifferences(TPDFCharsetNames& Names, const TPDFArray* Differences) {
  if (Differences == nullptr) return;
  // A number sets the next code and each name takes the current code, then advances it: [32 /space
  // /exclam 65 /A] sets 32, 33 and 65. Codes outside 0..255 still advance, and other item types
  // are ignored.
  int64_t Code = 0;  // wide enough that counting past any 32-bit start cannot overflow
  for (Integer I = 0; I < Differences->Count(); ++I) {
    TPDFObject* Item = Differences->GetItem(I);
    if (const auto* Number = dynamic_cast<const TPDFNumeric*>(Item)) {
      Code = Number->AsInteger();
    } else if (const auto* Name = dynamic_cast<const TPDFName*>(Item)) {
      if (Code >= 0 && Code <= 255) Names[static_cast<size_t>(Code)] = Name->Name();
      ++Code;
    }
  }
}

void GetStandardWidths(Integer FontIndex, const TPDFCharsetNames& Names, TPDFCharsetWidths& Widths) {
  // Codes whose name is absent from the face get kUnknownGlyphWidth. A font index matching none of
  // the branches leaves Widths as they were.
  if (FontIndex >= 1 && FontIndex <= static_cast<Integer>(kLatinFaceCount)) {
    const auto& Face = LatinGlyphWidths[FontIndex - 1];
    for (size_t Code = 0; Code < Names.size(); ++Code) {
      const Integer K = FindSortedName(LatinGlyphNames, Names[Code]);
      Widths[Code] = K >= 0 ? Face[K] : kUnknownGlyphWidth;
    }
  } else if (FontIndex == kSymbolFontIndex) {
    for (size_t Code = 0; Code < Names.size(); ++Code) {
      const Integer K = FindSortedName(SymbolGlyphNames, Names[Code]);
      Widths[Code] = K >= 0 ? SymbolGlyphWidths[K] : kUnknownGlyphWidth;
    }
  } else if (FontIndex == kZapfDingbatsFontIndex) {
    // ZapfDingbats widths depend on the code alone and ignore Names; codes outside this range keep
    // their earlier values.
    for (Integer Code = kZapfDingbatsFirstCode; Code <= kZapfDingbatsLastCode; ++Code)
      Widths[Code] = ZapfDingbatsWidths[Code - kZapfDingbatsFirstCode];
  }
}

// Returns a 1-based index, so a name not found (-1) gives 0.
Integer GlyphNameIndex(std::string_view Name) {
  // GlyphNameList holds LatinGlyphNames in table order, which is byte order.
  return FindSortedName(LatinGlyphNames, Name) + 1;
}

Word GlyphNameToUnicode(std::string_view Name) {
  if (Name.empty()) return 0;
  Word Result = LookUpGlyphList(State().GlyphList, Name);
  // A C followed by digits overrides the glyph list: "C65" gives 65 and "C70000" gives 70000 mod
  // 65536 = 4464.
  if (Name.size() >= 2 && Name[0] == 'C' &&
      std::all_of(Name.begin() + 1, Name.end(), [](char C) { return C >= '0' && C <= '9'; })) {
    uint32_t Value = 0;  // kept to 16 bits as it grows, so any digit count is fine
    for (char C : Name.substr(1)) Value = (Value * 10 + uint32_t(C - '0')) & 0xFFFF;
    Result = static_cast<Word>(Value);
  }
  return Result;
}

AnsiString UnicodeToGlyphName(Word Value) {
  // Latin glyphs are searched before Symbol glyphs, and the first match wins; an empty name means
  // none matched.
  for (const TPDFLatinGlyph& G : LatinGlyphNames)
    if (G.Unicode == Value) return AnsiString(G.Name);
  for (const TPDFSymbolGlyph& G : SymbolGlyphNames)
    if (G.Unicode == Value) return AnsiString(G.Name);
  return {};
}

Byte UnicodeToWinAnsi(Word Value) {
  for (const TPDFLatinGlyph& G : LatinGlyphNames)
    if (G.Unicode == Value) return G.WinAnsi > 0 ? static_cast<Byte>(G.WinAnsi) : 0;
  return 0;
}

WideString TextStringToWide(std::string_view S) {
  const auto B = [&](size_t I) { return static_cast<uint8_t>(S[I]); };
  WideString Result;
  // Only the FE FF mark is recognised; other input, FF FE and UTF-8 marks included, goes byte by
  // byte through the PDFDocEncoding table.
  if (S.size() >= 2 && B(0) == 0xFE && B(1) == 0xFF) {
    // An odd trailing byte forms a last unit with low byte 0: FE FF 00 41 20 gives U+0041 and
    // U+2000.
    Result.resize((S.size() - 1) / 2);
    for (size_t I = 0; I < Result.size(); ++I) {
      const size_t P = 2 + 2 * I;
      Result[I] = static_cast<char16_t>(B(P) << 8 | (P + 1 < S.size() ? B(P + 1) : 0));
    }
  } else {
    const TPDFDocEncodingTable& T = PDFDocToUnicode();
    Result.resize(S.size());
    for (size_t I = 0; I < S.size(); ++I) Result[I] = T[B(I)];
  }
  return Result;
}

AnsiString TextStringToUTF8(std::string_view S) { return EncodeUTF8(TextStringToWide(S)); }

AnsiString WinAnsiToPDFDocString(std::string_view S) {
  // Strings marked as UTF-16BE are returned unchanged; only single-byte text is remapped.
  if (S.size() >= 2 && static_cast<uint8_t>(S[0]) == 0xFE && static_cast<uint8_t>(S[1]) == 0xFF)
    return AnsiString(S);
  AnsiString Result(S.size(), '\0');
  for (size_t I = 0; I < S.size(); ++I)
    Result[I] = static_cast<char>(WinAnsiToPDFDoc[static_cast<uint8_t>(S[I])]);
  return Result;
}

TRividADAStringList* GetInstalledFontFamilies(Integer Charset) {
  TFontConstState& S = State();
  // Each charset is enumerated once; later calls return the cached list, which lives until
  // FontConstFinalize.
  for (const TFontFamilyEntry& E : S.FontFamilies)
    if (E.Charset == Charset) return E.Families.get();
  S.FontFamilies.push_back({Charset, std::make_unique<TRividADAStringList>()});
  TRividADAStringList& List = *S.FontFamilies.back().Families;
  EnumerateFontFamilies(Charset, [&List](std::string_view Face) {
    if (!Face.empty() && Face[0] == '@') return;  // the vertical form of a family
    // Skips a face equal, ignoring case, to the last one added; this removes adjacent repeats
    // only, and the list is sorted afterwards.
    if (List.Count() > 0 && CompareTextIgnoreCase(Face, List.Get(List.Count() - 1)) == 0) return;
    List.Add(AnsiString(Face));
  });
  List.Sort();
  return &List;
}

AnsiString GetDingbatsFontData() {
  TFontConstState& S = State();
  // The flag is set only after a successful load, so a missing resource raises again on every
  // call.
  if (!S.DingbatsLooked) {
    if (!LoadResourceData(kDingbatsFontResource, S.DingbatsRaw))
      throw EResNotFound("Resource 15903 not found");
    S.DingbatsLooked = true;
  }
  // Inflated again on each call, so every caller gets a separate string; damaged data give an
  // empty or shortened result.
  return InflateString(S.DingbatsRaw);
}

}  // namespace quorvane
