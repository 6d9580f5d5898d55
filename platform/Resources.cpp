/*
 * Looks up a resource's bytes by identifier. On Windows it uses the resource functions of the
 * module that holds this code; elsewhere it scans the embedded table. Data is cleared on a failed
 * lookup.
 */
#include "platform/Resources.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorvane {

#ifdef _WIN32

bool LoadResourceData(Integer Id, std::string_view& Data) {
  Data = {};
  // The module that contains this function: the DLL when the engine is linked
  // into one, not the program that loaded it.
  HMODULE Module = nullptr;
  // Passing this function's own address finds the module that contains it; the unchanged-refcount
  // flag means no matching release call is needed.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&LoadResourceData), &Module))
    return false;
  HRSRC Info = FindResourceW(Module, MAKEINTRESOURCEW(Id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (Info == nullptr) return false;
  HGLOBAL Handle = LoadResource(Module, Info);
  if (Handle == nullptr) return false;
  const void* Bytes = LockResource(Handle);
  const DWORD Size = SizeofResource(Module, Info);
  // A resource of size zero may lock to a null pointer, which still yields a valid empty view.
  if (Bytes == nullptr && Size != 0) return false;
  Data = std::string_view(static_cast<const char*>(Bytes), Size);
  return true;
}

#else

bool LoadResourceData(Integer Id, std::string_view& Data) {
  // A linear scan that returns the first entry with a matching Id, so a duplicate Id later in the
  // table is never reached.
  for (size_t I = 0; I < kEmbeddedResourceCount; ++I) {
    const TEmbeddedResource& R = kEmbeddedResources[I];
    if (R.Id == Id) {
      Data = std::string_view(reinterpret_cast<const char*>(R.Data), R.Size);
      return true;
    }
  }
  Data = {};
  return false;
}

#endif

}  // namespace quorvane
