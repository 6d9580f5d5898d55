/*
 * Gives COM initialisation, GUID creation and ProgID lookup with the real COM calls on Windows.
 * Other systems make version-4 GUIDs from getrandom, initialise as a no-op and report no ProgID as
 * registered.
 */
#include "platform/Com.h"

#ifdef _WIN32
#include <objbase.h>
#include <windows.h>
#else
#include <sys/random.h>
#endif

#include <cstring>

namespace quorvane {

#ifdef _WIN32

bool ComInitialize() { return SUCCEEDED(CoInitialize(nullptr)); }
void ComUninitialize() { CoUninitialize(); }

bool CreateGUID(TGUID& Guid) {
  GUID g;
  if (FAILED(CoCreateGuid(&g))) return false;
  // The GUID struct is copied byte for byte in its in-memory layout.
  std::memcpy(Guid.data(), &g, sizeof g);
  return true;
}

bool ProgIDRegistered(std::u16string_view ProgID) {
  // The copy supplies the NUL terminator that a string_view may lack.
  std::u16string name(ProgID);
  CLSID clsid;
  return SUCCEEDED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(name.c_str()), &clsid));
}

#else

bool ComInitialize() { return true; }
void ComUninitialize() {}

bool CreateGUID(TGUID& Guid) {
  size_t got = 0;
  // getrandom may return fewer bytes than asked for, so it is called again until all 16 are
  // filled.
  while (got < Guid.size()) {
    const ssize_t n = getrandom(Guid.data() + got, Guid.size() - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  // Mark it as a random (version 4, RFC 4122 variant) identifier.
  Guid[7] = static_cast<uint8_t>((Guid[7] & 0x0F) | 0x40);
  // In the layout copied out of a GUID struct, byte 7 is the high byte of the third field and
  // holds the version nibble. The top two bits of byte 8 carry the variant.
  Guid[8] = static_cast<uint8_t>((Guid[8] & 0x3F) | 0x80);
  return true;
}

bool ProgIDRegistered(std::u16string_view) { return false; }

#endif

}  // namespace quorvane
