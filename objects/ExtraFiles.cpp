/*
 * Implements the UTF-16 file stream and its helpers on the platform file calls. The constructor
 * and CanOpenWideFile choose between creating and opening from the mode word in the same way. The
 * path-part functions cut at NameStart, just after the last separator, and an extension's dot must
 * lie at or after it.
 */
#include "objects/ExtraFiles.h"

#include <algorithm>
#include <vector>

namespace quorvane {

namespace {

bool IsCreateMode(Word Mode) { return Mode >= kFileModeCreate; }

// Block size of the tail move in InsertIntoStream.
constexpr int64_t kInsertBlockSize = 65536;

// Position of the file name in FileName: after the last separator.
size_t NameStart(std::u16string_view FileName) {
  // Zero when there is no separator; FileName.size() when the path ends in one, so the name part
  // is then empty.
  size_t i = FileName.size();
  while (i > 0 && !IsPathSeparator(FileName[i - 1])) --i;
  return i;
}

// Position of the extension's "." in FileName, npos when its name has none.
size_t ExtStart(std::u16string_view FileName) {
  // A dot before the name belongs to a folder: for "a.b\c" rfind gives 1 but NameStart is 4, so
  // there is no extension.
  const size_t dot = FileName.rfind(u'.');
  return dot != std::u16string_view::npos && dot >= NameStart(FileName) ? dot : std::u16string_view::npos;
}

}  // namespace

TRividADAWideFileStream::TRividADAWideFileStream(std::u16string_view FileName, Word Mode)
    : TRividADAWideFileStream(FileName, Mode, 0) {}

TRividADAWideFileStream::TRividADAWideFileStream(std::u16string_view FileName, Word Mode, Cardinal Rights) {
  FHandle = IsCreateMode(Mode) ? CreateWideFileHandle(FileName) : OpenWideFileHandle(FileName, Mode);
  if (FHandle == kInvalidFileHandle) throw EFCreateError("Error");
}

TRividADAWideFileStream::~TRividADAWideFileStream() { CloseWideFileHandle(FHandle); }

int64_t TRividADAWideFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  return std::max<int64_t>(PlatformReadFile(FHandle, Buffer, Count), 0);
}

int64_t TRividADAWideFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  return std::max<int64_t>(PlatformWriteFile(FHandle, Buffer, Count), 0);
}

int64_t TRividADAWideFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  return PlatformSeekFile(FHandle, Offset, Origin);
}

int64_t TRividADAWideFileStream::Size() {
  const int64_t size = PlatformFileSize(FHandle);
  return size >= 0 ? size : TStream::Size();
}

void TRividADAWideFileStream::SetSize(int64_t NewSize) {
  // PlatformSetEndOfFile is reached only after the seek lands exactly on NewSize; a failed or
  // short seek raises EOSError instead.
  const int64_t pos = Seek(NewSize, soBeginning);
  if (pos < 0 || pos != NewSize || !PlatformSetEndOfFile(FHandle))
    throw EOSError(PlatformLastErrorMessage());
}

std::unique_ptr<TRividADAWideFileStream> OpenWideFileStream(std::u16string_view FileName, Word Mode) {
  return std::make_unique<TRividADAWideFileStream>(FileName, Mode);
}

TFileHandle OpenWideFileHandle(std::u16string_view FileName, Word Mode) {
  static constexpr uint32_t kAccess[3] = {kFileAccessRead, kFileAccessWrite, kFileAccessRead | kFileAccessWrite};
  static constexpr uint32_t kShare[5] = {0, 0, kFileShareRead, kFileShareWrite, kFileShareRead | kFileShareWrite};
  // Mode $20 gives access 0 (kFileAccessRead) and share 2 (kFileShareRead); $FF00 passed here
  // opens an existing file for reading.
  const unsigned access = Mode & 3;
  const unsigned share = (Mode & 0xF0) >> 4;
  if (access > 2 || share > 4) return kInvalidFileHandle;
  return PlatformOpenFile(FileName, kAccess[access], kShare[share], false);
}

