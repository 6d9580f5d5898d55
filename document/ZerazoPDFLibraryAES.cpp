#include "document/ZerazoPDFLibraryAES.h"

#include <array>
#include <bit>
#include <cstring>

#include "objects/ZerazoPDFLibraryDigest.h"
#include "platform/Random.h"

namespace quorvane {

namespace {

// ---------------------------------------------------------------- tables
//
// Derived from FIPS-197 at compile time. State words hold the four bytes of a
// column, row 0 in the low byte, so that a block is read as four
// little-endian words.

constexpr uint8_t XTime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

constexpr uint8_t GFMul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  for (; b != 0; b >>= 1, a = XTime(a))
    if (b & 1) r ^= a;
  return r;
}

constexpr uint32_t Rotl(uint32_t x, unsigned n) { return n == 0 ? x : (x << n) | (x >> (32 - n)); }

// The bytes of one column, row 0 first.
constexpr uint32_t Column(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3) {
  return uint32_t(r0) | (uint32_t(r1) << 8) | (uint32_t(r2) << 16) | (uint32_t(r3) << 24);
}

struct TAESTables {
  std::array<uint8_t, 256> SBox{};
  std::array<uint8_t, 256> InvSBox{};
  // Inner rounds: S-box (inverse S-box) and the (Inv)MixColumns column of the
  // byte's row combined, one table per row.
  uint32_t FwdRound[4][256]{};
  uint32_t InvRound[4][256]{};
  // Last round: the S-box (inverse S-box) alone, placed at the byte's row.
  uint32_t FwdLast[4][256]{};
  uint32_t InvLast[4][256]{};
  // InvMixColumns alone, for the decryption key schedule.
  uint32_t InvMix[4][256]{};
  uint32_t RoundConstant[10]{};
};

constexpr TAESTables MakeTables() {
  TAESTables t;
  // Powers of the generator 3 give the multiplicative inverses.
  uint8_t exp[256]{}, log[256]{};
  uint8_t p = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = p;
    log[p] = uint8_t(i);
    p = uint8_t(p ^ XTime(p));
  }
  for (int x = 0; x < 256; ++x) {
    const uint8_t inv = x == 0 ? 0 : exp[(255 - log[x]) % 255];
    // The affine transformation of FIPS-197 section 5.1.1.
    const uint8_t s = uint8_t(inv ^ (inv << 1 | inv >> 7) ^ (inv << 2 | inv >> 6) ^ (inv << 3 | inv >> 5) ^
                              (inv << 4 | inv >> 4) ^ 0x63);
    t.SBox[x] = s;
    t.InvSBox[s] = uint8_t(x);
  }
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = t.SBox[x], v = t.InvSBox[x], b = uint8_t(x);
    const uint32_t fwd = Column(GFMul(s, 2), s, s, GFMul(s, 3));
    const uint32_t inv = Column(GFMul(v, 14), GFMul(v, 9), GFMul(v, 13), GFMul(v, 11));
    const uint32_t mix = Column(GFMul(b, 14), GFMul(b, 9), GFMul(b, 13), GFMul(b, 11));
    for (unsigned r = 0; r < 4; ++r) {
      t.FwdRound[r][x] = Rotl(fwd, 8 * r);
      t.InvRound[r][x] = Rotl(inv, 8 * r);
      t.FwdLast[r][x] = uint32_t(s) << (8 * r);
      t.InvLast[r][x] = uint32_t(v) << (8 * r);
      t.InvMix[r][x] = Rotl(mix, 8 * r);
    }
  }
  uint8_t rc = 1;
  for (int i = 0; i < 10; ++i, rc = XTime(rc)) t.RoundConstant[i] = rc;
  return t;
}

constexpr TAESTables kTables = MakeTables();

// A few entries printed in FIPS-197 (figures 7 and 14, section 5.2).
static_assert(kTables.SBox[0x00] == 0x63 && kTables.SBox[0x53] == 0xED && kTables.SBox[0xFF] == 0x16);
static_assert(kTables.InvSBox[0x00] == 0x52 && kTables.InvSBox[0xED] == 0x53 && kTables.InvSBox[0xFF] == 0x7D);
static_assert(kTables.RoundConstant[8] == 0x1B && kTables.RoundConstant[9] == 0x36);

