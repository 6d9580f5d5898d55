// COM services: initialisation on the calling thread, new GUIDs and the lookup
// of a class by program identifier. Where there is no COM, initialisation is a
// no-op that succeeds and no class is registered.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Base.h"

namespace quorvane {

using TGUID = std::array<uint8_t, 16>;

// True when COM was initialised by this call and must be released later.
bool ComInitialize();
void ComUninitialize();
// A new GUID; false when the platform could not make one.
bool CreateGUID(TGUID& Guid);
bool ProgIDRegistered(std::u16string_view ProgID);

}  // namespace quorvane
