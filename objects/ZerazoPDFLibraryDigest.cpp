/*
 * Computes SHA-256, SHA-384, SHA-512 and MD5 digests with byte-order helpers shared by all four.
 * For the SHA-2 classes, Update adds to a bit counter and feeds bytes through FillBlocks, which
 * calls the class's Compress each time the block buffer fills. Compress resets Index to zero,
 * mixes the block into CurrentHash and then zeroes its schedule and the buffer, so every byte from
 * Index on stays zero. Final relies on that when it pads. SHA-384 and SHA-512 share the base's
 * counter, Compress and FinishBlocks and differ only in initial values and output length. MD5 runs
 * as free functions over a TMD5Context, and the one-shot helpers split any input into pieces that
 * fit the 32-bit Update size.
 */
#include "objects/ZerazoPDFLibraryDigest.h"

#include <bit>
#include <cstring>

namespace quorvane {

namespace {

// memset through a volatile pointer: the call cannot be proven dead, so the
// wipe of state that is about to go out of scope survives optimisation.
void* (*const volatile WipeMemset)(void*, int, size_t) = std::memset;

// Message of the EDCP_hash thrown by Update, Final and FinishBlocks when Init has not run since
// construction, Final or Burn.
const char* const kNotInitialized = "Hash not initialized";

// Most significant byte first, as SHA-2 reads its words: bytes 01 02 03 04 give 0x01020304.
inline uint32_t LoadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The first four bytes become the high half, so eight bytes load as one big-endian 64-bit word.
inline uint64_t LoadBE64(const uint8_t* p) {
  return (uint64_t(LoadBE32(p)) << 32) | LoadBE32(p + 4);
}

// Least significant byte first, as MD5 reads its words: bytes 01 02 03 04 give 0x04030201.
inline uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Inverse of LoadBE32; writes the lengths and the SHA digest words.
inline void StoreBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// High half first, matching LoadBE64.
inline void StoreBE64(uint8_t* p, uint64_t v) {
  StoreBE32(p, uint32_t(v >> 32));
  StoreBE32(p + 4, uint32_t(v));
}

// Inverse of LoadLE32; writes the MD5 bit count and digest words.
inline void StoreLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// Feeds Size bytes through a block buffer of B bytes; Compress empties it.
template <uint32_t B, typename Fn>
void FillBlocks(uint8_t* HashBuffer, uint32_t& Index, const uint8_t* Src, uint32_t Size, Fn Compress) {
  // Each pass either fills the block and compresses it, or stores the tail and stops. Example with
  // B = 64, Index = 60, Size = 10: 4 bytes fill the block, Compress sets Index to 0, and the
  // remaining 6 bytes leave Index at 6.
  while (Size > 0) {
    const uint32_t room = B - Index;
    // An exact fit compresses at once, so Index is below B after every call, and Final can write
    // its marker at HashBuffer[Index] without going past the buffer.
    if (room <= Size) {
      std::memcpy(HashBuffer + Index, Src, room);
      Src += room;
      Size -= room;
      Compress();
    } else {
      std::memcpy(HashBuffer + Index, Src, Size);
      Index += Size;
      Size = 0;
    }
  }
}

// Upper bound of one Update call: its size is 32-bit.
constexpr size_t kMaxUpdate = UINT32_MAX;

// Shared body of CalculateSHA256/384/512. Each call builds its own hash object, which Final burns
// before it returns.
template <typename Hash, typename Digest>
Digest CalculateWith(std::span<const uint8_t> Data) {
  Hash hash;
  Digest result;
  hash.Init();
  // Arrays beyond the 32-bit size of one Update go in several calls.
  const uint8_t* p = Data.data();
  // A span may be longer than one 32-bit Update: 5,000,000,000 bytes go in as 4,294,967,295 and
  // then 705,032,705. Empty data skips the loop, and Final pads an empty message.
  for (size_t left = Data.size(); left > 0;) {
    const size_t n = left < kMaxUpdate ? left : kMaxUpdate;
    hash.Update(p, static_cast<uint32_t>(n));
    p += n;
    left -= n;
  }
  hash.Final(result.data());
  return result;
}

// Adds the working variables into the hash value and wipes the schedule and the block.
template <typename Word, size_t Rounds, size_t Block>
inline void AddAndWipe(Word (&CurrentHash)[8], const Word (&Working)[8], Word (&W)[Rounds],
                       uint8_t (&HashBuffer)[Block]) {
  // Working arrives as a temporary array built from the braced list in Compress. Zeroing
  // HashBuffer here is what keeps the bytes from Index on at zero for the next Update and Final.
  for (int i = 0; i < 8; ++i) CurrentHash[i] += Working[i];
  SecureZeroBytes(W, sizeof(W));
  SecureZeroBytes(HashBuffer, sizeof(HashBuffer));
}

}  // namespace

// A zero count makes no call, so Data is not touched.
void SecureZeroBytes(void* Data, size_t Count) {
  if (Count > 0) WipeMemset(Data, 0, Count);
}

// ---------------------------------------------------------------- SHA-256

#define SHA256_ROUND(a, b, c, d, e, f, g, h, i, k)                                      \
  do {                                                                                   \
    const uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +     \
                        (g ^ (e & (f ^ g))) + k + W[i];                                  \
    const uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) +         \
                        ((a & b) | (c & (a | b)));                                       \
    d += t1;                                                                             \
    h = t1 + t2;                                                                         \
  } while (0)

