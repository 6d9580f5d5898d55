// The file attributes around one export call: saved and set to archive only
// (0x20) when the call begins, written back when it ends.
//
// Calls that overlap on one file share that work: the first to come saves and
// sets, the last to leave writes back what the first one saved. Alone, a call
// sees exactly the single save and restore; two at once can no longer leave
// the file with the archive-only state that one of them saved from the other
// (a read-only file left writable). A file is known by its identity, so two
// paths to it count as one; a path whose identity cannot be read counts by
// its text.
#pragma once

#include "platform/Base.h"

namespace quorvane {

struct TArchiveOnlyUse;

class TArchiveOnlyScope {
public:
  // Raises std::bad_alloc before anything is touched.
  explicit TArchiveOnlyScope(const WideString& FileName);
  ~TArchiveOnlyScope();
  TArchiveOnlyScope(const TArchiveOnlyScope&) = delete;
  TArchiveOnlyScope& operator=(const TArchiveOnlyScope&) = delete;

private:
  TArchiveOnlyUse* FUse;
};

}  // namespace quorvane