TFileHandle CreateWideFileHandle(std::u16string_view FileName) {
  return PlatformOpenFile(FileName, kFileAccessRead | kFileAccessWrite, 0, true);
}

TFileHandle CreateWideFileHandle(std::u16string_view FileName, Cardinal) { return CreateWideFileHandle(FileName); }

void CloseWideFileHandle(TFileHandle Handle) { PlatformCloseFile(Handle); }

bool CanOpenWideFile(std::u16string_view FileName, Word Mode) {
  const TFileHandle h = IsCreateMode(Mode) ? CreateWideFileHandle(FileName) : OpenWideFileHandle(FileName, Mode);
  if (h == kInvalidFileHandle) return false;
  CloseWideFileHandle(h);
  return true;
}

bool FindWideFile(std::u16string_view FileName) { return PlatformFindFirst(FileName) == ffFile; }

bool WideFileExists(std::u16string_view FileName) { return FindWideFile(FileName); }

bool WideDirectoryExists(std::u16string_view FileName) {
  const uint32_t attributes = GetWideFileAttributes(FileName);
  return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory);
}

bool WideDeleteFile(std::u16string_view FileName) { return PlatformDeleteFile(FileName); }

WideString GetWideTempPath() {
  WideString path = PlatformTempPath();
  if (path.empty() || path.back() != kPathDelimiter) path += kPathDelimiter;
  return path;
}

WideString GetWideFullPath(std::u16string_view FileName) { return PlatformFullPath(FileName); }

// For "dir\a.pdf" the name is "a.pdf" and the path is "dir\", with the separator kept.
WideString ExtractWideFileName(std::u16string_view FileName) { return WideString(FileName.substr(NameStart(FileName))); }

WideString ExtractWideFilePath(std::u16string_view FileName) {
  return WideString(FileName.substr(0, NameStart(FileName)));
}

WideString ExtractWideFileExt(std::u16string_view FileName) {
  const size_t dot = ExtStart(FileName);
  return dot == std::u16string_view::npos ? WideString() : WideString(FileName.substr(dot));
}

WideString ChangeWideFileExt(std::u16string_view FileName, std::u16string_view Extension) {
  // With no extension ExtStart gives npos, which substr reads as the whole string: "a" and ".pdf"
  // give "a.pdf", as does "a.txt".
  WideString result(FileName.substr(0, ExtStart(FileName)));
  result += Extension;
  return result;
}

// Position is checked against the size taken before anything is written, so an empty Data or a
// rejected Position leaves the stream as it was.
void InsertIntoStream(TStream& Stream, std::string_view Data, Integer Position) {
  const auto L = static_cast<int64_t>(Data.size());
  if (L == 0) return;
  const int64_t start = Stream.Position();
  const int64_t size = Stream.Size();
  if (Position < 0 || Position > size) return;
  // Grow by L first; these bytes are overwritten by the move below.
  Stream.Seek(0, soEnd);
  Stream.Write(Data.data(), L);
  // Move the old tail up by L, from its end backwards.
  int64_t remaining = size - Position;
  int64_t block = std::min(remaining, kInsertBlockSize);
  int64_t from = size - block;
  std::vector<char> buf(static_cast<size_t>(block));
  // Going from the end backwards, each write lands above every byte still unread, so a block that
  // overlaps its destination loses nothing.
  while (remaining > 0) {
    Stream.Seek(from, soBeginning);
    Stream.Read(buf.data(), block);
    Stream.Seek(from + L, soBeginning);
    Stream.Write(buf.data(), block);
    remaining -= block;
    // Once less than a full block remains, from steps back only that much, so the last, shorter
    // block starts exactly at Position.
    from = remaining < block ? from - remaining : from - block;
    block = std::min(remaining, kInsertBlockSize);
  }
  Stream.Seek(Position, soBeginning);
  Stream.Write(Data.data(), L);
  // Start 20, Position 10 and L 5 leave the position at 25; start 5 stays at 5.
  Stream.Seek(start >= Position ? start + L : start, soBeginning);
}

}  // namespace quorvane