constexpr const uint32_t (&FT)[4][256] = kTables.FwdRound;
constexpr const uint32_t (&FL)[4][256] = kTables.FwdLast;
constexpr const uint32_t (&IT)[4][256] = kTables.InvRound;
constexpr const uint32_t (&IL)[4][256] = kTables.InvLast;
constexpr const uint32_t (&IM)[4][256] = kTables.InvMix;

// ---------------------------------------------------------------- words

// Words are moved with memcpy, which compiles to plain loads and stores at
// any alignment, so one word path serves aligned and unaligned buffers alike.
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big)
    v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
  return v;
}

inline void Store32(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::big)
    v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
  std::memcpy(p, &v, 4);
}

struct TState {
  uint32_t w[4];
};

inline TState LoadBlock(const uint8_t* p) { return {{Load32(p), Load32(p + 4), Load32(p + 8), Load32(p + 12)}}; }

inline void StoreBlock(uint8_t* p, const TState& s) {
  for (int c = 0; c < 4; ++c) Store32(p + 4 * c, s.w[c]);
}

inline TState Xor(const TState& a, const TState& b) {
  return {{a.w[0] ^ b.w[0], a.w[1] ^ b.w[1], a.w[2] ^ b.w[2], a.w[3] ^ b.w[3]}};
}

inline uint8_t B(uint32_t w, unsigned row) { return uint8_t(w >> (8 * row)); }

// ---------------------------------------------------------------- rounds

// Rounds of a set-up context: 10, 12 or 14; 0 for any other information byte.
inline unsigned Rounds(const uint8_t (&Info)[4]) {
  return Info[0] == 160 || Info[0] == 192 || Info[0] == 224 ? Info[0] >> 4 : 0;
}

// N independent blocks through the cipher (Inverse false: FIPS-197 Cipher)
// or the equivalent inverse cipher (Inverse true), their rounds interleaved:
// the lookups of one block fill the waits of the other. ShiftRows takes row r
// of column c from column c + r, InvShiftRows from column c - r.
template <bool Inverse, size_t N>
[[gnu::always_inline]] inline void CipherBlocks(TState (&st)[N], const uint32_t* rk, unsigned rounds) {
  constexpr const uint32_t (&T)[4][256] = Inverse ? IT : FT;
  constexpr const uint32_t (&L)[4][256] = Inverse ? IL : FL;
  constexpr auto col = [](int c, int r) { return Inverse ? (c - r + 4) & 3 : (c + r) & 3; };
  uint32_t s[N][4], t[N][4];
  for (size_t k = 0; k < N; ++k)
    for (int c = 0; c < 4; ++c) s[k][c] = st[k].w[c] ^ rk[c];
  for (unsigned r = 1; r < rounds; ++r) {
    rk += 4;
    for (size_t k = 0; k < N; ++k)
      for (int c = 0; c < 4; ++c)
        t[k][c] = T[0][B(s[k][col(c, 0)], 0)] ^ T[1][B(s[k][col(c, 1)], 1)] ^ T[2][B(s[k][col(c, 2)], 2)] ^
                  T[3][B(s[k][col(c, 3)], 3)] ^ rk[c];
    for (size_t k = 0; k < N; ++k)
      for (int c = 0; c < 4; ++c) s[k][c] = t[k][c];
  }
  rk += 4;
  for (size_t k = 0; k < N; ++k)
    for (int c = 0; c < 4; ++c)
      st[k].w[c] = L[0][B(s[k][col(c, 0)], 0)] ^ L[1][B(s[k][col(c, 1)], 1)] ^ L[2][B(s[k][col(c, 2)], 2)] ^
                   L[3][B(s[k][col(c, 3)], 3)] ^ rk[c];
}

