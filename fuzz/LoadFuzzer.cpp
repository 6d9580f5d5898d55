// The whole load through the engine: any bytes as a file, the empty
// password, then every information key. Beside the sanitizers' checks: a
// failed load reports 401 or 404, a date is empty or of the 23-character
// form, the version is digits and dots, and the load's charges stay within
// twice its read budget and the file (what the last charges before each
// check may pass it by).
#include "document/ZerazoPDFLibrary1115.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "fuzz/FuzzInput.h"
#include "objects/ExtraFiles.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TStringViewStream stream(std::string_view(reinterpret_cast<const char*>(Data), Size));
  TZerazoPDFLibrary1115 engine;
  if (engine.LoadFromStream(stream, WideString()) != 1) {
    const Integer code = engine.LastErrorCode();
    fuzz::Check(code == kErrorLoadFailed || code == kErrorWrongPassword);
    return 0;
  }
  for (Integer key = 0; key <= 8; ++key) {
    WideString value;
    try {
      value = engine.GetInformation(key);
    } catch (const Exception&) {
      // The exports answer "9999".
      continue;
    }
    if (key == 0)
      for (char16_t c : value) fuzz::Check((c >= u'0' && c <= u'9') || c == u'.');
    if (key >= 7) fuzz::Check(value.empty() || value.size() == 23);
  }
  const TPDFReadBudget full = ReadBudgetFor(static_cast<int64_t>(Size));
  const TPDFReadBudget& left = engine.SelectedDocument()->Budget();
  const auto size = static_cast<int64_t>(Size);
  fuzz::Check(full.Objects - left.Objects <= 2 * full.Objects + size);
  fuzz::Check(left.Decoded >= 0);
  return 0;
}
