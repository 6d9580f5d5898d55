/*
 * Runs the three transcoding routines (UTF-8 to UTF-16, UTF-16 to UTF-16 and UTF-16 to UTF-8) over
 * tables written in hex notation. Each row is turned into input by Bytes or Units, converted, and
 * the result rendered back by HexOf, so results are compared as text that shows every unit. Error
 * tables run under all five error modes, with ModeOutput choosing the expected column, and run
 * again with a byte-swapped source or target form (the form code plus one). Further tables and
 * tests cover mark modes, refused form codes, empty input, conversion in place and a round trip of
 * every valid code point.
 */
#include <gtest/gtest.h>

#include "objects/ZerazoPDFLibraryUnicode.h"
#include "tests/TextHex.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexOf;
using testing::Units;

// Exchanges the two bytes of each unit; the cast drops the bits shifted past 16, so 0xD83D gives
// (0x00D8 | 0xD83D00) truncated to 0x3DD8. S is taken by value, so the caller's string is left as
// it was.
WideString Swapped(WideString S) {
  for (char16_t& U : S) U = static_cast<char16_t>((U >> 8) | (U << 8));
  return S;
}

// One invalid-input case seen under every error mode. Under emStopAndClear the
// output is empty; the other columns give the output of emStop, emSkip,
// emReplace and emPassThrough. Stops give false, the other modes true.
struct TErrorCase {
  // Shown in the trace of a failing row.
  const char* Name;
  // Form codes as the tables use them: 0 for UTF-8, 1 for UTF-16, 3 for UCS-2; the code just above
  // each (2, 4) is its byte-swapped form.
  uint8_t SourceForm;
  uint8_t TargetForm;
  // Hex of the source: bytes when SourceForm is 0, otherwise 16-bit units.
  const char* In;
  // Expected output hex per mode; bytes when TargetForm is 0, otherwise units.
  const char* Stop;
  const char* Skip;
  const char* Replace;
  const char* Pass;
};

// Any mode other than the four named ones, emPassThrough included, takes the Pass column.
const char* ModeOutput(const TErrorCase& C, uint8_t Mode) {
  switch (Mode) {
    case emStopAndClear: return "";
    case emStop: return C.Stop;
    case emSkip: return C.Skip;
    case emReplace: return C.Replace;
    default: return C.Pass;
  }
}

