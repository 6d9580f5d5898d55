#include "objects/ZerazoPDFLibraryEncoding.h"

namespace quorvane {

namespace {
TPDFDocEncodingTable GPDFDocToUnicode{};
TTableFiller GZapfDingbatsFiller = nullptr;
}  // namespace

const TPDFDocEncodingTable& PDFDocToUnicode() { return GPDFDocToUnicode; }
void BuildPDFDocEncodingTable() {}
void SetZapfDingbatsTableFiller(TTableFiller Filler) { GZapfDingbatsFiller = Filler; }
WideString DecodeTextString(const AnsiString& S) { return WideString(); }
AnsiString EncodeTextString(const WideString& Value, bool ForceUnicode) { return AnsiString(); }
WideString WidenASCIIString(const AnsiString& S) { return WideString(); }
int32_t FindPDFDocCode(char16_t C) { return -1; }
AnsiString EncodePDFDocString(const WideString& Value) { return AnsiString(); }
AnsiString NarrowLatin1String(const WideString& Value) { return AnsiString(); }

}  // namespace quorvane
