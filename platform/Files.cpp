/*
 * Opens, reads, writes, seeks and queries files behind one handle type, and resolves names and
 * attributes, with a Windows branch using the wide API and a POSIX branch. On POSIX, UTF-16 names
 * are turned into UTF-8 paths, and an empty result counts as failure. The Windows share modes are
 * imitated with advisory flock locks. Reads and writes in both branches pass through MoveInChunks,
 * so a single call may move more than one system call can. Errors are left in GetLastError or
 * errno for PlatformLastErrorMessage to read.
 */
#include "platform/Files.h"

#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <glob.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvane {

// One call moves at most this many bytes (the 32-bit counts of ReadFile and
// WriteFile, and Linux's own cap on read and write).
static constexpr int64_t kMaxIoChunk = int64_t{1} << 30;

// Repeats Op(Offset, Chunk), which moves up to Chunk bytes at Offset and gives
// the count or -1, until Count bytes are moved or Op moves nothing. The count
// moved, -1 when the first call fails.
template <class TOp>
static int64_t MoveInChunks(int64_t Count, TOp Op) {
  // A 3 GiB read makes three 1 GiB calls. A failure after some bytes have moved returns the
  // partial count rather than -1, so the caller sees a short count. A zero count from Op, such as
  // end of file, ends the loop early.
  int64_t done = 0;
  while (done < Count) {
    const int64_t n = Op(done, std::min(Count - done, kMaxIoChunk));
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Backslash and colon separate paths on both systems. Forward slash is added only on POSIX.
bool IsPathSeparator(char16_t C) {
#ifdef _WIN32
  return C == u'\\' || C == u':';
#else
  return C == u'\\' || C == u':' || C == u'/';
#endif
}

#ifdef _WIN32

namespace {

// A NUL-terminated copy for the wide API.
std::wstring ApiName(std::u16string_view S) { return std::wstring(S.begin(), S.end()); }

HANDLE ToHandle(TFileHandle H) { return reinterpret_cast<HANDLE>(H); }

// Calls Fill with a buffer of Initial characters and again with the length it
// asks for when that was too small; empty when the call fails.
template <class F>
WideString CallWithBuffer(DWORD Initial, F Fill) {
  // When the buffer is too small, GetTempPathW and GetFullPathNameW return the size they need,
  // including the NUL. On success they return the length without it. On failure they return 0,
  // which gives an empty string. If the second call still reports a size no smaller than the
  // buffer, the result is empty.
  std::vector<wchar_t> buf(Initial);
  DWORD n = Fill(static_cast<DWORD>(buf.size()), buf.data());
  if (n > buf.size()) {
    buf.resize(n);
    n = Fill(static_cast<DWORD>(buf.size()), buf.data());
    if (n >= buf.size()) return {};
  }
  return WideString(buf.begin(), buf.begin() + n);
}

}  // namespace

TFileHandle PlatformOpenFile(std::u16string_view FileName, uint32_t Access, uint32_t Share, bool Create) {
  const DWORD access = ((Access & kFileAccessRead) ? GENERIC_READ : 0) | ((Access & kFileAccessWrite) ? GENERIC_WRITE : 0);
  const DWORD share = ((Share & kFileShareRead) ? FILE_SHARE_READ : 0) | ((Share & kFileShareWrite) ? FILE_SHARE_WRITE : 0);
  // CREATE_ALWAYS truncates an existing file. No delete sharing is granted.
  HANDLE h = CreateFileW(ApiName(FileName).c_str(), access, share, nullptr, Create ? CREATE_ALWAYS : OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? kInvalidFileHandle : reinterpret_cast<TFileHandle>(h);
}

void PlatformCloseFile(TFileHandle Handle) {
  if (Handle != kInvalidFileHandle) CloseHandle(ToHandle(Handle));
}

// The counts widen to int64_t before the conditional, so that a failure stays -1
// instead of becoming the DWORD 0xFFFFFFFF.
int64_t PlatformReadFile(TFileHandle Handle, void* Buffer, int64_t Count) {
  return MoveInChunks(Count, [&](int64_t At, int64_t Chunk) -> int64_t {
    DWORD got = 0;
    return ReadFile(ToHandle(Handle), static_cast<char*>(Buffer) + At, static_cast<DWORD>(Chunk), &got, nullptr)
               ? int64_t{got}
               : -1;
  });
}

int64_t PlatformWriteFile(TFileHandle Handle, const void* Buffer, int64_t Count) {
  return MoveInChunks(Count, [&](int64_t At, int64_t Chunk) -> int64_t {
    DWORD put = 0;
    return WriteFile(ToHandle(Handle), static_cast<const char*>(Buffer) + At, static_cast<DWORD>(Chunk), &put, nullptr)
               ? int64_t{put}
               : -1;
  });
}

int64_t PlatformSeekFile(TFileHandle Handle, int64_t Offset, TSeekOrigin Origin) {
  LARGE_INTEGER to, now;
  to.QuadPart = Offset;
  // Each origin maps onto the matching Windows move method. On failure -1 is returned, as lseek
  // does in the POSIX branch.
  const DWORD method = Origin == soBeginning ? FILE_BEGIN : Origin == soCurrent ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(ToHandle(Handle), to, &now, method)) return -1;
  return now.QuadPart;
}

int64_t PlatformFileSize(TFileHandle Handle) {
  LARGE_INTEGER size;
  return GetFileSizeEx(ToHandle(Handle), &size) ? size.QuadPart : -1;
}

bool PlatformSetEndOfFile(TFileHandle Handle) { return SetEndOfFile(ToHandle(Handle)) != 0; }

AnsiString PlatformLastErrorMessage() {
  const DWORD code = GetLastError();
  char text[512] = {0};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
  return "System Error. Code: " + std::to_string(code) + ".\r\n" + AnsiString(text, n);
}

TFileFindResult PlatformFindFirst(std::u16string_view FileName) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(ApiName(FileName).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return ffNone;
  // Only the first match is examined, and the search handle is closed at once.
  FindClose(h);
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? ffDirectory : ffFile;
}

bool PlatformDeleteFile(std::u16string_view FileName) { return DeleteFileW(ApiName(FileName).c_str()) != 0; }

WideString PlatformTempPath() {
  return CallWithBuffer(1024, [](DWORD Size, wchar_t* Buf) { return GetTempPathW(Size, Buf); });
}

WideString PlatformFullPath(std::u16string_view FileName) {
  const std::wstring name = ApiName(FileName);
  return CallWithBuffer(MAX_PATH, [&](DWORD Size, wchar_t* Buf) {
    return GetFullPathNameW(name.c_str(), Size, Buf, nullptr);
  });
}

uint32_t GetWideFileAttributes(std::u16string_view FileName) { return GetFileAttributesW(ApiName(FileName).c_str()); }

bool SetWideFileAttributes(std::u16string_view FileName, uint32_t Attributes) {
  if (Attributes == kInvalidFileAttributes) return false;
  return SetFileAttributesW(ApiName(FileName).c_str(), Attributes) != 0;
}

bool GetWideFileIdentity(std::u16string_view FileName, TFileIdentity& Identity) {
  // Access 0 with backup semantics allows directories to be opened without read rights. Full
  // sharing keeps the open from failing on a file that others hold.
  HANDLE h = CreateFileW(ApiName(FileName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return false;
  Identity.Volume = info.dwVolumeSerialNumber;
  // The 64-bit file index together with the volume serial identifies a file on its volume.
  Identity.Index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

void GetWideFileFacts(std::u16string_view FileName, bool& Identified, TFileIdentity& Identity, uint32_t& Attributes) {
  Identified = GetWideFileIdentity(FileName, Identity);
  Attributes = GetWideFileAttributes(FileName);
}

#else  // POSIX

namespace {

// U+20AC becomes E2 82 AC: 0xE0|2, 0x80|2, 0x80|0x2C.
void AppendUtf8(std::string& Out, uint32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// The UTF-8 path of a UTF-16 name; a lone surrogate becomes U+FFFD. A NUL ends
// the name for the system, as it does for the wide Windows calls.
std::string PathOf(std::u16string_view S) {
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    uint32_t c = S[i];
    // D83D DE00 joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is consumed.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (S[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// UTF-16 of a UTF-8 path; each byte of an invalid sequence becomes U+FFFD.
WideString WideOf(std::string_view S) {
  WideString out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    const auto b = static_cast<unsigned char>(S[i]);
    // len is 0 for a continuation byte or for F8 and above, which then fails as invalid.
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // The bounds check runs before any continuation byte is read, so a truncated sequence at the
    // end of the string never reads past it.
    bool ok = len > 0 && i + len <= S.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto t = static_cast<unsigned char>(S[i + k]);
      ok = (t & 0xC0) == 0x80;
      c = (c << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms, values above U+10FFFF and encoded surrogates are rejected. C0 80 decodes to
    // 0, below 0x80, so it yields one U+FFFD. Because only one byte is skipped, the lone 80 that
    // follows yields a second one.
    if (ok && (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += static_cast<size_t>(len);
  }
  return out;
}

int FdOf(TFileHandle H) { return static_cast<int>(H); }

bool StatPath(std::u16string_view FileName, struct stat& St) {
  const std::string path = PathOf(FileName);
  return !path.empty() && stat(path.c_str(), &St) == 0;
}

}  // namespace

// A create always opens for reading and writing, whatever Access says.
TFileHandle PlatformOpenFile(std::u16string_view FileName, uint32_t Access, uint32_t Share, bool Create) {
  const std::string path = PathOf(FileName);
  if (path.empty()) return kInvalidFileHandle;
  const bool read = Create || (Access & kFileAccessRead);
  const bool write = Create || (Access & kFileAccessWrite);
  if (!read && !write) return kInvalidFileHandle;
  // Non-blocking, so that opening a FIFO cannot hang the call.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  if (Create) flags |= O_CREAT;
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return kInvalidFileHandle;
  // close can change errno, so it is saved and restored, and PlatformLastErrorMessage still
  // reports why the open failed.
  auto refuse = [fd] {
    const int saved = errno;
    close(fd);
    errno = saved;
    return kInvalidFileHandle;
  };
  struct stat st;
  if (fstat(fd, &st) != 0) return refuse();
  if (!S_ISREG(st.st_mode)) {
    // Directories, devices, FIFOs and sockets are refused, so only regular files are opened.
    errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    return refuse();
  }
  // A writer, or a reader that does not share reading, takes an exclusive lock. A reader that
  // shares reading but not writing takes a shared lock. A reader sharing both takes none. flock is
  // advisory, so it only restrains other flock users. The lock lasts until the descriptor is
  // closed.
  int lock = 0;
  if (write || !(Share & kFileShareRead))
    lock = LOCK_EX;
  else if (!(Share & kFileShareWrite))
    lock = LOCK_SH;
  // The lock comes before the truncation, so a create never empties a file that
  // somebody holds.
  if (lock != 0 && flock(fd, lock | LOCK_NB) != 0) return refuse();
  // O_NONBLOCK stays: it changes nothing for a regular file.
  if (Create && ftruncate(fd, 0) != 0) return refuse();
  return fd;
}

void PlatformCloseFile(TFileHandle Handle) {
  if (Handle != kInvalidFileHandle) close(FdOf(Handle));
}

// A read or write that a signal interrupted is repeated.
template <class TCall>
int64_t Uninterrupted(TCall Call) {
  ssize_t n;
  // Only EINTR is retried. Any other error passes -1 back to MoveInChunks.
  do n = Call();
  while (n < 0 && errno == EINTR);
  return n;
}

int64_t PlatformReadFile(TFileHandle Handle, void* Buffer, int64_t Count) {
  return MoveInChunks(Count, [&](int64_t At, int64_t Chunk) {
    // At end of file read returns 0, which stops MoveInChunks with a short count.
    return Uninterrupted([&] { return read(FdOf(Handle), static_cast<char*>(Buffer) + At, static_cast<size_t>(Chunk)); });
  });
}

int64_t PlatformWriteFile(TFileHandle Handle, const void* Buffer, int64_t Count) {
  return MoveInChunks(Count, [&](int64_t At, int64_t Chunk) {
    return Uninterrupted(
        [&] { return write(FdOf(Handle), static_cast<const char*>(Buffer) + At, static_cast<size_t>(Chunk)); });
  });
}

int64_t PlatformSeekFile(TFileHandle Handle, int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  return lseek(FdOf(Handle), static_cast<off_t>(Offset), whence);
}

int64_t PlatformFileSize(TFileHandle Handle) {
  struct stat st;
  return fstat(FdOf(Handle), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool PlatformSetEndOfFile(TFileHandle Handle) {
  const off_t pos = lseek(FdOf(Handle), 0, SEEK_CUR);
  // The file is cut at the current position, as SetEndOfFile does on Windows.
  return pos >= 0 && ftruncate(FdOf(Handle), pos) == 0;
}

AnsiString PlatformLastErrorMessage() {
  // errno is read at the time of the call, so this must be called before anything else changes it.
  const int code = errno;
  return "System Error. Code: " + std::to_string(code) + ".\r\n" + std::strerror(code);
}

TFileFindResult PlatformFindFirst(std::u16string_view FileName) {
  const std::string path = PathOf(FileName);
  if (path.empty()) return ffNone;
  struct stat st;
  // A name without wildcards is checked directly with stat.
  if (path.find_first_of("*?") == std::string::npos)
    return stat(path.c_str(), &st) != 0 ? ffNone : S_ISDIR(st.st_mode) ? ffDirectory : ffFile;
  // Only "*" and "?" are wildcards, as for FindFirstFileW: escape what else
  // glob would read as a pattern.
  std::string pattern;
  for (char c : path) {
    // "a[1]*.txt" becomes "a\[1\]*.txt". As is the glob default, a leading dot in a name is not
    // matched by a wildcard.
    if (c == '[' || c == ']' || c == '\\') pattern += '\\';
    pattern += c;
  }
  glob_t g{};
  TFileFindResult result = ffNone;
  // With flags 0 glob sorts its matches, so the first name in sorted order decides between file
  // and directory.
  if (glob(pattern.c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0 && stat(g.gl_pathv[0], &st) == 0)
    result = S_ISDIR(st.st_mode) ? ffDirectory : ffFile;
  globfree(&g);
  return result;
}

bool PlatformDeleteFile(std::u16string_view FileName) {
  const std::string path = PathOf(FileName);
  return !path.empty() && unlink(path.c_str()) == 0;
}

WideString PlatformTempPath() {
  const char* dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. No trailing separator is added.
  return WideOf(dir && *dir ? dir : "/tmp");
}

WideString PlatformFullPath(std::u16string_view FileName) {
  std::string path = PathOf(FileName);
  if (path.empty()) return {};
  if (path[0] != '/') {
    std::vector<char> cwd(4096);
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles until the path
    // fits. Any other error gives an empty result.
    while (!getcwd(cwd.data(), cwd.size())) {
      if (errno != ERANGE) return {};
      cwd.resize(cwd.size() * 2);
    }
    // Only forward slashes split the path below.
    path = std::string(cwd.data()) + "/" + path;
  }
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    // ".." above the root is dropped, so the path stays at "/".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string full;
  for (const auto& part : parts) {
    full += '/';
    full += part;
  }
  // With a current directory of /home/u, "a/./b/../c/" becomes "/home/u/a/c/". The trailing slash
  // is kept, and a path that reduces to nothing becomes "/". The result is lexical only, and
  // symbolic links are not resolved.
  if (full.empty() || path.back() == '/') full += '/';
  return WideOf(full);
}

namespace {

uint32_t AttributesOf(const struct stat& St) {
  // Only the file type and the owner write bit are mapped. Group and other bits are ignored.
  uint32_t attributes = S_ISDIR(St.st_mode) ? kFileAttributeDirectory
                        : S_ISREG(St.st_mode) ? kFileAttributeArchive
                                              : kFileAttributeNormal;
  if (!(St.st_mode & S_IWUSR)) attributes |= kFileAttributeReadOnly;
  return attributes;
}

}  // namespace

uint32_t GetWideFileAttributes(std::u16string_view FileName) {
  struct stat st;
  return StatPath(FileName, st) ? AttributesOf(st) : kInvalidFileAttributes;
}

bool SetWideFileAttributes(std::u16string_view FileName, uint32_t Attributes) {
  struct stat st;
  if (Attributes == kInvalidFileAttributes || !StatPath(FileName, st)) return false;
  // Only the owner write bit changes, and the rest of Attributes is ignored. Mode 0644 set to
  // read-only becomes 0444. If the mode already matches, chmod is skipped and the call succeeds.
  const mode_t mode = st.st_mode & 07777;
  const mode_t wanted = (Attributes & kFileAttributeReadOnly) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
  return wanted == mode || chmod(PathOf(FileName).c_str(), wanted) == 0;
}


void GetWideFileFacts(std::u16string_view FileName, bool& Identified, TFileIdentity& Identity, uint32_t& Attributes) {
  struct stat st;
  // A single stat supplies the identity and the attributes, so both describe the same file even if
  // the path changes in between.
  Identified = StatPath(FileName, st);
  Attributes = Identified ? AttributesOf(st) : kInvalidFileAttributes;
  if (!Identified) return;
  Identity.Volume = static_cast<uint64_t>(st.st_dev);
  Identity.Index = static_cast<uint64_t>(st.st_ino);
}

bool GetWideFileIdentity(std::u16string_view FileName, TFileIdentity& Identity) {
  struct stat st;
  if (!StatPath(FileName, st)) return false;
  // Device and inode numbers together identify the file, as the volume serial and file index do on
  // Windows.
  Identity.Volume = static_cast<uint64_t>(st.st_dev);
  Identity.Index = static_cast<uint64_t>(st.st_ino);
  return true;
}

#endif

}  // namespace quorvane
