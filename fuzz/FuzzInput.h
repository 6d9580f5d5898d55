// Helpers shared by the libFuzzer targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorvane::fuzz {

// Stops the run when a property of the code under test does not hold; the
// fuzzer records the input.
inline void Check(bool Holds) {
  if (!Holds) std::abort();
}

// Reads parameter bytes from the front of the input and leaves the rest as data.
class TInput {
public:
  TInput(const uint8_t* Data, size_t Size) : FData(reinterpret_cast<const char*>(Data), Size) {}
  uint8_t Byte() {
    if (FData.empty()) return 0;
    const auto b = static_cast<uint8_t>(FData.front());
    FData.remove_prefix(1);
    return b;
  }
  std::string_view Rest() const { return FData; }

private:
  std::string_view FData;
};

}  // namespace quorvane::fuzz