// Processes the full 64-byte HashBuffer. Index is cleared first because FillBlocks and Final
// expect it to be zero after every Compress.
void TDCP_sha256::Compress() {
  Index = 0;
  uint32_t W[64];
  // The first 16 schedule words are the block read big-endian; the other 48 are each derived from
  // four earlier words.
  for (int i = 0; i < 16; ++i) W[i] = LoadBE32(HashBuffer + 4 * i);
  for (int i = 16; i < 64; ++i) {
    const uint32_t w15 = W[i - 15], w2 = W[i - 2];
    W[i] = (std::rotr(w2, 17) ^ std::rotr(w2, 19) ^ (w2 >> 10)) + W[i - 7] +
           (std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3)) + W[i - 16];
  }
  // Every round writes only its d and h arguments. The next round passes the eight variables
  // rotated one place, so after 64 rounds (a multiple of 8) each name holds its own slot again.
  uint32_t a = CurrentHash[0], b = CurrentHash[1], c = CurrentHash[2], d = CurrentHash[3];
  uint32_t e = CurrentHash[4], f = CurrentHash[5], g = CurrentHash[6], h = CurrentHash[7];
  // Within the macro, g ^ (e & (f ^ g)) equals the choose function, and (a & b) | (c & (a | b))
  // equals the majority function. The last argument is the round constant for W[i].
  SHA256_ROUND(a, b, c, d, e, f, g, h, 0, 0x428a2f98U);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 1, 0x71374491U);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 2, 0xb5c0fbcfU);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 3, 0xe9b5dba5U);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 4, 0x3956c25bU);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 5, 0x59f111f1U);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 6, 0x923f82a4U);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 7, 0xab1c5ed5U);
  SHA256_ROUND(a, b, c, d, e, f, g, h, 8, 0xd807aa98U);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 9, 0x12835b01U);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 10, 0x243185beU);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 11, 0x550c7dc3U);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 12, 0x72be5d74U);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 13, 0x80deb1feU);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 14, 0x9bdc06a7U);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 15, 0xc19bf174U);
  SHA256_ROUND(a, b, c, d, e, f, g, h, 16, 0xe49b69c1U);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 17, 0xefbe4786U);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 18, 0x0fc19dc6U);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 19, 0x240ca1ccU);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 20, 0x2de92c6fU);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 21, 0x4a7484aaU);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 22, 0x5cb0a9dcU);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 23, 0x76f988daU);
  SHA256_ROUND(a, b, c, d, e, f, g, h, 24, 0x983e5152U);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 25, 0xa831c66dU);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 26, 0xb00327c8U);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 27, 0xbf597fc7U);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 28, 0xc6e00bf3U);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 29, 0xd5a79147U);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 30, 0x06ca6351U);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 31, 0x14292967U);
  SHA256_ROUND(a, b, c, d, e, f, g, h, 32, 0x27b70a85U);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 33, 0x2e1b2138U);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 34, 0x4d2c6dfcU);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 35, 0x53380d13U);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 36, 0x650a7354U);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 37, 0x766a0abbU);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 38, 0x81c2c92eU);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 39, 0x92722c85U);
  SHA256_ROUND(a, b, c, d, e, f, g, h, 40, 0xa2bfe8a1U);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 41, 0xa81a664bU);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 42, 0xc24b8b70U);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 43, 0xc76c51a3U);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 44, 0xd192e819U);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 45, 0xd6990624U);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 46, 0xf40e3585U);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 47, 0x106aa070U);
  SHA256_ROUND(a, b, c, d, e, f, g, h, 48, 0x19a4c116U);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 49, 0x1e376c08U);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 50, 0x2748774cU);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 51, 0x34b0bcb5U);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 52, 0x391c0cb3U);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 53, 0x4ed8aa4aU);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 54, 0x5b9cca4fU);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 55, 0x682e6ff3U);
  SHA256_ROUND(a, b, c, d, e, f, g, h, 56, 0x748f82eeU);
  SHA256_ROUND(h, a, b, c, d, e, f, g, 57, 0x78a5636fU);
  SHA256_ROUND(g, h, a, b, c, d, e, f, 58, 0x84c87814U);
  SHA256_ROUND(f, g, h, a, b, c, d, e, 59, 0x8cc70208U);
  SHA256_ROUND(e, f, g, h, a, b, c, d, 60, 0x90befffaU);
  SHA256_ROUND(d, e, f, g, h, a, b, c, 61, 0xa4506cebU);
  SHA256_ROUND(c, d, e, f, g, h, a, b, 62, 0xbef9a3f7U);
  SHA256_ROUND(b, c, d, e, f, g, h, a, 63, 0xc67178f2U);
  AddAndWipe(CurrentHash, {a, b, c, d, e, f, g, h}, W, HashBuffer);
}

