// The nine exports. Each checks the path, loads the file with an engine of its
// own, reads one value and frees the engine again; the file's attributes are
// archive only for the time of the load. Nothing but the returned pointer
// leaves a call: every exception becomes the text "9999".
//
// The working state of a call (engine, saved attributes, load result, error
// code) lives on the call's stack, the value text in the calling thread's slot
// (ResultTexts.h) and the attribute bookkeeping in a registry shared by calls
// on the same file (ArchiveOnly.h), so threads may call at once.
#include "library/Quorvane.h"

#include <memory>
#include <new>

#include "document/ZerazoPDFLibrary1115.h"
#include "library/ArchiveOnly.h"
#include "library/ResultTexts.h"
#include "objects/ExtraFiles.h"

#ifdef QUORVANE_PROBE
#include "library/QuorvaneProbe.h"
#endif

namespace quorvane {

namespace {

// The error-code texts; constants of the library.
constexpr QuorvaneChar kTextNoSuchFile[] = {'9', '0', '0', '1', 0};
constexpr QuorvaneChar kTextNotPdfName[] = {'9', '0', '0', '2', 0};
constexpr QuorvaneChar kTextNotLoaded[] = {'9', '0', '0', '4', 0};
constexpr QuorvaneChar kTextEncrypted[] = {'9', '0', '0', '5', 0};
constexpr QuorvaneChar kTextUnexpected[] = {'9', '9', '9', '9', 0};

// The information keys of the engine.
constexpr Integer kKeyVersion = 0;
constexpr Integer kKeyAuthor = 1;
constexpr Integer kKeyTitle = 2;
constexpr Integer kKeySubject = 3;
constexpr Integer kKeyKeywords = 4;
constexpr Integer kKeyCreator = 5;
constexpr Integer kKeyProducer = 6;
constexpr Integer kKeyCreationDate = 7;
constexpr Integer kKeyModDate = 8;

// Whether the existence test and the attributes use the path trimmed of
// control characters and blanks, or the path as given.
enum TCheckPath { cpAsGiven, cpTrimmed };

WideString FromCaller(const QuorvaneChar* Text) {
  WideString Result;
  if (!Text) return Result;
  size_t N = 0;
  while (Text[N]) ++N;
  Result.resize(N);
  for (size_t I = 0; I < N; ++I) Result[I] = static_cast<char16_t>(Text[I]);
  return Result;
}

const QuorvaneChar* ToCaller(const char16_t* Text) {
  // Windows: wchar_t and char16_t are both UTF-16 units of 16 bits.
  return reinterpret_cast<const QuorvaneChar*>(Text);
}

WideString TrimControls(const WideString& S) {
  size_t First = 0, Last = S.size();
  while (First < Last && S[First] <= u' ') ++First;
  while (Last > First && S[Last - 1] <= u' ') --Last;
  return S.substr(First, Last - First);
}

// ".PDF" anywhere in the path with the letters a to z upper-cased.
bool HasPdfMark(WideString Path) {
  for (char16_t& C : Path)
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - u'a' + u'A');
  return Path.find(u".PDF") != WideString::npos;
}

// Create the engine, load, read one value; the engine goes when this returns,
// also when something raises.
const QuorvaneChar* ReadWithEngine(const WideString& Path, const WideString& CheckPath, Integer Key) {
  auto Engine = std::make_unique<TZerazoPDFLibrary1115>();
#ifdef QUORVANE_PROBE
  const QuorvaneChar* Injected = nullptr;
  switch (RunQuorvaneProbe(ToCaller(CheckPath.c_str()), &Injected)) {
    case kProbeRaiseOutOfMemory: throw std::bad_alloc();
    case kProbeRaiseError: throw Exception("raised by the probe");
    case kProbeValue: return ToCaller(StoreResultText(FromCaller(Injected)));
    default: break;
  }
#else
  (void)CheckPath;
#endif
  if (Engine->LoadFromFile(Path, WideString()) < 1)
    return Engine->LastErrorCode() == kErrorWrongPassword ? kTextEncrypted : kTextNotLoaded;
  return ToCaller(StoreResultText(Engine->GetInformation(Key)));
}

const QuorvaneChar* Query(const QuorvaneChar* FileName, Integer Key, TCheckPath Check) noexcept {
  try {
    const WideString Path = FromCaller(FileName);
    const WideString CheckPath = Check == cpTrimmed ? TrimControls(Path) : Path;
    if (!WideFileExists(CheckPath)) return kTextNoSuchFile;
    if (!HasPdfMark(Path)) return kTextNotPdfName;
    const TArchiveOnlyScope Attributes(CheckPath);
    return ReadWithEngine(Path, CheckPath, Key);
  } catch (...) {
    return kTextUnexpected;
  }
}

}  // namespace

}  // namespace quorvane

using quorvane::Query;

extern "C" {

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFTitle(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyTitle, quorvane::cpAsGiven);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFSubject(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeySubject, quorvane::cpAsGiven);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFAuthor(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyAuthor, quorvane::cpTrimmed);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFCreator(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyCreator, quorvane::cpTrimmed);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFCreatedWith(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyProducer, quorvane::cpTrimmed);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFKeywords(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyKeywords, quorvane::cpTrimmed);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFVersion(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyVersion, quorvane::cpTrimmed);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFCreDateTime(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyCreationDate, quorvane::cpTrimmed);
}

QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFModDateTime(const QuorvaneChar* FileName) {
  return Query(FileName, quorvane::kKeyModDate, quorvane::cpTrimmed);
}

}  // extern "C"