// Blocks that do not depend on each other (CBC decryption, CTR) go through
// the rounds in pairs; more would run out of registers.
constexpr size_t kInterleave = 2;

[[gnu::always_inline]] inline TState Encrypt(TState s, const uint32_t* rk, unsigned rounds) {
  TState st[1] = {s};
  CipherBlocks<false>(st, rk, rounds);
  return st[0];
}

[[gnu::always_inline]] inline TState Decrypt(TState s, const uint32_t* rk, unsigned rounds) {
  TState st[1] = {s};
  CipherBlocks<true>(st, rk, rounds);
  return st[0];
}

// ---------------------------------------------------------------- key setup

inline uint32_t SubWord(uint32_t w) { return FL[0][B(w, 0)] ^ FL[1][B(w, 1)] ^ FL[2][B(w, 2)] ^ FL[3][B(w, 3)]; }

// FIPS-197 KeyExpansion for Nk = 4, 6 or 8 key words; writes 4 (Nk + 7) words.
void ExpandKey(const void* Key, unsigned nk, uint32_t* w) {
  const auto* key = static_cast<const uint8_t*>(Key);
  const unsigned total = 4 * (nk + 7);
  for (unsigned i = 0; i < nk; ++i) w[i] = Load32(key + 4 * i);
  for (unsigned i = nk; i < total; ++i) {
    uint32_t t = w[i - 1];
    if (i % nk == 0)
      t = SubWord(Rotl(t, 24)) ^ kTables.RoundConstant[i / nk - 1];  // RotWord moves row 1 to row 0
    else if (nk == 8 && i % nk == 4)
      t = SubWord(t);
    w[i] = w[i - nk] ^ t;
  }
}

void SetInfo(uint8_t (&Info)[4], unsigned nk) {
  Info[0] = Info[1] = Info[2] = Info[3] = 0;
  Info[0] = uint8_t(16 * (nk + 6));
}

Integer EncryptKey(const void* Key, unsigned nk, TAESEncryptContext& Context) {
  ExpandKey(Key, nk, Context.KeySchedule);
  SetInfo(Context.Info, nk);
  return 0;
}

Integer DecryptKey(const void* Key, unsigned nk, TAESDecryptContext& Context) {
  uint32_t ek[kAESKeyScheduleWords];
  ExpandKey(Key, nk, ek);
  const unsigned rounds = nk + 6;
  uint32_t* dk = Context.KeySchedule;
  for (unsigned c = 0; c < 4; ++c) {
    dk[c] = ek[4 * rounds + c];
    dk[4 * rounds + c] = ek[c];
  }
  for (unsigned r = 1; r < rounds; ++r)
    for (unsigned c = 0; c < 4; ++c) {
      const uint32_t w = ek[4 * (rounds - r) + c];
      dk[4 * r + c] = IM[0][B(w, 0)] ^ IM[1][B(w, 1)] ^ IM[2][B(w, 2)] ^ IM[3][B(w, 3)];
    }
  SecureZeroBytes(ek, sizeof(ek));
  SetInfo(Context.Info, nk);
  return 0;
}

// Key words for a KeyLen in bytes or bits; 0 when it is neither.
unsigned KeyWords(uint32_t KeyLen) {
  switch (KeyLen) {
    case 16: case 128: return 4;
    case 24: case 192: return 6;
    case 32: case 256: return 8;
    default: return 0;
  }
}

// ---------------------------------------------------------------- modes

// Each block on its own, through the block routine.
template <auto Block, typename TContext>
Integer ECB(const void* In, void* Out, size_t Len, const TContext& Context) {
  if (Len % kAESBlockSize != 0 || Rounds(Context.Info) == 0) return 1;
  for (size_t i = 0; i < Len; i += kAESBlockSize)
    Block(static_cast<const uint8_t*>(In) + i, static_cast<uint8_t*>(Out) + i, Context);
  return 0;
}

// Position in the keystream block of a set-up context; false for a context
// that is not set up or holds a position no call of this unit leaves.
inline bool StreamStart(const TAESEncryptContext& Context, unsigned& rounds, unsigned& pos) {
  rounds = Rounds(Context.Info);
  pos = Context.Info[2];
  return rounds != 0 && pos < kAESBlockSize;
}