#undef SHA256_ROUND

// Burn runs first, so a second Init throws away any earlier partial message together with its
// length. It also clears fInitialized, which is set only once the initial hash words are loaded.
void TDCP_sha256::Init() {
  static const uint32_t kInitial[8] = {
      0x6a09e667U, 0xbb67ae85U, 0x3c6ef372U, 0xa54ff53aU,
      0x510e527fU, 0x9b05688cU, 0x1f83d9abU, 0x5be0cd19U
  };
  Burn();
  std::memcpy(CurrentHash, kInitial, sizeof(CurrentHash));
  fInitialized = true;
}

// Also called from Final, so a finished object keeps neither the message nor the digest and has to
// be initialised again.
void TDCP_sha256::Burn() {
  LenHi = 0;
  LenLo = 0;
  Index = 0;
  SecureZeroBytes(HashBuffer, sizeof(HashBuffer));
  SecureZeroBytes(CurrentHash, sizeof(CurrentHash));
  fInitialized = false;
}

// The check comes before any state changes, so a throw leaves the object as it was.
void TDCP_sha256::Update(const void* Buffer, uint32_t Size) {
  if (!fInitialized) throw EDCP_hash(kNotInitialized);
  // The shift drops the top three bits of Size, and Size >> 29 adds them back into the high word.
  // For Size = 0x20000001, bits is 8 and LenHi gains 1, giving 2^32 + 8 bits.
  const uint32_t bits = Size << 3;
  LenLo += bits;
  // An unsigned sum below one of its operands means the low word wrapped, so one is carried into
  // LenHi.
  if (LenLo < bits) ++LenHi;
  LenHi += Size >> 29;
  FillBlocks<64>(HashBuffer, Index, static_cast<const uint8_t*>(Buffer), Size, [this] { Compress(); });
}

