// qvinfo: loads the Quorvane library at run time, as a late-binding caller
// does, and prints the answers of its nine exports for each file given.
//
// Output, UTF-8, the same bytes on every platform:
//   == <path>
//   GetPDFTitle: <answer>
//   ... one line for each export, in the order of their ordinals (12 down to 4)
// Characters below U+0020, U+007F and "\" are written as \xHH, and a lone
// surrogate as \uHHHH, so that every answer stays on its line.
//
// Usage: qvinfo [--library FILE] FILE...
// Exit status 0, or 2 when the library or one of its exports is missing.
#include <cstdio>
#include <string>
#include <vector>

#include "library/QuorvaneLoader.h"

#include "objects/ZerazoPDFLibraryUnicode.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using quorvane::kQuorvaneExports;
using quorvane::TQuorvaneLibrary;

namespace {

// One line's worth of text: the escapes above, then UTF-8.
std::string Printable(const QuorvaneChar* S) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string Escaped;
  for (size_t I = 0; S[I]; ++I) {
    const char16_t C = static_cast<char16_t>(S[I]);
    const bool High = C >= 0xD800 && C <= 0xDBFF, Low = C >= 0xDC00 && C <= 0xDFFF;
    const char16_t Next = static_cast<char16_t>(S[I + 1]);
    if (C < 0x20 || C == 0x7F || C == '\\') {
      Escaped += {u'\\', u'x', char16_t(kHex[C >> 4]), char16_t(kHex[C & 15])};
    } else if (High && Next >= 0xDC00 && Next <= 0xDFFF) {
      Escaped += {C, Next};
      ++I;
    } else if (High || Low) {
      Escaped += {u'\\', u'u'};
      for (int Shift = 12; Shift >= 0; Shift -= 4) Escaped += char16_t(kHex[(C >> Shift) & 15]);
    } else {
      Escaped += C;
    }
  }
  std::string Out;
  quorvane::TranscodeUTF16ToUTF8(Escaped, Out, quorvane::ufUTF16, quorvane::ufUTF8, quorvane::bmConvert,
                                 quorvane::emReplace);
  return Out;
}

void Print(const std::string& Line) {
  std::fwrite(Line.data(), 1, Line.size(), stdout);
  std::fputc('\n', stdout);
}

using QString = std::basic_string<QuorvaneChar>;

int Run(const std::vector<QString>& Args) {
  const QString LibraryOption = {'-', '-', 'l', 'i', 'b', 'r', 'a', 'r', 'y'};
  QString LibraryFile;
  std::vector<QString> Files;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == LibraryOption && I + 1 < Args.size()) LibraryFile = Args[++I];
    else Files.push_back(Args[I]);
  }
  if (Files.empty()) {
    std::fprintf(stderr, "usage: qvinfo [--library FILE] FILE...\n");
    return 2;
  }
  TQuorvaneLibrary Lib;
#ifdef _WIN32
  const bool Loaded = Lib.Load(LibraryFile.empty() ? std::wstring(quorvane::kQuorvaneFileName) : LibraryFile);
#else
  std::string Name = quorvane::kQuorvaneFileName;
  if (!LibraryFile.empty())
    quorvane::TranscodeUTF16ToUTF8(LibraryFile, Name, quorvane::ufUTF16, quorvane::ufUTF8, quorvane::bmConvert,
                                   quorvane::emReplace);
  const bool Loaded = Lib.Load(Name);
#endif
  if (!Loaded) {
    std::fprintf(stderr, "qvinfo: %s\n", Lib.Error().c_str());
    return 2;
  }
  for (const QString& File : Files) {
    Print("== " + Printable(File.c_str()));
    for (size_t E = 0; E < kQuorvaneExports.size(); ++E)
      Print(std::string(kQuorvaneExports[E]) + ": " + Printable(Lib.Call(E, File.c_str())));
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  // Bytes as they are: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  return Run(std::vector<QString>(argv + 1, argv + argc));
}
#else
int main(int argc, char** argv) {
  std::vector<QString> Args(static_cast<size_t>(argc > 1 ? argc - 1 : 0));
  for (int I = 1; I < argc; ++I)
    quorvane::TranscodeUTF8ToUTF16(argv[I], Args[static_cast<size_t>(I - 1)], quorvane::ufUTF8, quorvane::ufUTF16,
                                   quorvane::bmConvert, quorvane::emReplace);
  return Run(Args);
}
#endif