// CFB-128 and OFB share their shape: the rest of the current keystream block,
// then whole blocks on words, then a partial block whose position is kept.
// Step(keystream byte in the IV, in, out) handles one byte and updates the IV
// byte; Block does the same for a whole block on words.
template <typename ByteStep, typename BlockStep>
Integer FeedbackMode(const void* In, void* Out, size_t Len, void* IV, TAESEncryptContext& Context, ByteStep Step,
                     BlockStep Block) {
  unsigned rounds, pos;
  if (!StreamStart(Context, rounds, pos)) return 1;
  const auto* in = static_cast<const uint8_t*>(In);
  auto* out = static_cast<uint8_t*>(Out);
  auto* iv = static_cast<uint8_t*>(IV);
  const uint32_t* rk = Context.KeySchedule;
  if (pos != 0) {
    for (; pos < kAESBlockSize && Len > 0; ++pos, --Len) Step(iv[pos], *in++, *out++);
    if (pos == kAESBlockSize) pos = 0;
  }
  if (Len >= kAESBlockSize) {
    TState fb = LoadBlock(iv);
    for (; Len >= kAESBlockSize; Len -= kAESBlockSize, in += kAESBlockSize, out += kAESBlockSize)
      fb = Block(Encrypt(fb, rk, rounds), in, out);
    StoreBlock(iv, fb);
  }
  if (Len > 0) {
    StoreBlock(iv, Encrypt(LoadBlock(iv), rk, rounds));
    for (; Len > 0; ++pos, --Len) Step(iv[pos], *in++, *out++);
  }
  Context.Info[2] = uint8_t(pos);
  return 0;
}

// Batches of CTR keystream blocks.
constexpr size_t kCTRBatchBlocks = 8;

// ---------------------------------------------------------------- wrappers

bool IsKeyByteLength(size_t KeyLen) { return KeyLen == 16 || KeyLen == 24 || KeyLen == 32; }

template <typename TContext, Integer (*SetKey)(const void*, uint32_t, TContext&),
          Integer (*Run)(const void*, void*, size_t, void*, const TContext&)>
Integer CBCBuffer(const void* Data, size_t Len, const void* Key, size_t KeyLen, const void* IV, void* Out) {
  // A length in bytes that is not a key length could read as one in bits
  // (2, 3 or 4 bytes as 16, 24 or 32) and send the key setup past the key.
  if (!IsKeyByteLength(KeyLen) || Len % kAESBlockSize != 0) return 1;
  uint8_t iv[kAESBlockSize];
  std::memcpy(iv, IV, kAESBlockSize);
  AESInit();
  TContext context;
  Integer result = SetKey(Key, uint32_t(KeyLen * 8), context);
  if (result == 0) result = Run(Data, Out, Len, iv, context);
  SecureZeroBytes(&context, sizeof(context));
  SecureZeroBytes(iv, sizeof(iv));
  return result;
}

template <Integer (*Buffer)(const void*, size_t, const void*, size_t, const void*, void*)>
AnsiString CBCString(std::string_view Key, std::string_view IV, std::string_view Data) {
  if (Data.empty() || IV.size() < kAESBlockSize) return {};
  AnsiString result(Data.size(), '\0');
  if (Buffer(Data.data(), Data.size(), Key.data(), Key.size(), IV.data(), result.data()) != 0) return {};
  return result;
}

}  // namespace

// ---------------------------------------------------------------- key setup

Integer AESEncryptKey128(const void* Key, TAESEncryptContext& Context) { return EncryptKey(Key, 4, Context); }
Integer AESEncryptKey192(const void* Key, TAESEncryptContext& Context) { return EncryptKey(Key, 6, Context); }
Integer AESEncryptKey256(const void* Key, TAESEncryptContext& Context) { return EncryptKey(Key, 8, Context); }
Integer AESDecryptKey128(const void* Key, TAESDecryptContext& Context) { return DecryptKey(Key, 4, Context); }
Integer AESDecryptKey192(const void* Key, TAESDecryptContext& Context) { return DecryptKey(Key, 6, Context); }
Integer AESDecryptKey256(const void* Key, TAESDecryptContext& Context) { return DecryptKey(Key, 8, Context); }

