// Message digests: SHA-256, SHA-384 and SHA-512 (FIPS 180-4) and MD5 (RFC 1321).
//
// Digest values are byte arrays in the order the standards print them. The
// one-shot functions keep no state between calls and may run on several
// threads at once; a single hash object belongs to one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

using TMD5Digest = std::array<uint8_t, 16>;
using TSHA256Digest = std::array<uint8_t, 32>;
using TSHA384Digest = std::array<uint8_t, 48>;
using TSHA512Digest = std::array<uint8_t, 64>;

// Raised by Update and Final on an object that has not been initialised.
class EDCP_hash : public Exception {
public:
  using Exception::Exception;
};

// Root of the SHA-2 family. Calling order: Init, Update any number of times,
// Final; after Final (or Burn) the object needs Init again.
class TDCP_hash : public TObject {
public:
  bool Initialized() const { return fInitialized; }

  // Starts a digest, discarding whatever was hashed before.
  virtual void Init() = 0;
  // Finishes the digest into Digest (32, 48 or 64 bytes) and wipes the state.
  virtual void Final(void* Digest) = 0;
  // Zeroes every field and leaves the object uninitialised.
  virtual void Burn() = 0;
  // Appends Size bytes read from Buffer.
  virtual void Update(const void* Buffer, uint32_t Size) = 0;

protected:
  bool fInitialized = false;
};

class TDCP_sha256 : public TDCP_hash {
public:
  void Init() override;
  void Final(void* Digest) override;
  void Burn() override;
  void Update(const void* Buffer, uint32_t Size) override;

protected:
  uint32_t LenHi = 0;  // 64-bit count of message bits, upper half
  uint32_t LenLo = 0;  // lower half
  uint32_t Index = 0;  // bytes waiting in HashBuffer; HashBuffer[Index..] is zero
  uint32_t CurrentHash[8] = {};
  uint8_t HashBuffer[64] = {};

private:
  void Compress();
};

class TDCP_sha512base : public TDCP_hash {
public:
  void Burn() override;
  void Update(const void* Buffer, uint32_t Size) override;

protected:
  int64_t LenHi = 0;  // 128-bit count of message bits, upper half
  int64_t LenLo = 0;  // lower half
  uint32_t Index = 0;  // bytes waiting in HashBuffer; HashBuffer[Index..] is zero
  uint64_t CurrentHash[8] = {};
  uint8_t HashBuffer[128] = {};

  // Pads and runs the last block(s); the digest is then in CurrentHash.
  void FinishBlocks();

private:
  void Compress();
};

class TDCP_sha384 : public TDCP_sha512base {
public:
  void Init() override;
  void Final(void* Digest) override;
};

class TDCP_sha512 : public TDCP_sha512base {
public:
  void Init() override;
  void Final(void* Digest) override;
};

TSHA256Digest CalculateSHA256(std::span<const uint8_t> Data);
TSHA384Digest CalculateSHA384(std::span<const uint8_t> Data);
TSHA512Digest CalculateSHA512(std::span<const uint8_t> Data);

// MD5 context of RFC 1321.
struct TMD5Context {
  uint32_t State[4];
  uint32_t Count[2];  // number of message bits modulo 2^64, low word first
  uint8_t Buffer[64];
};

void MD5Init(TMD5Context& Context);
void MD5Update(TMD5Context& Context, const void* Input, uint32_t Length);
// Writes the digest and zero-fills the whole context.
void MD5Final(TMD5Context& Context, TMD5Digest& Digest);
void MD5Transform(const uint8_t* Block, uint32_t (&State)[4]);
TMD5Digest MD5String(std::string_view M);
// The digest of the stream's whole content as a 16-byte string; "" for an empty stream.
AnsiString MD5Stream(TStream& Stream);

TMD5Digest CalculateMD5(std::string_view S);
// 32 lower-case hexadecimal digits.
AnsiString ConvertMD5ToHex(const TMD5Digest& Digest);
// The 16 digest bytes as a byte string.
AnsiString ConvertMD5ToString(const TMD5Digest& Digest);

// Zero-fills memory in a way the compiler may not drop as a dead store.
void SecureZeroBytes(void* Data, size_t Count);

}  // namespace quorvane
