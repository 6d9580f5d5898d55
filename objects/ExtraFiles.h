// The byte stream over a file named by a UTF-16 path, and the file helpers
// around it: opening by a mode word, existence tests, deletion, the temporary
// folder, full paths, the name parts of a path and inserting bytes into a stream.
//
// The mode word: $FF00 and above creates (or truncates) the file with read and
// write access and no sharing. Below it the file must exist; the access part is
// Mode and 3 (0 read, 1 write, 2 both, 3 invalid), the sharing part (Mode and
// $F0) shr 4 (0 and 1 none, 2 others may read, 3 others may write, 4 both, 5 to
// 15 invalid); other bits are ignored. Mode $20 reads while others may only read.
#pragma once

#include <memory>
#include <string_view>

#include "platform/Base.h"
#include "platform/Files.h"

namespace quorvane {

constexpr Word kFileModeCreate = 0xFF00;
constexpr Word kFileModeReadShareRead = 0x20;

class TRividADAWideFileStream : public TStream {
public:
  // Opens (Mode below $FF00) or creates the file; raises EFCreateError "Error"
  // when that fails. Rights is not used.
  TRividADAWideFileStream(std::u16string_view FileName, Word Mode);
  TRividADAWideFileStream(std::u16string_view FileName, Word Mode, Cardinal Rights);
  ~TRividADAWideFileStream() override;

  // The number of bytes moved; 0 at the end of the file and on failure.
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // The new position, -1 when the system refuses.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // The file's size from the system, without moving the position.
  int64_t Size() override;
  // Makes the file NewSize bytes long and leaves the position at NewSize;
  // raises EOSError on failure.
  void SetSize(int64_t NewSize) override;

  TFileHandle Handle() const { return FHandle; }

private:
  TFileHandle FHandle = kInvalidFileHandle;
};

// The stream of the two-argument constructor; raises EFCreateError.
std::unique_ptr<TRividADAWideFileStream> OpenWideFileStream(std::u16string_view FileName, Word Mode);

// The invalid handle when either part of the mode is invalid or the system refuses.
TFileHandle OpenWideFileHandle(std::u16string_view FileName, Word Mode);
TFileHandle CreateWideFileHandle(std::u16string_view FileName);
TFileHandle CreateWideFileHandle(std::u16string_view FileName, Cardinal Rights);
void CloseWideFileHandle(TFileHandle Handle);
// Opens or (create modes) creates the file, closes it again and tells whether
// that worked.
bool CanOpenWideFile(std::u16string_view FileName, Word Mode);

// True when a search for FileName finds an entry (wildcards allowed) and the
// first entry found is not a directory.
bool FindWideFile(std::u16string_view FileName);
bool WideFileExists(std::u16string_view FileName);
bool WideDirectoryExists(std::u16string_view FileName);
bool WideDeleteFile(std::u16string_view FileName);
// The temporary folder, ending in the path separator; a lone separator when the
// platform gives none.
WideString GetWideTempPath();
// Empty when the platform call fails.
WideString GetWideFullPath(std::u16string_view FileName);

// The name parts; separators are "\" and ":" (and "/" on POSIX).
WideString ExtractWideFileName(std::u16string_view FileName);
WideString ExtractWideFilePath(std::u16string_view FileName);
WideString ExtractWideFileExt(std::u16string_view FileName);
WideString ChangeWideFileExt(std::u16string_view FileName, std::u16string_view Extension);

// Inserts Data at Position (0..size), moving the bytes from there up by its
// length; the stream position moves up with them when it was at or after
// Position. A Position outside the stream does nothing.
void InsertIntoStream(TStream& Stream, std::string_view Data, Integer Position);

}  // namespace quorvane