// Every row starts with "41", so the Stop column holds just the output made before the first bad
// sequence, and the Skip and Replace columns show how many bytes each bad sequence consumes.
const TErrorCase kUTF8Errors[] = {
    {"overlong C0 80", 0, 1, "41 C0 80 42", "0041", "0041 0042", "0041 FFFD FFFD 0042",
     "0041 FFFD FFFD 0042"},
    {"overlong C1 BF", 0, 1, "41 C1 BF 42", "0041", "0041 0042", "0041 FFFD FFFD 0042",
     "0041 FFFD FFFD 0042"},
    // A bad second byte after E0..EF consumes two bytes, except when skipping,
    // where the lead byte stands for the Latin-1 character of its value.
    {"overlong E0 80 AF", 0, 1, "41 E0 80 AF 42", "0041", "0041 00E0 0042",
     "0041 FFFD FFFD 0042", "0041 FFFD FFFD 0042"},
    {"overlong F0 8F BF BF", 0, 1, "41 F0 8F BF BF 42", "0041", "0041 0042",
     "0041 FFFD FFFD FFFD 0042", "0041 FFFD FFFD FFFD 0042"},
    {"encoded high surrogate", 0, 1, "41 ED A0 80 42", "0041", "0041 00ED 0042",
     "0041 FFFD FFFD 0042", "0041 FFFD FFFD 0042"},
    {"encoded low surrogate", 0, 1, "41 ED BF BF 42", "0041", "0041 00ED 0042",
     "0041 FFFD FFFD 0042", "0041 FFFD FFFD 0042"},
    {"two-byte cut at the end", 0, 1, "41 C3", "0041", "0041", "0041 FFFD", "0041 FFFD"},
    {"two-byte with bad trail eats it", 0, 1, "41 C3 41 42", "0041", "0041 0042",
     "0041 FFFD 0042", "0041 FFFD 0042"},
    {"three-byte cut after one trail", 0, 1, "41 E2 82", "0041", "0041", "0041 FFFD FFFD",
     "0041 FFFD FFFD"},
    {"three-byte with bad second byte", 0, 1, "41 E2 41 42", "0041", "0041 00E2 0041 0042",
     "0041 FFFD 0042", "0041 FFFD 0042"},
    {"three-byte with bad third byte eats it", 0, 1, "41 E2 82 41 42", "0041", "0041 0042",
     "0041 FFFD 0042", "0041 FFFD 0042"},
    {"four-byte with one byte after", 0, 1, "41 F0 9F", "0041", "0041", "0041 FFFD FFFD",
     "0041 FFFD FFFD"},
    {"four-byte with two bytes after eats one", 0, 1, "41 F0 9F 41", "0041", "0041 0041",
     "0041 FFFD 0041", "0041 FFFD 0041"},
    {"four-byte with bad third byte eats it", 0, 1, "41 F0 9F 41 42", "0041", "0041 0042",
     "0041 FFFD 0042", "0041 FFFD 0042"},
    {"four-byte with bad fourth byte eats it", 0, 1, "41 F0 9F 98 41 42", "0041", "0041 0042",
     "0041 FFFD 0042", "0041 FFFD 0042"},
    {"above U+10FFFF", 0, 1, "41 F4 90 80 80 42", "0041", "0041 0042",
     "0041 FFFD FFFD FFFD 0042", "0041 FFFD FFFD FFFD 0042"},
    {"lead byte F5", 0, 1, "41 F5 80 80 80 42", "0041", "0041 0042",
     "0041 FFFD FFFD FFFD FFFD 0042", "0041 FFFD FFFD FFFD FFFD 0042"},
    {"lone trail byte", 0, 1, "41 80 42", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 FFFD 0042"},
    {"bytes FE FF", 0, 1, "41 FE FF 42", "0041", "0041 0042", "0041 FFFD FFFD 0042",
     "0041 FFFD FFFD 0042"},
    {"U+FFFE", 0, 1, "41 EF BF BE 42", "0041", "0041 0042", "0041 FFFD 0042", "0041 FFFE 0042"},
    {"U+FFFF", 0, 1, "41 EF BF BF 42", "0041", "0041 0042", "0041 FFFD 0042", "0041 FFFF 0042"},
    {"U+1FFFE", 0, 1, "41 F0 9F BF BE 42", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 D83F DFFE 0042"},
    {"U+10FFFF", 0, 1, "41 F4 8F BF BF 42", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 DBFF DFFF 0042"},
    {"U+FDD0", 0, 1, "41 EF B7 90 42", "0041", "0041 0042", "0041 FFFD 0042", "0041 FDD0 0042"},
    {"U+FDEF", 0, 1, "41 EF B7 AF 42", "0041", "0041 0042", "0041 FFFD 0042", "0041 FDEF 0042"},
    {"U+FFFD in the source", 0, 1, "41 EF BF BD 42", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 FFFD 0042"},
    {"above U+FFFF for UCS-2", 0, 3, "41 F0 9F 98 80 42", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 D83D DE00 0042"},
    {"U+FFFF for UCS-2", 0, 3, "41 EF BF BF 42", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 FFFF 0042"},
};

// "high surrogate twice" fails on its first unit, so its Stop column is empty; pass-through keeps
// lone surrogates and noncharacters but still turns a broken pair into FFFD.
const TErrorCase kUTF16Errors[] = {
    {"lone low surrogate", 1, 1, "0041 DC00 0042", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 DC00 0042"},
    {"high surrogate as last unit", 1, 1, "0041 D83D", "0041", "0041", "0041 FFFD", "0041 D83D"},
    {"broken pair loses the next unit", 1, 1, "0041 D83D 0042 0043", "0041", "0041 0043",
     "0041 FFFD 0043", "0041 FFFD 0043"},
    {"high surrogate twice", 1, 1, "D83D D83D DE00 0041", "", "0041", "FFFD FFFD 0041",
     "FFFD DE00 0041"},
    {"U+FFFE", 1, 1, "0041 FFFE 0042", "0041", "0041 0042", "0041 FFFD 0042", "0041 FFFE 0042"},
    {"U+FFFF", 1, 1, "0041 FFFF 0042", "0041", "0041 0042", "0041 FFFD 0042", "0041 FFFF 0042"},
    {"U+1FFFE", 1, 1, "0041 D83F DFFE 0042", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 D83F DFFE 0042"},
    {"U+10FFFF", 1, 1, "0041 DBFF DFFF 0042", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 DBFF DFFF 0042"},
    {"U+FDD0", 1, 1, "0041 FDD0 0042", "0041", "0041 0042", "0041 FFFD 0042", "0041 FDD0 0042"},
    {"U+FDEF", 1, 1, "0041 FDEF 0042", "0041", "0041 0042", "0041 FFFD 0042", "0041 FDEF 0042"},
    {"U+FFFD in the source", 1, 1, "0041 FFFD 0042", "0041", "0041 0042", "0041 FFFD 0042",
     "0041 FFFD 0042"},
    {"pair in UCS-2 source", 3, 1, "0041 D83D DE00 0042", "0041", "0041 0042",
     "0041 FFFD FFFD 0042", "0041 D83D DE00 0042"},
    {"lone surrogate in UCS-2 source", 3, 3, "0041 DC00 0042", "0041", "0041 0042",
     "0041 FFFD 0042", "0041 DC00 0042"},
    {"above U+FFFF for UCS-2 target", 1, 3, "0041 D83D DE00 0042", "0041", "0041 0042",
     "0041 FFFD 0042", "0041 D83D DE00 0042"},
};

// Under pass-through, lone surrogates come out as three-byte sequences (DC00 as ED B0 80), and a
// pair read from a UCS-2 source is written as two such sequences rather than one four-byte one.
const TErrorCase kUTF16ToUTF8Errors[] = {
    {"lone low surrogate", 1, 0, "0041 DC00 0042", "41", "41 42", "41 EF BF BD 42",
     "41 ED B0 80 42"},
    {"high surrogate as last unit", 1, 0, "0041 D83D", "41", "41", "41 EF BF BD", "41 ED A0 BD"},
    {"broken pair loses the next unit", 1, 0, "0041 D83D 0042 0043", "41", "41 43",
     "41 EF BF BD 43", "41 EF BF BD 43"},
    {"U+FFFE", 1, 0, "0041 FFFE 0042", "41", "41 42", "41 EF BF BD 42", "41 EF BF BE 42"},
    {"U+FFFF", 1, 0, "0041 FFFF 0042", "41", "41 42", "41 EF BF BD 42", "41 EF BF BF 42"},
    {"U+1FFFE", 1, 0, "0041 D83F DFFE 0042", "41", "41 42", "41 EF BF BD 42",
     "41 F0 9F BF BE 42"},
    {"U+10FFFF", 1, 0, "0041 DBFF DFFF 0042", "41", "41 42", "41 EF BF BD 42",
     "41 F4 8F BF BF 42"},
    {"U+FDD0", 1, 0, "0041 FDD0 0042", "41", "41 42", "41 EF BF BD 42", "41 EF B7 90 42"},
    {"U+FDEF", 1, 0, "0041 FDEF 0042", "41", "41 42", "41 EF BF BD 42", "41 EF B7 AF 42"},
    {"U+FFFD in the source", 1, 0, "0041 FFFD 0042", "41", "41 42", "41 EF BF BD 42",
     "41 EF BF BD 42"},
    {"pair in UCS-2 source", 3, 0, "0041 D83D DE00 0042", "41", "41 42",
     "41 EF BF BD EF BF BD 42", "41 ED A0 BD ED B8 80 42"},
};

// All five modes, so every row is checked under each of them.
constexpr uint8_t kErrorModes[] = {emStopAndClear, emStop, emSkip, emReplace, emPassThrough};

TEST(TranscodeUTF8ToUTF16, InvalidSequencesUnderEachErrorMode) {
  for (const TErrorCase& C : kUTF8Errors) {
    for (uint8_t Mode : kErrorModes) {
      // One test covers every row and mode, so each failure message names both.
      SCOPED_TRACE(::testing::Message() << C.Name << ", error mode " << int(Mode));
      // Starting from non-empty text shows that the routine replaces what Dest held instead of
      // appending to it.
      WideString Dest = u"junk";
      const bool Ok = TranscodeUTF8ToUTF16(Bytes(C.In), Dest, C.SourceForm, C.TargetForm,
                                           bmConvert, Mode);
      // The check relies on the order of the mode values: the two stop modes lie below emSkip and
      // the three that carry on do not.
      EXPECT_EQ(Ok, Mode >= emSkip);
      EXPECT_EQ(HexOf(Dest), ModeOutput(C, Mode));
      // The byte-swapped target holds the same units with their bytes exchanged.
      Dest.clear();
      // Target form 1 becomes 2 and 3 becomes 4; only the output is compared here, not the result.
      TranscodeUTF8ToUTF16(Bytes(C.In), Dest, C.SourceForm, C.TargetForm + 1, bmConvert, Mode);
      // For example "0041 FFFD" is expected as "4100 FDFF".
      EXPECT_EQ(HexOf(Dest), HexOf(Swapped(Units(ModeOutput(C, Mode)))));
    }
  }
}

TEST(TranscodeUTF16, InvalidUnitsUnderEachErrorMode) {
  for (const TErrorCase& C : kUTF16Errors) {
    for (uint8_t Mode : kErrorModes) {
      SCOPED_TRACE(::testing::Message() << C.Name << ", error mode " << int(Mode));
      WideString Dest = u"junk";
      const bool Ok =
          TranscodeUTF16(Units(C.In), Dest, C.SourceForm, C.TargetForm, bmConvert, Mode);
      EXPECT_EQ(Ok, Mode >= emSkip);
      EXPECT_EQ(HexOf(Dest), ModeOutput(C, Mode));
      // Swapped source form, swapped target form.
      TranscodeUTF16(Swapped(Units(C.In)), Dest, C.SourceForm + 1, C.TargetForm, bmConvert, Mode);
      EXPECT_EQ(HexOf(Dest), ModeOutput(C, Mode));
      // Same source, swapped target form: the expected units are swapped as in the first test.
      TranscodeUTF16(Units(C.In), Dest, C.SourceForm, C.TargetForm + 1, bmConvert, Mode);
      EXPECT_EQ(HexOf(Dest), HexOf(Swapped(Units(ModeOutput(C, Mode)))));
    }
  }
}

TEST(TranscodeUTF16ToUTF8, InvalidUnitsUnderEachErrorMode) {
  for (const TErrorCase& C : kUTF16ToUTF8Errors) {
    for (uint8_t Mode : kErrorModes) {
      SCOPED_TRACE(::testing::Message() << C.Name << ", error mode " << int(Mode));
      AnsiString Dest = "junk";
      const bool Ok =
          TranscodeUTF16ToUTF8(Units(C.In), Dest, C.SourceForm, C.TargetForm, bmConvert, Mode);
      EXPECT_EQ(Ok, Mode >= emSkip);
      EXPECT_EQ(HexOf(Dest), ModeOutput(C, Mode));
      // UTF-8 has no byte order, so only the source side is swapped here.
      TranscodeUTF16ToUTF8(Swapped(Units(C.In)), Dest, C.SourceForm + 1, C.TargetForm, bmConvert,
                           Mode);
      EXPECT_EQ(HexOf(Dest), ModeOutput(C, Mode));
    }
  }
}

// The same text in both notations; every row must convert either way and come back unchanged.
struct TValidCase {
  const char* UTF8;
  const char* UTF16;
};

// Boundaries of each sequence length and of the invalid ranges.
const TValidCase kValid[] = {
    {"00 41 7F", "0000 0041 007F"},
    {"C2 80 C3 A9 DF BF", "0080 00E9 07FF"},
    {"E0 A0 80 E2 82 AC ED 9F BF EE 80 80", "0800 20AC D7FF E000"},
    {"EF B7 8F EF B7 B0 EF BF BC", "FDCF FDF0 FFFC"},
    {"F0 90 80 80 F0 9F 98 80", "D800 DC00 D83D DE00"},
    {"F0 9F BF BD F4 8F BF BD", "D83F DFFD DBFF DFFD"},
};

// Valid text must give true under every mode, since no mode may alter text that has no error;
// UTF-16 to UTF-16 in the same form must leave it as it is.
TEST(Transcode, ValidTextConvertsBothWaysUnderEveryErrorMode) {
  for (const TValidCase& C : kValid) {
    for (uint8_t Mode : kErrorModes) {
      SCOPED_TRACE(::testing::Message() << C.UTF8 << ", error mode " << int(Mode));
      WideString Wide;
      EXPECT_TRUE(TranscodeUTF8ToUTF16(Bytes(C.UTF8), Wide, 0, 1, bmConvert, Mode));
      EXPECT_EQ(HexOf(Wide), C.UTF16);
      AnsiString Narrow;
      EXPECT_TRUE(TranscodeUTF16ToUTF8(Units(C.UTF16), Narrow, 1, 0, bmConvert, Mode));
      EXPECT_EQ(HexOf(Narrow), C.UTF8);
      WideString Same;
      EXPECT_TRUE(TranscodeUTF16(Units(C.UTF16), Same, 1, 1, bmConvert, Mode));
      EXPECT_EQ(HexOf(Same), C.UTF16);
    }
  }
}

// Selects which routine a TCallCase row calls.
enum TRoutine { rt16, rt8To16, rt16To8 };

struct TCallCase {
  const char* Name;
  TRoutine Routine;
  const char* In;
  // Mark and error modes are raw numbers, so a row can pass a value outside the named modes (mark
  // mode 7).
  uint8_t SourceForm, TargetForm, BOMMode, ErrorMode;
  const char* Out;
  bool Result;
};

// Byte-order-mark modes, refused form codes and empty input.
const TCallCase kCalls[] = {
    {"mark converted", rt16, "FEFF FEFF 0041 FEFF", 1, 1, 0, 3, "FEFF FEFF 0041 FEFF", true},
    {"leading marks dropped", rt16, "FEFF FEFF 0041 FEFF", 1, 1, 1, 3, "0041 FEFF", true},
    {"mark written first", rt16, "FEFF FEFF 0041 FEFF", 1, 1, 2, 3,
     "FEFF FEFF FEFF 0041 FEFF", true},
    {"mark written swapped", rt16, "FEFF 0041", 1, 2, 2, 3, "FFFE FFFE 4100", true},
    {"mark written swapped, UCS-2", rt16, "0041", 1, 4, 2, 3, "FFFE 4100", true},
    {"other mark mode converts", rt16, "FEFF 0041", 1, 1, 7, 3, "FEFF 0041", true},
    {"swapped source mark dropped", rt16, "FFFE FFFE 4100", 2, 1, 1, 3, "0041", true},
    {"skipped unit leaves output empty", rt16, "DC00 FEFF 0041", 1, 1, 1, 2, "0041", true},
    {"replaced unit is output", rt16, "DC00 FEFF 0041", 1, 1, 1, 3, "FFFD FEFF 0041", true},
    {"stop keeps only the mark", rt16, "0041 DC00", 1, 1, 2, 0, "FEFF", false},
    {"stop keeps output", rt16, "0041 DC00", 1, 1, 2, 1, "FEFF 0041", false},
    {"empty source", rt16, "", 1, 1, 0, 0, "", true},
    {"empty source with mark", rt16, "", 1, 4, 2, 0, "FFFE", true},
    {"source form 0 refused", rt16, "0041", 0, 1, 0, 3, "", false},
    {"source form 5 refused", rt16, "0041", 5, 1, 2, 3, "FEFF", false},
    {"target form 0 refused", rt16, "0041", 1, 0, 2, 3, "FEFF", false},
    {"target form 5 refused", rt16, "", 1, 5, 0, 3, "", false},

    {"UTF-8 mark converted", rt8To16, "EF BB BF 41", 0, 1, 0, 3, "FEFF 0041", true},
    {"UTF-8 leading marks dropped", rt8To16, "EF BB BF EF BB BF 41 EF BB BF", 0, 1, 1, 3,
     "0041 FEFF", true},
    {"UTF-8 mark written first", rt8To16, "EF BB BF 41", 0, 1, 2, 3, "FEFF FEFF 0041", true},
    {"UTF-8 mark written swapped", rt8To16, "EF BB BF 41", 0, 2, 2, 3, "FFFE FFFE 4100", true},
    {"UTF-8 stop keeps only the mark", rt8To16, "41 C0", 0, 1, 2, 0, "FEFF", false},
    {"UTF-8 empty", rt8To16, "", 0, 1, 1, 0, "", true},
    {"UTF-8 source form 1 refused", rt8To16, "41", 1, 1, 0, 3, "", false},
    {"UTF-8 target form 0 refused", rt8To16, "41", 0, 0, 2, 3, "FEFF", false},
    {"UTF-8 target form 5 refused", rt8To16, "41", 0, 5, 0, 3, "", false},

    {"to UTF-8 mark converted", rt16To8, "FEFF 0041", 1, 0, 0, 3, "EF BB BF 41", true},
    {"to UTF-8 leading mark dropped", rt16To8, "FEFF 0041 FEFF", 1, 0, 1, 3, "41 EF BB BF", true},
    {"to UTF-8 mark written first", rt16To8, "FEFF 0041", 1, 0, 2, 3, "EF BB BF EF BB BF 41",
     true},
    {"to UTF-8 empty with mark", rt16To8, "", 1, 0, 2, 0, "EF BB BF", true},
    {"to UTF-8 stop keeps only the mark", rt16To8, "0041 DC00", 1, 0, 2, 0, "EF BB BF", false},
    {"to UTF-8 target form 1 refused", rt16To8, "0041", 1, 1, 0, 3, "", false},
    {"to UTF-8 source form 0 refused", rt16To8, "0041", 0, 0, 2, 3, "EF BB BF", false},
};

// Rows such as "source form 5 refused" expect FEFF under mark mode 2: the mark is written even
// when the call then returns false.
TEST(Transcode, MarkModesFormCodesAndEmptyInput) {
  for (const TCallCase& C : kCalls) {
    SCOPED_TRACE(C.Name);
    bool Ok = false;
    std::string Out;
    if (C.Routine == rt16To8) {
      AnsiString Dest = "junk";
      Ok = TranscodeUTF16ToUTF8(Units(C.In), Dest, C.SourceForm, C.TargetForm, C.BOMMode,
                                C.ErrorMode);
      Out = HexOf(Dest);
    } else {
      WideString Dest = u"junk";
      Ok = C.Routine == rt16
               ? TranscodeUTF16(Units(C.In), Dest, C.SourceForm, C.TargetForm, C.BOMMode,
                                C.ErrorMode)
               : TranscodeUTF8ToUTF16(Bytes(C.In), Dest, C.SourceForm, C.TargetForm, C.BOMMode,
                                      C.ErrorMode);
      Out = HexOf(Dest);
    }
    EXPECT_EQ(Ok, C.Result);
    EXPECT_EQ(Out, C.Out);
  }
}

// Source and Dest are one string, so the routine must not read from units it has already
// overwritten.
TEST(TranscodeUTF16, SourceAndDestMayBeTheSameString) {
  WideString S = Units("FEFF 0041 D83D DE00 DC00");
  // Trace: the leading FEFF is dropped, 0041 becomes 4100, the pair D83D DE00 becomes 3DD8 00DE,
  // and the lone DC00 is replaced by FFFD, written swapped as FDFF.
  EXPECT_TRUE(TranscodeUTF16(S, S, 1, 2, bmDropLeading, emReplace));
  EXPECT_EQ(HexOf(S), "4100 3DD8 00DE FDFF");
}

// Every valid code point, in both directions, through buffers that must grow
// (three UTF-8 bytes per unit for most of the range).
TEST(Transcode, EveryValidCodePointRoundTrips) {
  WideString Wide;
  size_t UTF8Length = 0;
  for (uint32_t V = 0; V <= 0x10FFFF; ++V) {
    // Skips U+FFFD, surrogates, the last two code points of every plane (the mask matches both
    // xxFFFE and xxFFFF) and FDD0..FDEF; the error tables show each of these stops a conversion,
    // and under emStopAndClear that would empty the output.
    if (V == 0xFFFD || (V >= 0xD800 && V <= 0xDFFF) || (V & 0xFFFE) == 0xFFFE ||
        (V >= 0xFDD0 && V <= 0xFDEF))
      continue;
    if (V < 0x10000) {
      Wide.push_back(static_cast<char16_t>(V));
    } else {
      // For example V = 0x1F600: V - 0x10000 = 0xF600, whose top ten bits give D800 + 0x3D = D83D
      // and whose low ten bits give DC00 + 0x200 = DE00.
      Wide.push_back(static_cast<char16_t>(0xD800 + ((V - 0x10000) >> 10)));
      Wide.push_back(static_cast<char16_t>(0xDC00 + ((V - 0x10000) & 0x3FF)));
    }
    // Expected UTF-8 length, counted per code point, to check Narrow's size without a second
    // encoder.
    UTF8Length += V < 0x80 ? 1 : V < 0x800 ? 2 : V < 0x10000 ? 3 : 4;
  }
  AnsiString Narrow;
  // An error under emStopAndClear would leave Narrow empty, so the later checks would mean
  // nothing; ASSERT ends the test there.
  ASSERT_TRUE(TranscodeUTF16ToUTF8(Wide, Narrow, 1, 0, bmConvert, emStopAndClear));
  EXPECT_EQ(Narrow.size(), UTF8Length);
  WideString Back;
  ASSERT_TRUE(TranscodeUTF8ToUTF16(Narrow, Back, 0, 1, bmConvert, emStopAndClear));
  // EXPECT_TRUE keeps a failure from printing both strings, each of well over a million units.
  EXPECT_TRUE(Back == Wide);
  WideString Big;
  // Mark mode bmWrite puts one mark first and form 2 swaps every unit, hence one unit more than
  // Wide.
  ASSERT_TRUE(TranscodeUTF16(Wide, Big, 1, 2, bmWrite, emStopAndClear));
  ASSERT_EQ(Big.size(), Wide.size() + 1);
  // substr(1) drops the mark and Swapped undoes the swap, so the rest must equal the source
  // exactly.
  EXPECT_TRUE(Swapped(Big.substr(1)) == Wide);
}

}  // namespace
}  // namespace quorvane
