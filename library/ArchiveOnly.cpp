#include "library/ArchiveOnly.h"

#include <memory>
#include <mutex>

#include "platform/Files.h"

namespace quorvane {

struct TArchiveOnlyUse {
  WideString FileName;  // the path of the first call, used for the restore
  bool Identified = false;
  TFileIdentity Identity;
  uint32_t Saved = kInvalidFileAttributes;
  int Users = 0;
  TArchiveOnlyUse* Next = nullptr;

  bool SameFile(const TArchiveOnlyUse& Other) const {
    if (Identified != Other.Identified) return false;
    return Identified ? Identity == Other.Identity : FileName == Other.FileName;
  }
};

namespace {

// The files in use by calls in progress. The attribute calls run under the
// lock too, so that a call arriving while the last user restores sees the
// restored attributes.
std::mutex GUsesLock;
TArchiveOnlyUse* GUses = nullptr;

}  // namespace

TArchiveOnlyScope::TArchiveOnlyScope(const WideString& FileName) {
  auto Fresh = std::make_unique<TArchiveOnlyUse>();
  Fresh->FileName = FileName;

  // Identity and attributes are read under the lock, so that a call
  // arriving while the last user restores sees the restored attributes.
  std::lock_guard<std::mutex> Lock(GUsesLock);
  uint32_t Attributes;
  GetWideFileFacts(FileName, Fresh->Identified, Fresh->Identity, Attributes);
  for (TArchiveOnlyUse* U = GUses; U; U = U->Next) {
    if (U->SameFile(*Fresh)) {
      ++U->Users;
      FUse = U;
      return;
    }
  }
  // A read that fails gives the invalid value, which the restore skips: there
  // is nothing sensible to write back. A file that is archive-only already is
  // left alone, before and after.
  Fresh->Saved = Attributes;
  if (Attributes != kFileAttributeArchive) SetWideFileAttributes(FileName, kFileAttributeArchive);
  Fresh->Users = 1;
  Fresh->Next = GUses;
  GUses = Fresh.get();
  FUse = Fresh.release();
}

TArchiveOnlyScope::~TArchiveOnlyScope() {
  std::unique_ptr<TArchiveOnlyUse> Done;
  std::lock_guard<std::mutex> Lock(GUsesLock);
  if (--FUse->Users > 0) return;
  for (TArchiveOnlyUse** P = &GUses; *P; P = &(*P)->Next) {
    if (*P == FUse) {
      *P = FUse->Next;
      break;
    }
  }
  Done.reset(FUse);
  if (Done->Saved != kInvalidFileAttributes && Done->Saved != kFileAttributeArchive)
    SetWideFileAttributes(Done->FileName, Done->Saved);
}

}  // namespace quorvane