void TDCP_sha256::Final(void* Digest) {
  if (!fInitialized) throw EDCP_hash(kNotInitialized);
  // Bytes from Index on are zero already: only the marker and the length go in.
  HashBuffer[Index] = 0x80;
  // From 56 on, the 8 length bytes no longer fit behind the marker. With Index = 55 the marker
  // goes at 55 and the length at 56 in one block; with Index = 56 this Compress finishes the
  // block, and the length goes into a fresh all-zero block.
  if (Index >= 56) Compress();
  // The bit count goes high word first, as a big-endian 64-bit number at the end of the block.
  StoreBE32(HashBuffer + 56, LenHi);
  StoreBE32(HashBuffer + 60, LenLo);
  Compress();
  auto* out = static_cast<uint8_t*>(Digest);
  for (int i = 0; i < 8; ++i) StoreBE32(out + 4 * i, CurrentHash[i]);
  // The digest is already copied out, so wiping CurrentHash here does not change Digest.
  Burn();
}

// ---------------------------------------------------------------- SHA-384 / SHA-512

#define SHA512_ROUND(a, b, c, d, e, f, g, h, i, k)                                      \
  do {                                                                                   \
    const uint64_t t1 = h + (std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41)) +    \
                        (g ^ (e & (f ^ g))) + k + W[i];                                  \
    const uint64_t t2 = (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39)) +        \
                        ((a & b) | (c & (a | b)));                                       \
    d += t1;                                                                             \
    h = t1 + t2;                                                                         \
  } while (0)