Integer AESEncryptKey(const void* Key, uint32_t KeyLen, TAESEncryptContext& Context) {
  const unsigned nk = KeyWords(KeyLen);
  return nk == 0 ? 1 : EncryptKey(Key, nk, Context);
}

Integer AESDecryptKey(const void* Key, uint32_t KeyLen, TAESDecryptContext& Context) {
  const unsigned nk = KeyWords(KeyLen);
  return nk == 0 ? 1 : DecryptKey(Key, nk, Context);
}

// ---------------------------------------------------------------- blocks

Integer AESEncryptBlock(const void* In, void* Out, const TAESEncryptContext& Context) {
  const unsigned rounds = Rounds(Context.Info);
  if (rounds == 0) return 1;
  StoreBlock(static_cast<uint8_t*>(Out),
             Encrypt(LoadBlock(static_cast<const uint8_t*>(In)), Context.KeySchedule, rounds));
  return 0;
}

Integer AESDecryptBlock(const void* In, void* Out, const TAESDecryptContext& Context) {
  const unsigned rounds = Rounds(Context.Info);
  if (rounds == 0) return 1;
  StoreBlock(static_cast<uint8_t*>(Out),
             Decrypt(LoadBlock(static_cast<const uint8_t*>(In)), Context.KeySchedule, rounds));
  return 0;
}

// ---------------------------------------------------------------- ECB, CBC

Integer AESECBEncrypt(const void* In, void* Out, size_t Len, const TAESEncryptContext& Context) {
  return ECB<AESEncryptBlock>(In, Out, Len, Context);
}

Integer AESECBDecrypt(const void* In, void* Out, size_t Len, const TAESDecryptContext& Context) {
  return ECB<AESDecryptBlock>(In, Out, Len, Context);
}

Integer AESCBCEncrypt(const void* In, void* Out, size_t Len, void* IV, const TAESEncryptContext& Context) {
  const unsigned rounds = Rounds(Context.Info);
  if (Len % kAESBlockSize != 0 || rounds == 0) return 1;
  const auto* in = static_cast<const uint8_t*>(In);
  auto* out = static_cast<uint8_t*>(Out);
  auto* iv = static_cast<uint8_t*>(IV);
  TState chain = LoadBlock(iv);
  for (size_t i = 0; i < Len; i += kAESBlockSize) {
    chain = Encrypt(Xor(chain, LoadBlock(in + i)), Context.KeySchedule, rounds);
    StoreBlock(out + i, chain);
  }
  StoreBlock(iv, chain);
  return 0;
}

Integer AESCBCDecrypt(const void* In, void* Out, size_t Len, void* IV, const TAESDecryptContext& Context) {
  const unsigned rounds = Rounds(Context.Info);
  if (Len % kAESBlockSize != 0 || rounds == 0) return 1;
  const auto* in = static_cast<const uint8_t*>(In);
  auto* out = static_cast<uint8_t*>(Out);
  auto* iv = static_cast<uint8_t*>(IV);
  TState chain = LoadBlock(iv);
  size_t i = 0;
  for (; i + kInterleave * kAESBlockSize <= Len; i += kInterleave * kAESBlockSize) {
    TState c[kInterleave], p[kInterleave];
    for (size_t k = 0; k < kInterleave; ++k) p[k] = c[k] = LoadBlock(in + i + kAESBlockSize * k);
    CipherBlocks<true>(p, Context.KeySchedule, rounds);
    for (size_t k = 0; k < kInterleave; ++k) {
      StoreBlock(out + i + kAESBlockSize * k, Xor(p[k], chain));
      chain = c[k];
    }
  }
  for (; i < Len; i += kAESBlockSize) {
    // The ciphertext is read before Out is written: In and Out may be one buffer.
    const TState c = LoadBlock(in + i);
    StoreBlock(out + i, Xor(Decrypt(c, Context.KeySchedule, rounds), chain));
    chain = c;
  }
  StoreBlock(iv, chain);
  return 0;
}

