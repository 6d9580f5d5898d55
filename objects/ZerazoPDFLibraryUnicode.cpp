#include "objects/ZerazoPDFLibraryUnicode.h"

namespace quorvane {

bool TranscodeUTF16(const WideString& Source, WideString& Dest, uint8_t SourceForm,
                    uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode) {
  Dest.clear();
  return false;
}

bool TranscodeUTF8ToUTF16(const AnsiString& Source, WideString& Dest, uint8_t SourceForm,
                          uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode) {
  Dest.clear();
  return false;
}

bool TranscodeUTF16ToUTF8(const WideString& Source, AnsiString& Dest, uint8_t SourceForm,
                          uint8_t TargetForm, uint8_t BOMMode, uint8_t ErrorMode) {
  Dest.clear();
  return false;
}

}  // namespace quorvane