// Same scheme as the SHA-256 Compress, with 128-byte blocks, 64-bit words and 80 rounds (again a
// multiple of 8, so the names end in their own slots).
void TDCP_sha512base::Compress() {
  Index = 0;
  uint64_t W[80];
  for (int i = 0; i < 16; ++i) W[i] = LoadBE64(HashBuffer + 8 * i);
  for (int i = 16; i < 80; ++i) {
    const uint64_t w15 = W[i - 15], w2 = W[i - 2];
    W[i] = (std::rotr(w2, 19) ^ std::rotr(w2, 61) ^ (w2 >> 6)) + W[i - 7] +
           (std::rotr(w15, 1) ^ std::rotr(w15, 8) ^ (w15 >> 7)) + W[i - 16];
  }
  // The rounds use the same rotated argument order and the same choose/majority forms as SHA-256,
  // with 64-bit rotations.
  uint64_t a = CurrentHash[0], b = CurrentHash[1], c = CurrentHash[2], d = CurrentHash[3];
  uint64_t e = CurrentHash[4], f = CurrentHash[5], g = CurrentHash[6], h = CurrentHash[7];
  SHA512_ROUND(a, b, c, d, e, f, g, h, 0, 0x428a2f98d728ae22ULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 1, 0x7137449123ef65cdULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 2, 0xb5c0fbcfec4d3b2fULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 3, 0xe9b5dba58189dbbcULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 4, 0x3956c25bf348b538ULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 5, 0x59f111f1b605d019ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 6, 0x923f82a4af194f9bULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 7, 0xab1c5ed5da6d8118ULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 8, 0xd807aa98a3030242ULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 9, 0x12835b0145706fbeULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 10, 0x243185be4ee4b28cULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 11, 0x550c7dc3d5ffb4e2ULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 12, 0x72be5d74f27b896fULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 13, 0x80deb1fe3b1696b1ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 14, 0x9bdc06a725c71235ULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 15, 0xc19bf174cf692694ULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 16, 0xe49b69c19ef14ad2ULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 17, 0xefbe4786384f25e3ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 18, 0x0fc19dc68b8cd5b5ULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 19, 0x240ca1cc77ac9c65ULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 20, 0x2de92c6f592b0275ULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 21, 0x4a7484aa6ea6e483ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 22, 0x5cb0a9dcbd41fbd4ULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 23, 0x76f988da831153b5ULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 24, 0x983e5152ee66dfabULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 25, 0xa831c66d2db43210ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 26, 0xb00327c898fb213fULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 27, 0xbf597fc7beef0ee4ULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 28, 0xc6e00bf33da88fc2ULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 29, 0xd5a79147930aa725ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 30, 0x06ca6351e003826fULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 31, 0x142929670a0e6e70ULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 32, 0x27b70a8546d22ffcULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 33, 0x2e1b21385c26c926ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 34, 0x4d2c6dfc5ac42aedULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 35, 0x53380d139d95b3dfULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 36, 0x650a73548baf63deULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 37, 0x766a0abb3c77b2a8ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 38, 0x81c2c92e47edaee6ULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 39, 0x92722c851482353bULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 40, 0xa2bfe8a14cf10364ULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 41, 0xa81a664bbc423001ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 42, 0xc24b8b70d0f89791ULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 43, 0xc76c51a30654be30ULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 44, 0xd192e819d6ef5218ULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 45, 0xd69906245565a910ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 46, 0xf40e35855771202aULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 47, 0x106aa07032bbd1b8ULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 48, 0x19a4c116b8d2d0c8ULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 49, 0x1e376c085141ab53ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 50, 0x2748774cdf8eeb99ULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 51, 0x34b0bcb5e19b48a8ULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 52, 0x391c0cb3c5c95a63ULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 53, 0x4ed8aa4ae3418acbULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 54, 0x5b9cca4f7763e373ULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 55, 0x682e6ff3d6b2b8a3ULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 56, 0x748f82ee5defb2fcULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 57, 0x78a5636f43172f60ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 58, 0x84c87814a1f0ab72ULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 59, 0x8cc702081a6439ecULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 60, 0x90befffa23631e28ULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 61, 0xa4506cebde82bde9ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 62, 0xbef9a3f7b2c67915ULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 63, 0xc67178f2e372532bULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 64, 0xca273eceea26619cULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 65, 0xd186b8c721c0c207ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 66, 0xeada7dd6cde0eb1eULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 67, 0xf57d4f7fee6ed178ULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 68, 0x06f067aa72176fbaULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 69, 0x0a637dc5a2c898a6ULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 70, 0x113f9804bef90daeULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 71, 0x1b710b35131c471bULL);
  SHA512_ROUND(a, b, c, d, e, f, g, h, 72, 0x28db77f523047d84ULL);
  SHA512_ROUND(h, a, b, c, d, e, f, g, 73, 0x32caab7b40c72493ULL);
  SHA512_ROUND(g, h, a, b, c, d, e, f, 74, 0x3c9ebe0a15c9bebcULL);
  SHA512_ROUND(f, g, h, a, b, c, d, e, 75, 0x431d67c49c100d4cULL);
  SHA512_ROUND(e, f, g, h, a, b, c, d, 76, 0x4cc5d4becb3e42b6ULL);
  SHA512_ROUND(d, e, f, g, h, a, b, c, 77, 0x597f299cfc657e2aULL);
  SHA512_ROUND(c, d, e, f, g, h, a, b, 78, 0x5fcb6fab3ad6faecULL);
  SHA512_ROUND(b, c, d, e, f, g, h, a, 79, 0x6c44198c4a475817ULL);
  AddAndWipe(CurrentHash, {a, b, c, d, e, f, g, h}, W, HashBuffer);
}

#undef SHA512_ROUND

// Shared by SHA-384 and SHA-512, whose Final calls it after the output is written.
void TDCP_sha512base::Burn() {
  LenHi = 0;
  LenLo = 0;
  Index = 0;
  SecureZeroBytes(HashBuffer, sizeof(HashBuffer));
  SecureZeroBytes(CurrentHash, sizeof(CurrentHash));
  fInitialized = false;
}

void TDCP_sha512base::Update(const void* Buffer, uint32_t Size) {
  if (!fInitialized) throw EDCP_hash(kNotInitialized);
  // The halves are declared signed; the count itself is an unsigned 128-bit number.
  const uint64_t bits = uint64_t(Size) << 3;
  // Size is at most 2^32 - 1, so bits is below 2^35 and at most a single carry can occur. For that
  // reason there is no counterpart of the Size >> 29 step. Example: LenLo = 2^64 - 8 as unsigned
  // and Size = 2 give lo = 8 < 16, so hi goes up by one.
  const uint64_t lo = uint64_t(LenLo) + bits;
  uint64_t hi = uint64_t(LenHi);
  if (lo < bits) ++hi;
  LenLo = int64_t(lo);
  LenHi = int64_t(hi);
  FillBlocks<128>(HashBuffer, Index, static_cast<const uint8_t*>(Buffer), Size, [this] { Compress(); });
}

