/*
 * Implements the root class, the stream helpers that TStream builds only from its virtual Read,
 * Write and Seek, a growable memory stream, a read-only view stream and the object list. The
 * memory and view streams keep their own position and clamp reads at the end. The list frees items
 * on delete, replace, clear and destruction only while FOwnsObjects is set.
 */
#include "platform/Base.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

TObject::~TObject() = default;

// Seeks to the end to learn the size, then seeks back to where it was. A stream at position 5 of
// 20 bytes returns 20 and is left at 5.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, soCurrent);
  const int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// Count 0 rewinds Source before measuring it, so the whole of Source is copied whatever its
// position was. Data moves in chunks of at most 64 KiB through a buffer sized to the smaller of
// Count and one chunk. If Source runs out, ReadBuffer raises, and the chunks already written stay
// in this stream.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  constexpr int64_t kChunk = 1 << 16;
  std::vector<char> buf(static_cast<size_t>(std::min(Count, kChunk)));
  int64_t done = 0;
  while (done < Count) {
    const int64_t n = std::min(Count - done, kChunk);
    Source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    done += n;
  }
  return done;
}

// An origin outside the three cases yields the current position, so the seek does not move.
static int64_t SeekTarget(int64_t Offset, TSeekOrigin Origin, int64_t Pos, int64_t Size) {
  switch (Origin) {
    case soBeginning: return Offset;
    case soCurrent: return Pos + Offset;
    case soEnd: return Size + Offset;
  }
  return Pos;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  const int64_t size = Size();
  if (Count <= 0 || FPosition >= size) return 0;
  const int64_t n = std::min(Count, size - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

// Writing past the end grows the string, and std::string fills the gap with zero bytes. With 10
// bytes, position 20 and a write of 4 bytes, the size becomes 24 and bytes 10 to 19 are zero.
int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  const auto end = static_cast<size_t>(FPosition + Count);
  if (end > FData.size()) FData.resize(end);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition += Count;
  return Count;
}

// A negative target is ignored and the position stays where it was. A target past the end is
// allowed, and a later Write fills the gap.
int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t target = SeekTarget(Offset, Origin, FPosition, Size());
  if (target >= 0) FPosition = target;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  FData.resize(static_cast<size_t>(NewSize));
  // Pulls the position back inside the shortened data so the next Write does not leave a gap.
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

std::string TMemoryStream::TakeData() {
  std::string out = std::move(FData);
  // A moved-from string has an unspecified value, so it is cleared to leave the stream truly
  // empty.
  FData.clear();
  FPosition = 0;
  return out;
}

int64_t TStringViewStream::Read(void* Buffer, int64_t Count) {
  const int64_t size = Size();
  if (Count <= 0 || FPosition >= size) return 0;
  const int64_t n = std::min(Count, size - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TStringViewStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t target = SeekTarget(Offset, Origin, FPosition, Size());
  if (target >= 0) FPosition = target;
  return FPosition;
}

void TStringViewStream::SetSize(int64_t) {
  throw EWriteError("Stream is read-only");
}

TObjectList::~TObjectList() { Clear(); }

TObject* TObjectList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

// When the same pointer is stored again it is not freed, so the item stays valid.
void TObjectList::SetItem(Integer Index, TObject* Item) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  TObject*& slot = FItems[static_cast<size_t>(Index)];
  if (FOwnsObjects && slot != Item) delete slot;
  slot = Item;
}

Integer TObjectList::Add(TObject* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

void TObjectList::Insert(Integer Index, TObject* Item) {
  if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item);
}

void TObjectList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  TObject* item = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  // The slot is erased before the item is freed, so the list never holds a freed pointer.
  if (FOwnsObjects) delete item;
}

Integer TObjectList::Remove(TObject* Item) {
  const Integer i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

TObject* TObjectList::Extract(TObject* Item) {
  const Integer i = IndexOf(Item);
  if (i < 0) return nullptr;
  FItems.erase(FItems.begin() + i);
  return Item;
}

Integer TObjectList::IndexOf(const TObject* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Item) return static_cast<Integer>(i);
  return -1;
}

void TObjectList::Clear() {
  // Swapping first empties the list before any destructor runs, so code that reaches this list
  // from a destructor sees no freed items.
  std::vector<TObject*> items;
  items.swap(FItems);
  if (FOwnsObjects)
    for (TObject* item : items) delete item;
}

}  // namespace quorvane
