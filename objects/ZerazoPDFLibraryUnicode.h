// General Unicode transcoders between UTF-8, UTF-16 and UCS-2 in either byte
// order, with a choice of byte-order-mark and error handling.
#pragma once

#include <cstdint>

#include "platform/Base.h"

namespace quorvane {

// Form codes for the source and the target of a transcoder. "Machine order" is
// little-endian; the swapped forms hold each 16-bit unit with its bytes
// exchanged, so a swapped result read as bytes from memory is big-endian text.
constexpr uint8_t ufUTF8 = 0;
constexpr uint8_t ufUTF16 = 1;         // surrogate pairs joined on input, made on output
constexpr uint8_t ufUTF16Swapped = 2;
constexpr uint8_t ufUCS2 = 3;          // no surrogates; code points up to U+FFFF
constexpr uint8_t ufUCS2Swapped = 4;

// Byte-order-mark modes. Any other value behaves as bmConvert.
constexpr uint8_t bmConvert = 0;       // U+FEFF is converted like any character
constexpr uint8_t bmDropLeading = 1;   // U+FEFF met while nothing is written yet is dropped
constexpr uint8_t bmWrite = 2;         // a mark is written first (EF BB BF for UTF-8)

// Error modes for an invalid unit or sequence. Any value above emReplace
// behaves as emPassThrough.
constexpr uint8_t emStopAndClear = 0;  // stop, False; output emptied except a written mark
constexpr uint8_t emStop = 1;          // stop, False; output so far kept
constexpr uint8_t emSkip = 2;          // drop it and go on
constexpr uint8_t emReplace = 3;       // write U+FFFD in its place and go on
constexpr uint8_t emPassThrough = 4;   // write the decoded value as it is and go on

constexpr char32_t UnicodeReplacementChar = 0xFFFD;
constexpr char32_t UnicodeByteOrderMark = 0xFEFF;

// Each returns true when it ran to the end without an error stop. A form code
// that the routine does not accept gives false and converts nothing (Dest then
// holds only a mark written under bmWrite). Source and Dest may be the same string.

// Source forms 1 to 4, target forms 1 to 4.
bool TranscodeUTF16(const WideString& Source, WideString& Dest, uint8_t SourceForm,
                    uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode);
// Source form 0, target forms 1 to 4.
bool TranscodeUTF8ToUTF16(const AnsiString& Source, WideString& Dest, uint8_t SourceForm,
                          uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode);
// Source forms 1 to 4, target form 0.
bool TranscodeUTF16ToUTF8(const WideString& Source, AnsiString& Dest, uint8_t SourceForm,
                          uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode);

}  // namespace quorvane
