// The ASCII base-85 encoding of ISO 32000-1, 7.4.3: groups of four bytes as five
// characters "!" (0) to "u" (84), "z" for four zero bytes, "~>" at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

// The decoded bytes of ASCII85Decode data. Never raises: characters outside the
// alphabet are dropped and a group whose value overflows 32 bits gives four zero
// bytes. Decoding stops at the last "~>", or at a "~" and ">" that end the data
// with only dropped bytes between them. Data without an end marker, empty data
// included, are decoded to their end as if "~>" followed; a lone "~" as the last
// character of the alphabet is taken for a cut marker and dropped. The result is
// never more than four times as long as Data, nor longer than MaxOutput (its
// first MaxOutput bytes).
AnsiString DecodeASCII85(std::string_view Data, size_t MaxOutput = SIZE_MAX);

// The encoded text of Data, in lines broken by CR LF after more than 70
// characters, ending in "~>".
AnsiString EncodeASCII85(std::string_view Data);

// The encoder behind EncodeASCII85: reads InStream from its start and writes the
// text to OutStream at its position.
void EncodeASCII85Stream(TStream& InStream, TStream& OutStream);

}  // namespace quorvane