// Does the padding for both SHA-384 and SHA-512, which differ only in how much of CurrentHash
// their Final copies out.
void TDCP_sha512base::FinishBlocks() {
  if (!fInitialized) throw EDCP_hash(kNotInitialized);
  HashBuffer[Index] = 0x80;
  // From 112 on there is no room for the 16 length bytes behind the marker, so the length goes
  // into an extra block.
  if (Index >= 112) Compress();
  // The 128-bit bit count, high half first. The signed fields are read back as unsigned bit
  // patterns.
  StoreBE64(HashBuffer + 112, uint64_t(LenHi));
  StoreBE64(HashBuffer + 120, uint64_t(LenLo));
  Compress();
}

// Only the initial words differ from SHA-512. Together with the shorter output, they make SHA-384
// a separate digest rather than a prefix of SHA-512.
void TDCP_sha384::Init() {
  static const uint64_t kInitial[8] = {
      0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL,
      0x9159015a3070dd17ULL, 0x152fecd8f70e5939ULL,
      0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL,
      0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL
  };
  Burn();
  std::memcpy(CurrentHash, kInitial, sizeof(CurrentHash));
  fInitialized = true;
}

void TDCP_sha384::Final(void* Digest) {
  FinishBlocks();
  auto* out = static_cast<uint8_t*>(Digest);
  // Only the first six 64-bit words, 48 bytes, are written; CurrentHash[6] and [7] are computed
  // but not output.
  for (int i = 0; i < 6; ++i) StoreBE64(out + 8 * i, CurrentHash[i]);
  Burn();
}

void TDCP_sha512::Init() {
  static const uint64_t kInitial[8] = {
      0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL,
      0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
      0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
      0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL
  };
  Burn();
  std::memcpy(CurrentHash, kInitial, sizeof(CurrentHash));
  fInitialized = true;
}

void TDCP_sha512::Final(void* Digest) {
  FinishBlocks();
  auto* out = static_cast<uint8_t*>(Digest);
  // All eight 64-bit words give the 64-byte digest.
  for (int i = 0; i < 8; ++i) StoreBE64(out + 8 * i, CurrentHash[i]);
  Burn();
}

// One-shot wrappers; each call uses its own object, so no state carries over between calls.
TSHA256Digest CalculateSHA256(std::span<const uint8_t> Data) {
  return CalculateWith<TDCP_sha256, TSHA256Digest>(Data);
}

TSHA384Digest CalculateSHA384(std::span<const uint8_t> Data) {
  return CalculateWith<TDCP_sha384, TSHA384Digest>(Data);
}

TSHA512Digest CalculateSHA512(std::span<const uint8_t> Data) {
  return CalculateWith<TDCP_sha512, TSHA512Digest>(Data);
}

// ---------------------------------------------------------------- MD5

