#include "platform/Fonts.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "platform/Locale.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include "objects/ExtraStrings.h"
#endif

namespace quorvane {

namespace {

AnsiString FaceNameToAnsi(std::u16string_view Face) {
  return WideToAnsi(Face.substr(0, std::min(Face.size(), kFaceNameMaxLength)));
}

}  // namespace

#ifdef _WIN32

namespace {

struct TEnumContext {
  const std::function<void(std::string_view)>* Callback;
  std::exception_ptr Failure;
};

int CALLBACK FontFamilyProc(const LOGFONTW* Font, const TEXTMETRICW*, DWORD, LPARAM Param) {
  auto* Context = reinterpret_cast<TEnumContext*>(Param);
  // No exception may cross the system's frames: keep it and stop.
  try {
    const auto* Face = reinterpret_cast<const char16_t*>(Font->lfFaceName);
    size_t Length = 0;
    while (Length < LF_FACESIZE && Face[Length] != 0) ++Length;
    (*Context->Callback)(FaceNameToAnsi(std::u16string_view(Face, Length)));
    return 1;
  } catch (...) {
    Context->Failure = std::current_exception();
    return 0;
  }
}

}  // namespace

void EnumerateFontFamilies(Integer Charset, const std::function<void(std::string_view)>& Callback) {
  HDC DC = GetDC(nullptr);
  if (DC == nullptr) return;
  struct TReleaseDC {
    HDC DC;
    ~TReleaseDC() { ReleaseDC(nullptr, DC); }
  } Guard{DC};
  LOGFONTW Font{};
  Font.lfCharSet = static_cast<BYTE>(Charset);
  TEnumContext Context{&Callback, nullptr};
  EnumFontFamiliesExW(DC, &Font, reinterpret_cast<FONTENUMPROCW>(&FontFamilyProc),
                      reinterpret_cast<LPARAM>(&Context), 0);
  if (Context.Failure) std::rethrow_exception(Context.Failure);
}

#else

namespace {

// The fontconfig calls, bound at first use. The library is loaded once and
// kept: the handle lives as long as the process.
struct TFontconfig {
  bool Loaded = false;
  decltype(&FcPatternCreate) PatternCreate = nullptr;
  decltype(&FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&FcPatternAddBool) PatternAddBool = nullptr;
  decltype(&FcPatternAddLangSet) PatternAddLangSet = nullptr;
  decltype(&FcPatternGetString) PatternGetString = nullptr;
  decltype(&FcLangSetCreate) LangSetCreate = nullptr;
  decltype(&FcLangSetAdd) LangSetAdd = nullptr;
  decltype(&FcLangSetDestroy) LangSetDestroy = nullptr;
  decltype(&FcObjectSetCreate) ObjectSetCreate = nullptr;
  decltype(&FcObjectSetAdd) ObjectSetAdd = nullptr;
  decltype(&FcObjectSetDestroy) ObjectSetDestroy = nullptr;
  decltype(&FcFontList) FontList = nullptr;
  decltype(&FcFontSetDestroy) FontSetDestroy = nullptr;
};

template <class F>
bool Bind(void* Handle, const char* Name, F& Fn) {
  Fn = reinterpret_cast<F>(dlsym(Handle, Name));
  return Fn != nullptr;
}

TFontconfig LoadFontconfig() {
  TFontconfig F;
  void* H = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (H == nullptr) return F;
  F.Loaded = Bind(H, "FcPatternCreate", F.PatternCreate) && Bind(H, "FcPatternDestroy", F.PatternDestroy) &&
             Bind(H, "FcPatternAddBool", F.PatternAddBool) &&
             Bind(H, "FcPatternAddLangSet", F.PatternAddLangSet) &&
             Bind(H, "FcPatternGetString", F.PatternGetString) && Bind(H, "FcLangSetCreate", F.LangSetCreate) &&
             Bind(H, "FcLangSetAdd", F.LangSetAdd) && Bind(H, "FcLangSetDestroy", F.LangSetDestroy) &&
             Bind(H, "FcObjectSetCreate", F.ObjectSetCreate) && Bind(H, "FcObjectSetAdd", F.ObjectSetAdd) &&
             Bind(H, "FcObjectSetDestroy", F.ObjectSetDestroy) && Bind(H, "FcFontList", F.FontList) &&
             Bind(H, "FcFontSetDestroy", F.FontSetDestroy);
  if (!F.Loaded) dlclose(H);
  return F;
}

const TFontconfig& Fontconfig() {
  static const TFontconfig F = LoadFontconfig();
  return F;
}

// A Windows character set stands for the fonts that cover one language written
// in it (fontconfig's own coverage test); symbol fonts are those fontconfig
// flags as such.
struct TCharsetLanguage {
  Integer Charset;
  const char* Language;
};
constexpr TCharsetLanguage kCharsetLanguages[] = {
    {0, "fr"},       // ANSI: Western European, with the accents and ligatures of code page 1252
    {128, "ja"},     // Shift JIS
    {129, "ko"},     // Hangul
    {130, "ko"},     // Johab
    {134, "zh-cn"},  // GB 2312
    {136, "zh-tw"},  // Big5
    {161, "el"},     // Greek
    {162, "tr"},     // Turkish
    {163, "vi"},     // Vietnamese
    {177, "he"},     // Hebrew
    {178, "ar"},     // Arabic
    {186, "lt"},     // Baltic
    {204, "ru"},     // Cyrillic
    {222, "th"},     // Thai
    {238, "pl"},     // Central European
};

// Fills Pattern for Charset; false for a character set that stands for no font.
bool SelectCharset(const TFontconfig& F, FcPattern* Pattern, Integer Charset) {
  if (Charset == kDefaultCharset) return true;
  if (Charset == kSymbolCharset) return F.PatternAddBool(Pattern, FC_SYMBOL, FcTrue) != 0;
  for (const TCharsetLanguage& C : kCharsetLanguages) {
    if (C.Charset != Charset) continue;
    FcLangSet* Languages = F.LangSetCreate();
    if (Languages == nullptr) return false;
    const bool Added = F.LangSetAdd(Languages, reinterpret_cast<const FcChar8*>(C.Language)) &&
                       F.PatternAddLangSet(Pattern, FC_LANG, Languages);
    F.LangSetDestroy(Languages);  // the pattern holds its own copy
    return Added;
  }
  return false;
}

std::vector<AnsiString> ListFamilies(Integer Charset) {
  std::vector<AnsiString> Names;
  const TFontconfig& F = Fontconfig();
  if (!F.Loaded) return Names;
  const auto Release = [](auto Destroy) {
    return [Destroy](auto* P) {
      if (P != nullptr) Destroy(P);
    };
  };
  std::unique_ptr<FcPattern, std::function<void(FcPattern*)>> Pattern(F.PatternCreate(),
                                                                      Release(F.PatternDestroy));
  std::unique_ptr<FcObjectSet, std::function<void(FcObjectSet*)>> Objects(F.ObjectSetCreate(),
                                                                          Release(F.ObjectSetDestroy));
  if (!Pattern || !Objects || !F.ObjectSetAdd(Objects.get(), FC_FAMILY) ||
      !SelectCharset(F, Pattern.get(), Charset))
    return Names;
  std::unique_ptr<FcFontSet, std::function<void(FcFontSet*)>> Fonts(
      F.FontList(nullptr, Pattern.get(), Objects.get()), Release(F.FontSetDestroy));
  if (!Fonts) return Names;
  for (int I = 0; I < Fonts->nfont; ++I) {
    FcChar8* Family = nullptr;
    // The first family name is the font's principal (mostly English) one.
    if (F.PatternGetString(Fonts->fonts[I], FC_FAMILY, 0, &Family) == FcResultMatch && Family != nullptr)
      Names.push_back(FaceNameToAnsi(UTF8ToWide(reinterpret_cast<const char*>(Family))));
  }
  return Names;
}

}  // namespace

void EnumerateFontFamilies(Integer Charset, const std::function<void(std::string_view)>& Callback) {
  std::vector<AnsiString> Names = ListFamilies(Charset);
  // fontconfig lists one pattern per distinct set of names, in no set order.
  // GDI reports the faces of one family one after the other; sorting with
  // ASCII case folded gives the same shape, so the caller's test against the
  // last name (case ignored) drops every repeat.
  const auto Folded = [](unsigned char C) { return C >= 'A' && C <= 'Z' ? C + 32 : int(C); };
  std::sort(Names.begin(), Names.end(), [&](const AnsiString& A, const AnsiString& B) {
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                        [&](char X, char Y) { return Folded(X) < Folded(Y); });
  });
  for (const AnsiString& Name : Names) Callback(Name);
}

#endif

}  // namespace quorvane
