// The library's data resources, found by their numeric identifier. On Windows
// they are the RCDATA resources of the module that holds this code (the DLL
// when the engine is linked into one, else the program); elsewhere they are the
// bytes that resources/make_resources.py embedded as arrays. Either way the
// bytes stay mapped for the life of the module, so they are handed out as a
// view, without a copy.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

// Raised where a resource the library needs is not there.
class EResNotFound : public Exception { using Exception::Exception; };

// The bytes of resource Id (type RCDATA); false, and Data empty, when the
// module has no such resource.
bool LoadResourceData(Integer Id, std::string_view& Data);

#ifndef _WIN32
// The embedded resources (resources/EmbeddedData.cpp).
struct TEmbeddedResource {
  Integer Id;
  const unsigned char* Data;
  size_t Size;
};
extern const TEmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;
#endif

}  // namespace quorvane