#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// MD5_G is written as y ^ (z & (x ^ y)), which equals (x & z) | (y & ~z). MD5_F uses the same form
// as the SHA choose function.
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// One step adds the round function, the message word and the constant to a, rotates left by s and
// adds b. Token pasting picks MD5_F to MD5_I from the first argument.
#define MD5_STEP(fn, a, b, c, d, xk, s, t)                 \
  do {                                                     \
    a = b + std::rotl(a + MD5_##fn(b, c, d) + xk + t, s);  \
  } while (0)

// Mixes one 64-byte block into State without touching any context counter. Block must point to at
// least 64 readable bytes.
void MD5Transform(const uint8_t* Block, uint32_t (&State)[4]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(Block + 4 * i);
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
  // The four rounds of 16 steps each pass the variables rotated by argument order, so after 64
  // steps a, b, c and d are back in their own places.
  MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478U);
  MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756U);
  MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070dbU);
  MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceeeU);
  MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0fafU);
  MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62aU);
  MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613U);
  MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501U);
  MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8U);
  MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7afU);
  MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1U);
  MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7beU);
  MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122U);
  MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193U);
  MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438eU);
  MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821U);
  MD5_STEP(G, a, b, c, d, x[1], 5, 0xf61e2562U);
  MD5_STEP(G, d, a, b, c, x[6], 9, 0xc040b340U);
  MD5_STEP(G, c, d, a, b, x[11], 14, 0x265e5a51U);
  MD5_STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aaU);
  MD5_STEP(G, a, b, c, d, x[5], 5, 0xd62f105dU);
  MD5_STEP(G, d, a, b, c, x[10], 9, 0x02441453U);
  MD5_STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681U);
  MD5_STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8U);
  MD5_STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6U);
  MD5_STEP(G, d, a, b, c, x[14], 9, 0xc33707d6U);
  MD5_STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87U);
  MD5_STEP(G, b, c, d, a, x[8], 20, 0x455a14edU);
  MD5_STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905U);
  MD5_STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8U);
  MD5_STEP(G, c, d, a, b, x[7], 14, 0x676f02d9U);
  MD5_STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8aU);
  MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942U);
  MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681U);
  MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122U);
  MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380cU);
  MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44U);
  MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9U);
  MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60U);
  MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70U);
  MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6U);
  MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127faU);
  MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085U);
  MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05U);
  MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039U);
  MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5U);
  MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8U);
  MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665U);
  MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244U);
  MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97U);
  MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7U);
  MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039U);
  MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3U);
  MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92U);
  MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47dU);
  MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1U);
  MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4fU);
  MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0U);
  MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314U);
  MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1U);
  MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82U);
  MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235U);
  MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bbU);
  MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391U);
  State[0] += a;
  State[1] += b;
  State[2] += c;
  State[3] += d;
  // Clears the decoded message words; the block itself belongs to the caller.
  SecureZeroBytes(x, sizeof(x));
}

#undef MD5_STEP
#undef MD5_I
#undef MD5_H
#undef MD5_G
#undef MD5_F

// The buffer is zeroed here, unlike in the SHA-2 classes, where Burn does that. MD5Update has no
// initialised flag, so this call must come first.
void MD5Init(TMD5Context& Context) {
  Context.State[0] = 0x67452301U;
  Context.State[1] = 0xefcdab89U;
  Context.State[2] = 0x98badcfeU;
  Context.State[3] = 0x10325476U;
  Context.Count[0] = 0;
  Context.Count[1] = 0;
  std::memset(Context.Buffer, 0, sizeof(Context.Buffer));
}

void MD5Update(TMD5Context& Context, const void* Input, uint32_t Length) {
  const auto* in = static_cast<const uint8_t*>(Input);
  // Bytes already in Buffer, taken from the bit count: Count[0] = 480 bits is 60 bytes, so index
  // is 60.
  uint32_t index = (Context.Count[0] >> 3) & 0x3F;
  // Same 64-bit bit count as SHA-256: low word plus carry, and Size >> 29 for the bits the shift
  // drops.
  const uint32_t bits = Length << 3;
  Context.Count[0] += bits;
  if (Context.Count[0] < bits) ++Context.Count[1];
  Context.Count[1] += Length >> 29;
  const uint32_t partLen = 64 - index;
  uint32_t i = 0;
  // Enough input to complete the buffered block: it is filled and transformed, and then whole
  // 64-byte blocks are transformed straight from Input without copying.
  if (Length >= partLen) {
    std::memcpy(Context.Buffer + index, in, partLen);
    MD5Transform(Context.Buffer, Context.State);
    // Compared as a remainder so that lengths near 2^32 cannot wrap the bound.
    for (i = partLen; Length - i >= 64; i += 64) MD5Transform(in + i, Context.State);
    index = 0;
  }
  // The rest, fewer than 64 bytes, waits in Buffer. Example: index 60 and Length 10 transform one
  // block and leave 6 bytes at Buffer[0].
  if (Length > i) std::memcpy(Context.Buffer + index, in + i, Length - i);
}

