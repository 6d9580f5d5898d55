// The nine exports on any bytes written to a file. The first byte chooses
// whether the file is read-only; the rest is the file. Beside the
// sanitizers' checks: every answer is a text, the path checks pass, a date
// has its form, and the file's bytes, size, mode and modification time are
// what they were after each call.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "library/Quorvane.h"

namespace {

using TQuery = const QuorvaneChar* (*)(const QuorvaneChar*);
constexpr TQuery kExports[] = {GetPDFTitle,    GetPDFSubject,  GetPDFAuthor,      GetPDFCreator,     GetPDFCreatedWith,
                               GetPDFKeywords, GetPDFVersion, GetPDFCreDateTime, GetPDFModDateTime};

// One file per process, in the temporary folder.
const std::string& FileName() {
  static const std::string name = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/qvfuzz-" + std::to_string(getpid()) + ".pdf";
  }();
  return name;
}

std::string ReadBack(const std::string& Name) {
  std::string bytes;
  if (FILE* f = std::fopen(Name.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

bool IsErrorCode(const std::u16string& Text) { return Text == u"9004" || Text == u"9005" || Text == u"9999"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  quorvane::fuzz::TInput in(Data, Size);
  const bool readOnly = in.Byte() & 1;
  const std::string_view content = in.Rest();
  const std::string& name = FileName();
  chmod(name.c_str(), 0644);
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
  const mode_t mode = readOnly ? 0444 : 0644;
  chmod(name.c_str(), mode);
  struct stat before;
  if (stat(name.c_str(), &before) != 0) return 0;

  const std::u16string path(name.begin(), name.end());
  for (TQuery query : kExports) {
    const QuorvaneChar* answer = query(reinterpret_cast<const QuorvaneChar*>(path.c_str()));
    quorvane::fuzz::Check(answer != nullptr);
    std::u16string text;
    for (size_t i = 0; answer[i]; ++i) text += static_cast<char16_t>(answer[i]);
    // A path that names an existing .pdf file passes the checks.
    quorvane::fuzz::Check(text != u"9001" && text != u"9002");
    // A date is empty or of 23 characters, of which the caller sees those
    // before a NUL the value may hold.
    if ((query == GetPDFCreDateTime || query == GetPDFModDateTime) && !IsErrorCode(text))
      quorvane::fuzz::Check(text.empty() || (text.size() <= 23 && text.starts_with(u"D:")));
    struct stat st;
    quorvane::fuzz::Check(stat(name.c_str(), &st) == 0 && (st.st_mode & 07777) == mode);
    quorvane::fuzz::Check(st.st_size == before.st_size && st.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                          st.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
  }
  quorvane::fuzz::Check(ReadBack(name) == content);
  return 0;
}