// ---------------------------------------------------------------- CFB, OFB, CTR

Integer AESCFBEncrypt(const void* In, void* Out, size_t Len, void* IV, TAESEncryptContext& Context) {
  return FeedbackMode(
      In, Out, Len, IV, Context,
      [](uint8_t& k, uint8_t in, uint8_t& out) { out = k ^= in; },
      [](const TState& k, const uint8_t* in, uint8_t* out) {
        const TState c = Xor(k, LoadBlock(in));
        StoreBlock(out, c);
        return c;
      });
}

Integer AESCFBDecrypt(const void* In, void* Out, size_t Len, void* IV, TAESEncryptContext& Context) {
  return FeedbackMode(
      In, Out, Len, IV, Context,
      [](uint8_t& k, uint8_t in, uint8_t& out) {
        out = k ^ in;
        k = in;
      },
      [](const TState& k, const uint8_t* in, uint8_t* out) {
        const TState c = LoadBlock(in);
        StoreBlock(out, Xor(k, c));
        return c;
      });
}

Integer AESOFBCrypt(const void* In, void* Out, size_t Len, void* IV, TAESEncryptContext& Context) {
  return FeedbackMode(
      In, Out, Len, IV, Context, [](uint8_t& k, uint8_t in, uint8_t& out) { out = k ^ in; },
      [](const TState& k, const uint8_t* in, uint8_t* out) {
        StoreBlock(out, Xor(k, LoadBlock(in)));
        return k;
      });
}

Integer AESCTRCrypt(const void* In, void* Out, size_t Len, void* Counter, TAESCounterIncrement Increment,
                    TAESEncryptContext& Context) {
  unsigned rounds, pos;
  if (!StreamStart(Context, rounds, pos) || Increment == nullptr) return 1;
  const auto* in = static_cast<const uint8_t*>(In);
  auto* out = static_cast<uint8_t*>(Out);
  auto* ctr = static_cast<uint8_t*>(Counter);
  const uint32_t* rk = Context.KeySchedule;
  uint8_t ks[kCTRBatchBlocks * kAESBlockSize];

  if (pos != 0 && Len > 0) {
    // The keystream block in use is made again from its counter.
    StoreBlock(ks, Encrypt(LoadBlock(ctr), rk, rounds));
    for (; pos < kAESBlockSize && Len > 0; ++pos, --Len) *out++ = *in++ ^ ks[pos];
    if (pos == kAESBlockSize) {
      Increment(ctr);
      pos = 0;
    }
  }
  while (Len >= kAESBlockSize) {
    const size_t blocks = Len / kAESBlockSize < kCTRBatchBlocks ? Len / kAESBlockSize : kCTRBatchBlocks;
    for (size_t b = 0; b < blocks; ++b) {
      std::memcpy(ks + b * kAESBlockSize, ctr, kAESBlockSize);
      Increment(ctr);
    }
    size_t b = 0;
    for (; b + kInterleave <= blocks; b += kInterleave) {
      TState k[kInterleave];
      for (size_t j = 0; j < kInterleave; ++j) k[j] = LoadBlock(ks + (b + j) * kAESBlockSize);
      CipherBlocks<false>(k, rk, rounds);
      for (size_t j = 0; j < kInterleave; ++j, in += kAESBlockSize, out += kAESBlockSize)
        StoreBlock(out, Xor(LoadBlock(in), k[j]));
    }
    for (; b < blocks; ++b, in += kAESBlockSize, out += kAESBlockSize)
      StoreBlock(out, Xor(LoadBlock(in), Encrypt(LoadBlock(ks + b * kAESBlockSize), rk, rounds)));
    Len -= blocks * kAESBlockSize;
  }
  if (Len > 0) {
    StoreBlock(ks, Encrypt(LoadBlock(ctr), rk, rounds));
    for (; Len > 0; ++pos, --Len) *out++ = *in++ ^ ks[pos];
  }
  SecureZeroBytes(ks, sizeof(ks));
  Context.Info[2] = uint8_t(pos);
  return 0;
}