void MD5Final(TMD5Context& Context, TMD5Digest& Digest) {
  static const uint8_t kPadding[64] = {0x80};
  uint8_t bits[8];
  // The length is captured before padding, because the padding passes through MD5Update and raises
  // Count.
  StoreLE32(bits, Context.Count[0]);
  StoreLE32(bits + 4, Context.Count[1]);
  const uint32_t index = (Context.Count[0] >> 3) & 0x3F;
  // The padding ends 8 bytes short of a block boundary. Index 50 takes 6 bytes (0x80 and five
  // zeros); index 60 takes 60 bytes and so spills into a second block.
  MD5Update(Context, kPadding, index < 56 ? 56 - index : 120 - index);
  // These 8 bytes complete the block exactly, so MD5Update transforms it and no bytes are left
  // waiting.
  MD5Update(Context, bits, 8);
  for (int i = 0; i < 4; ++i) StoreLE32(Digest.data() + 4 * i, Context.State[i]);
  // After this the context has to be passed to MD5Init again before reuse.
  SecureZeroBytes(&Context, sizeof(Context));
}

TMD5Digest MD5String(std::string_view M) {
  TMD5Context context;
  TMD5Digest digest;
  MD5Init(context);
  // Pieces of at most UINT32_MAX bytes, as in CalculateWith, so strings longer than one 32-bit
  // length are hashed in full.
  for (size_t left = M.size(), pos = 0; left > 0;) {
    const size_t n = left < kMaxUpdate ? left : kMaxUpdate;
    MD5Update(context, M.data() + pos, static_cast<uint32_t>(n));
    pos += n;
    left -= n;
  }
  MD5Final(context, digest);
  return digest;
}

AnsiString MD5Stream(TStream& Stream) {
  // The stream is rewound first, so the whole content is hashed whatever the position was; reading
  // leaves the position at the end.
  Stream.SetPosition(0);
  int64_t left = Stream.Size();
  // An empty stream returns an empty string, not the 16 bytes of the empty-message digest.
  if (left < 1) return AnsiString();
  // Read in pieces rather than into one copy of the whole content.
  constexpr int64_t kChunk = int64_t(1) << 14;
  // 16 KiB on the stack; each piece is at most this size, so the cast to uint32_t below cannot
  // truncate.
  uint8_t chunk[kChunk];
  TMD5Context context;
  TMD5Digest digest;
  MD5Init(context);
  while (left > 0) {
    const int64_t n = left < kChunk ? left : kChunk;
    Stream.ReadBuffer(chunk, n);
    MD5Update(context, chunk, static_cast<uint32_t>(n));
    left -= n;
  }
  MD5Final(context, digest);
  // The last piece of content is wiped from the stack before returning.
  SecureZeroBytes(chunk, sizeof(chunk));
  return ConvertMD5ToString(digest);
}

TMD5Digest CalculateMD5(std::string_view S) {
  // Returns the empty-message digest as a constant instead of running MD5Init, MD5Final and one
  // padding block.
  if (S.empty()) {
    // d41d8cd98f00b204e9800998ecf8427e, the digest of the empty message.
    return {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
            0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
  }
  // The same digest MD5Stream gives over a stream of these bytes, without the copies.
  return MD5String(S);
}

// High nibble first, so byte 0xd4 becomes "d4" and the result is always 32 characters.
AnsiString ConvertMD5ToHex(const TMD5Digest& Digest) {
  static const char kDigits[] = "0123456789abcdef";
  AnsiString result;
  result.reserve(32);
  for (uint8_t b : Digest) {
    result += kDigits[b >> 4];
    result += kDigits[b & 0x0F];
  }
  return result;
}

// The 16 raw digest bytes with no conversion; MD5Stream returns its result in this form.
AnsiString ConvertMD5ToString(const TMD5Digest& Digest) {
  return AnsiString(reinterpret_cast<const char*>(Digest.data()), Digest.size());
}

}  // namespace quorvane
