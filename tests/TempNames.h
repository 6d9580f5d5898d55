// Names in the temporary folder that no other test process uses: test runs of
// several builds, or a developer's beside CI's, share that folder.
#pragma once

#include <string_view>

#include "objects/ExtraFiles.h"
#include "platform/Com.h"

namespace quorvane::testing {

// The temporary folder, Prefix, 32 hex digits of a new GUID, then Suffix.
inline WideString UniqueTempPath(std::u16string_view Prefix, std::u16string_view Suffix) {
  TGUID guid{};
  CreateGUID(guid);
  WideString name = GetWideTempPath();
  name += Prefix;
  for (uint8_t b : guid) name += u"0123456789abcdef"[b >> 4], name += u"0123456789abcdef"[b & 15];
  name += Suffix;
  return name;
}

}  // namespace quorvane::testing