// ---------------------------------------------------------------- helpers

Integer AESInit() { return 0; }

Integer AESTestAlignment(uint32_t N) {
  if (N < 4 || N > 16) return 1;
  const auto floorTo = [N](uintptr_t a) { return a - a % N; };
  const auto ceilTo = [N, floorTo](uintptr_t a) { return floorTo(a + N - 1); };
  uint8_t buffer[32];
  // Of N consecutive addresses exactly one is aligned; every other one lies
  // strictly between its floor and its ceiling, N apart.
  uint32_t aligned = 0;
  for (uint32_t i = 0; i < N; ++i) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(buffer + i);
    const uintptr_t lo = floorTo(a), hi = ceilTo(a);
    if (lo == a && hi == a)
      ++aligned;
    else if (!(lo < a && a < hi && hi - lo == N))
      return 1;
  }
  return aligned == 1 ? 0 : 1;
}

// ---------------------------------------------------------------- buffers

Integer AESCBCEncryptBuffer(const void* Data, size_t Len, const void* Key, size_t KeyLen, const void* IV,
                            void* Out) {
  return CBCBuffer<TAESEncryptContext, AESEncryptKey, AESCBCEncrypt>(Data, Len, Key, KeyLen, IV, Out);
}

Integer AESCBCDecryptBuffer(const void* Data, size_t Len, const void* Key, size_t KeyLen, const void* IV,
                            void* Out) {
  return CBCBuffer<TAESDecryptContext, AESDecryptKey, AESCBCDecrypt>(Data, Len, Key, KeyLen, IV, Out);
}

// ---------------------------------------------------------------- byte strings

AnsiString AESEncryptCBCString(std::string_view Key, std::string_view IV, std::string_view Data) {
  return CBCString<AESCBCEncryptBuffer>(Key, IV, Data);
}

AnsiString AESEncryptCBCStringNoPadding(std::string_view Key, std::string_view IV, std::string_view Data) {
  return AESEncryptCBCString(Key, IV, Data);
}

AnsiString AESDecryptCBCString(std::string_view Key, std::string_view IV, std::string_view Data) {
  return CBCString<AESCBCDecryptBuffer>(Key, IV, Data);
}

AnsiString AESDecryptWithIV(std::string_view Key, std::string_view Data) {
  if (Data.size() <= kAESBlockSize) return {};
  AnsiString r = AESDecryptCBCString(Key, Data.substr(0, kAESBlockSize), Data.substr(kAESBlockSize));
  if (r.empty()) return r;
  const uint8_t pad = uint8_t(r.back());
  if (pad < 1 || pad > kAESBlockSize) return {};
  for (size_t i = r.size() - pad; i < r.size(); ++i)
    if (uint8_t(r[i]) != pad) return {};
  r.erase(r.size() - pad);
  return r;
}

AnsiString AESEncryptWithRandomIV(std::string_view Key, std::string_view Data) {
  if (!IsKeyByteLength(Key.size())) return {};
  const size_t pad = kAESBlockSize - Data.size() % kAESBlockSize;
  // IV, data and padding in one buffer, encrypted in place after the IV.
  AnsiString result(kAESBlockSize + Data.size() + pad, char(pad));
  auto* p = reinterpret_cast<uint8_t*>(result.data());
  for (int i = 0; i < 4; ++i) Store32(p + 4 * i, RandomBelow(0x7FFFFFFFu));
  if (!Data.empty()) std::memcpy(p + kAESBlockSize, Data.data(), Data.size());
  if (AESCBCEncryptBuffer(p + kAESBlockSize, Data.size() + pad, Key.data(), Key.size(), p, p + kAESBlockSize) != 0) {
    SecureZeroBytes(p, result.size());
    return {};
  }
  return result;
}

}  // namespace quorvane
