// String, number and date helpers of the object layer: the searching and
// slicing done on the file image, the number readers and printers, text
// conversion and comparison, PDF dates and short identifiers.
//
// Byte strings are read through std::string_view so that the file image and
// object texts are never copied to be searched; positions are 1-based and 0
// means "not found". Every routine is stateless and may run on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Base.h"
#include "platform/Clock.h"

namespace quorvane {

using TRividADAPageList = std::vector<Integer>;  // result of ParseNumberRanges
using TRividADACodeList = std::vector<Integer>;

// ---------------------------------------------------------------------------
// Byte strings: searching, slicing, case and replacement.

// 1-based position of the first SubStr in S; 0 when absent or SubStr is empty.
Integer FindSubString(std::string_view SubStr, std::string_view S);
// Up to Count bytes of S from position Index (below 1 counts as 1); empty for
// an Index past the end or a negative Count.
AnsiString CopySubString(std::string_view S, Integer Index, Integer Count);
// The same slice as a view into S, for callers that only read it.
std::string_view SubStringView(std::string_view S, Integer Index, Integer Count);
// S without leading and trailing bytes 0 to 32.
AnsiString TrimString(std::string_view S);
bool StringStartsWith(std::string_view S, std::string_view Prefix);
bool StringEndsWith(std::string_view S, std::string_view Suffix);
// ASCII letters only; every other byte is kept.
AnsiString UpperCaseString(std::string_view S);
AnsiString LowerCaseString(std::string_view S);
// Every OldPattern replaced by NewPattern; after a replacement the search goes
// on one byte after the start of the inserted text.
AnsiString ReplaceString(std::string_view S, std::string_view OldPattern, std::string_view NewPattern);
// The number of Separator bytes plus one.
Integer CountTokens(std::string_view S, char Separator);
// The N-th part (from 1) of S between separators; empty when there is none.
AnsiString GetToken(std::string_view S, char Separator, Byte N);

// ---------------------------------------------------------------------------
// UTF-16 text helpers.

WideString TrimWideSpaces(std::u16string_view S);
// 1-based position of Sub in S, 0 when absent, Length(S) + 1 for an empty Sub.
Integer FindWideSubString(std::u16string_view Sub, std::u16string_view S);
// S becomes its first Index - 1 characters, then Sub, then the rest.
void InsertWideString(std::u16string_view Sub, WideString& S, Integer Index);

enum TWideReplaceFlag : Byte {
  wrReplaceAll = 1,  // every occurrence, else only the first
  wrIgnoreCase = 2,  // both texts compared upper-cased
};
WideString WideStringReplace(std::u16string_view S, std::u16string_view OldPattern,
                             std::u16string_view NewPattern, Byte Flags);
Integer CountWideTokens(std::u16string_view S, char16_t Separator);
WideString GetWideToken(std::u16string_view S, char16_t Separator, Byte N);

// ---------------------------------------------------------------------------
// Numbers from text.

// Reads a plain decimal number (blanks, minus signs, digits, one point, no
// exponent) and returns the position of the first byte not consumed.
Integer ScanDecimal(std::string_view S, double& Value);
// ScanDecimal without the position: the number reader of the object parser.
double StringToDecimal(std::string_view S);
// A number with an upper-case "E" exponent; 0 when S has none.
double ParseExponentNumber(std::string_view S);
// Blanks, an optional sign, then decimal digits or "$"/"x"/"X"/"0x"/"0X" and
// hexadecimal digits; Default for anything else.
Integer ParseIntDef(std::string_view S, Integer Default);
Int64 ParseInt64Def(std::string_view S, Int64 Default);
// The same syntax; raises EConvertError on bad text.
Integer StringToInt(std::string_view S);
// The platform's conversion with the process-wide decimal separator; raises
// EConvertError on bad text.
double StringToFloat(std::string_view S);
// The header version test: digits, points and minus signs, the first minus at
// the start and at most one point (after trimming).
bool IsNumericString(std::string_view S);
// A range list such as "1-3,7,10-8" to integers; failure leaves List empty.
void ParseNumberRanges(TRividADAPageList& List, std::string_view Text, Integer MinValue,
                       Integer MaxValue, bool FailOutOfRange, bool FailOnBadChar,
                       bool FailOnDuplicate, bool KeepDuplicates, bool SortList);

// ---------------------------------------------------------------------------
// Numbers to text.

AnsiString IntToString(Integer Value);
AnsiString Int64ToString(Int64 Value);
// Upper-case hex of the 32-bit pattern, left-padded with "0" to Digits.
AnsiString IntToHexString(Integer Value, Integer Digits);
// Shortest general text, 15 significant digits, the locale's decimal separator.
AnsiString FloatToString(double Value);
// The platform's pattern formatting ("0", "#", ".", ",", "E+" ...).
AnsiString FormatFloatString(std::string_view Format, double Value);
// The PDF number text of the object writer: rounded to Decimals places
// (halves to even), no exponent, no trailing zeros, "0" for zero. One entry
// serves callers that pass a variable and callers that pass a value.
AnsiString FormatPDFNumber(double Value, Integer Decimals);
// Decimal text left-padded with zeros to Width; Width zeros for a negative Value.
AnsiString FormatZeroPadded(Int64 Value, Integer Width);
// FormatPDFNumber left-padded with zeros to Width, a minus sign counting.
AnsiString FormatPaddedNumber(double Value, Integer Width, Integer Decimals);
bool SameDouble(double A, double B);
bool IsSingleNaN(float Value);
// Remainder of the unsigned little-endian 128-bit number in Value; raises
// EDivByZero for a Divisor of 0.
Cardinal UInt128Mod(std::span<const uint8_t, 16> Value, Cardinal Divisor);

// ---------------------------------------------------------------------------
// Text conversion and comparison.

WideString WidenBytes(std::string_view S);
AnsiString NarrowToBytes(std::u16string_view S);
// Through the system's ANSI code page.
AnsiString WideToAnsiString(std::u16string_view S);
// UTF-8 to UTF-16 (native order), a leading byte-order mark dropped, invalid
// sequences replaced by U+FFFD; the second form skips them.
WideString UTF8ToWide(std::string_view S);
WideString UTF8ToWideSkipInvalid(std::string_view S);
bool IsValidUTF8(std::string_view S);
// FE FF text as UTF-16BE, anything else as UTF-8.
WideString DecodeUTF16OrUTF8(std::string_view S);
// The UTF-8 form of a text (the form of AES-256 passwords).
AnsiString EncodeUTF8(std::u16string_view S);
// An XMP packet in UTF-8, UTF-16LE or UTF-16BE, told by its "<?xpacket".
WideString DecodeXMPPacketText(std::string_view S);
AnsiString BoolToTF(bool Value);
bool TFToBool(std::string_view S);
// -1, 0 or 1 by the user locale's collation; -2 when the platform call fails.
Integer CompareTextCaseSensitive(std::string_view S1, std::string_view S2);
Integer CompareTextIgnoreCase(std::string_view S1, std::string_view S2);

// ---------------------------------------------------------------------------
// Dates and identifiers.

// The platform's date-time pattern formatting ("yyyymmdd", "hhmmss", ...).
AnsiString FormatDateTimeString(std::string_view Format, TDateTime DateTime);
// The zone offset in minutes east of UTC from a zone record; 0 when the
// platform call failed.
Integer ZoneOffsetMinutes(TTimeZoneId Id, const TTimeZoneInfo& Info);
// The current zone offset in minutes east of UTC.
Integer LocalZoneOffsetMinutes();
// "Z" for 0, else "+HH'mm'" or "-HH'mm'".
AnsiString FormatPDFZone(Integer OffsetMinutes);
// "D:YYYYMMDDHHmmSS" and the zone part of OffsetMinutes; with ToLocal the
// offset is first added to DateTime (a UTC time becomes local).
AnsiString FormatPDFDateAtOffset(TDateTime DateTime, bool ToLocal, Integer OffsetMinutes);
// The same with the platform's current zone.
AnsiString FormatPDFDate(TDateTime DateTime, bool ToLocal);
// The PDF date text of the current local time.
AnsiString FormatPDFDateNow();
// The current UTC time minus Time in milliseconds (a local Time is converted
// to UTC first), held to the Integer range.
Integer MillisecondsSince(const TSystemTime& Time, bool IsUTC);
// Eight lower-case hexadecimal digits for new resource names.
AnsiString NewUniqueID();
bool IsProgIDRegistered(std::u16string_view ProgID);

// ---------------------------------------------------------------------------
// Constant tables.

// Paper sizes for the page-size features: names, then widths followed by
// heights in millimetres.
inline constexpr int kPaperSizeCount = 49;
extern const std::array<std::string_view, kPaperSizeCount> PaperSizeNames;
extern const std::array<double, 2 * kPaperSizeCount> PaperSizeMillimetres;
inline double PaperSizeWidth(int Index) { return PaperSizeMillimetres[Index]; }
inline double PaperSizeHeight(int Index) { return PaperSizeMillimetres[kPaperSizeCount + Index]; }

// The characters IsNumericString accepts.
inline constexpr std::string_view kNumericChars = "0123456789.-";

}  // namespace quorvane
