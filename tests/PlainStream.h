// A stream over bytes that does not let its reader see them in memory: the
// units that read in place from memory streams must fall back to reading.
#pragma once

#include <cstring>
#include <string>

#include "platform/Base.h"

namespace quorvane::testing {

class TPlainStream : public TStream {
public:
  explicit TPlainStream(std::string Data) : FData(std::move(Data)) {}
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t Left = static_cast<int64_t>(FData.size()) - FPos;
    if (Count > Left) Count = Left;
    if (Count <= 0) return 0;
    std::memcpy(Buffer, FData.data() + FPos, static_cast<size_t>(Count));
    FPos += Count;
    return Count;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    FPos = Origin == soBeginning ? Offset
           : Origin == soCurrent ? FPos + Offset
                                 : static_cast<int64_t>(FData.size()) + Offset;
    return FPos;
  }
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t) override {}

private:
  std::string FData;
  int64_t FPos = 0;
};

}  // namespace quorvane::testing
