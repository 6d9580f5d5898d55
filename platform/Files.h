// The operating system's file interface behind UTF-16 path names. Windows calls
// the wide Win32 functions; POSIX converts the path to UTF-8 and keeps the
// sharing of an open file with flock:
//   - a handle that may write takes an exclusive lock;
//   - a reading handle that lets nobody else in takes an exclusive lock, one
//     that lets others only read takes a shared lock, and one that lets others
//     write takes none.
// So while the engine reads with "others may read", a writer that opens through
// this layer is refused, and so is a create of the same file.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

using NativeInt = intptr_t;
using TFileHandle = NativeInt;
// INVALID_HANDLE_VALUE on Windows, the failed descriptor on POSIX.
constexpr TFileHandle kInvalidFileHandle = -1;

// Access and sharing asked for when a file is opened.
constexpr uint32_t kFileAccessRead = 1;
constexpr uint32_t kFileAccessWrite = 2;
constexpr uint32_t kFileShareRead = 1;   // others may read meanwhile
constexpr uint32_t kFileShareWrite = 2;  // others may write meanwhile

// Opens an existing file, or (Create) creates it or truncates it to zero length.
// Only regular files open on POSIX. The invalid handle when refused.
TFileHandle PlatformOpenFile(std::u16string_view FileName, uint32_t Access, uint32_t Share, bool Create);
void PlatformCloseFile(TFileHandle Handle);
// Bytes moved, -1 on failure.
int64_t PlatformReadFile(TFileHandle Handle, void* Buffer, int64_t Count);
int64_t PlatformWriteFile(TFileHandle Handle, const void* Buffer, int64_t Count);
// The new position, -1 when refused.
int64_t PlatformSeekFile(TFileHandle Handle, int64_t Offset, TSeekOrigin Origin);
// The size of the open file, -1 when refused.
int64_t PlatformFileSize(TFileHandle Handle);
// Ends the file at the current position.
bool PlatformSetEndOfFile(TFileHandle Handle);
// The text of the last operating-system error, as the platform's OS error gives it.
AnsiString PlatformLastErrorMessage();

enum TFileFindResult { ffNone, ffFile, ffDirectory };
// What a search for FileName finds first (FindFirstFileW; POSIX: glob for a name
// with "*" or "?", links followed).
TFileFindResult PlatformFindFirst(std::u16string_view FileName);
bool PlatformDeleteFile(std::u16string_view FileName);
// The temporary-files folder as the platform gives it (Windows: GetTempPathW;
// POSIX: TMPDIR, else /tmp); empty when the call fails.
WideString PlatformTempPath();
// The absolute, normalised form of FileName (GetFullPathNameW; POSIX: against
// the working directory, "." and ".." resolved, links not); empty on failure.
WideString PlatformFullPath(std::u16string_view FileName);

// The path separator of the platform and whether a character separates path
// parts ("\" and ":", and on POSIX also "/").
#ifdef _WIN32
constexpr char16_t kPathDelimiter = u'\\';
#else
constexpr char16_t kPathDelimiter = u'/';
#endif
bool IsPathSeparator(char16_t C);

// File attributes with the Windows values. On POSIX read-only means "no owner
// write permission", archive is reported for every regular file, and setting
// the attributes only adds or removes the owner write permission, so writing back
// attributes read earlier gives back the mode.
constexpr uint32_t kFileAttributeReadOnly = 0x1;
constexpr uint32_t kFileAttributeDirectory = 0x10;
constexpr uint32_t kFileAttributeArchive = 0x20;
constexpr uint32_t kFileAttributeNormal = 0x80;
constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;
// kInvalidFileAttributes when the file cannot be read.
uint32_t GetWideFileAttributes(std::u16string_view FileName);
// False when refused; kInvalidFileAttributes is always refused.
bool SetWideFileAttributes(std::u16string_view FileName, uint32_t Attributes);

// Which file a path names: the volume and the file's number on it, so that two
// paths to one file (links, relative and absolute forms, other letter case on
// Windows) compare equal. Windows asks the file (GetFileInformationByHandle,
// opened with no access and every sharing, so nobody is disturbed); POSIX
// stats it, following links. False when the file cannot be reached.
struct TFileIdentity {
  uint64_t Volume = 0;
  uint64_t Index = 0;

  friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};
bool GetWideFileIdentity(std::u16string_view FileName, TFileIdentity& Identity);
// The identity and the attributes at once (one look at the file on POSIX):
// Identified tells whether the identity could be read, Attributes is
// kInvalidFileAttributes when they could not.
void GetWideFileFacts(std::u16string_view FileName, bool& Identified, TFileIdentity& Identity, uint32_t& Attributes);

}  // namespace quorvane
