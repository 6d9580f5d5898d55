// PDF text strings: UTF-16BE after FE FF, UTF-16LE after FF FE, UTF-8 after
// EF BB BF (ISO 32000-2), otherwise PDFDocEncoding (ISO 32000-1, annex D),
// and the PDFDocEncoding helpers.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Base.h"

namespace quorvane {

using TPDFDocEncodingTable = std::array<char16_t, 256>;

// The PDFDocEncoding-to-Unicode table, indexed by a PDFDocEncoding byte. It is
// built once when the library is loaded and is read-only afterwards.
const TPDFDocEncodingTable& PDFDocToUnicode();

// Fills the PDFDocEncoding table, then runs the filler installed with
// SetZapfDingbatsTableFiller (if any) for the ZapfDingbats table.
void BuildPDFDocEncodingTable();

// Hook for the font constants unit: it installs the routine that writes its
// ZapfDingbats-to-Unicode values and then calls BuildPDFDocEncodingTable from
// its own start-up code. Returns the filler installed before.
using TTableFiller = void (*)();
TTableFiller SetZapfDingbatsTableFiller(TTableFiller Filler);

// Decodes a PDF text string to UTF-16 (machine order); never fails.
WideString DecodeTextString(const AnsiString& S);
// PDFDocEncoding when every unit has a code there and ForceUnicode is false,
// otherwise FE FF followed by UTF-16BE.
AnsiString EncodeTextString(const WideString& Value, bool ForceUnicode);
// Bytes 0 to 126 keep their value; 127 to 255 become U+FFFD.
WideString WidenASCIIString(const AnsiString& S);
// The PDFDocEncoding byte for C, or -1.
int32_t FindPDFDocCode(char16_t C);
// One byte per unit; "?" for a unit without a PDFDocEncoding code.
AnsiString EncodePDFDocString(const WideString& Value);
// Units below 256 become bytes; every other unit is left out.
AnsiString NarrowLatin1String(const WideString& Value);

}  // namespace quorvane
