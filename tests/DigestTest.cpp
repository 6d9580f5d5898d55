/*
 * Checks the library's MD5, SHA-256, SHA-384 and SHA-512 code against published test vectors and
 * against an independent implementation: the system CNG hashes on Windows and OpenSSL elsewhere.
 * Each message is hashed twice, once through the one-shot functions and once through Split, which
 * feeds Init/Update/Final (or MD5Init/MD5Update/MD5Final) with pieces of chosen sizes. Probe
 * exposes the internal counters, buffer and state of a hash object. The typed tests use it to
 * check what Update and Final do before Init, after Final, on Burn and when the bit count wraps.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "objects/ZerazoPDFLibraryDigest.h"

using namespace quorvane;

namespace {

// The values index the providers and ids arrays in the Windows Oracle, so their order must match
// those arrays.
enum Algo { kMD5, kSHA256, kSHA384, kSHA512 };

const char* AlgoName(Algo a) {
  switch (a) {
    case kMD5: return "MD5";
    case kSHA256: return "SHA-256";
    case kSHA384: return "SHA-384";
    case kSHA512: return "SHA-512";
  }
  return "?";
}

// MD5 and SHA-256 work on 64-byte blocks and SHA-384/512 on 128-byte blocks; the split tests use
// this to place Update calls on or near block borders.
uint32_t BlockSize(Algo a) { return a == kSHA384 || a == kSHA512 ? 128 : 64; }

// Writes lowercase digits, high nibble first, two per byte, so results compare directly with the
// lowercase vectors and Oracle output.
std::string Hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

template <size_t N>
std::string Hex(const std::array<uint8_t, N>& d) {
  return Hex(d.data(), N);
}

// Views the string's bytes in place, with no copy, as the span the SHA one-shot functions take.
std::span<const uint8_t> Bytes(std::string_view m) {
  return {reinterpret_cast<const uint8_t*>(m.data()), m.size()};
}

// Through the one-shot functions.
std::string OneShot(Algo a, std::string_view m) {
  switch (a) {
    case kMD5: return ConvertMD5ToHex(CalculateMD5(m));
    case kSHA256: return Hex(CalculateSHA256(Bytes(m)));
    case kSHA384: return Hex(CalculateSHA384(Bytes(m)));
    case kSHA512: return Hex(CalculateSHA512(Bytes(m)));
  }
  return {};
}

// Through Update (or MD5Update) calls of the given sizes; what is left goes in one last call.
std::string Split(Algo a, std::string_view m, const std::vector<uint32_t>& sizes) {
  // The parts point into m, so the sizes must not add up to more than m.size(). For a 10-byte m
  // with sizes {3, 3}, the parts are 3, 3 and a final 4.
  std::vector<std::pair<const char*, uint32_t>> parts;
  size_t pos = 0;
  for (uint32_t n : sizes) {
    parts.emplace_back(m.data() + pos, n);
    pos += n;
  }
  if (pos < m.size()) parts.emplace_back(m.data() + pos, uint32_t(m.size() - pos));

  if (a == kMD5) {
    TMD5Context ctx;
    TMD5Digest d;
    MD5Init(ctx);
    for (auto [p, n] : parts) MD5Update(ctx, p, n);
    MD5Final(ctx, d);
    return Hex(d);
  }
  TDCP_sha256 s256;
  TDCP_sha384 s384;
  TDCP_sha512 s512;
  // All three objects are built, but only the one picked here is driven, through the shared
  // TDCP_hash interface.
  TDCP_hash& h = a == kSHA256 ? static_cast<TDCP_hash&>(s256)
                 : a == kSHA384 ? static_cast<TDCP_hash&>(s384)
                                : static_cast<TDCP_hash&>(s512);
  // 64 bytes holds the largest digest (SHA-512); only the first 32, 48 or 64 bytes are turned into
  // hex.
  uint8_t out[64] = {};
  h.Init();
  for (auto [p, n] : parts) h.Update(p, n);
  h.Final(out);
  return Hex(out, a == kSHA256 ? 32 : a == kSHA384 ? 48 : 64);
}

// An independent implementation: the system's CNG hashes on Windows, OpenSSL elsewhere.
#ifdef _WIN32
std::string Oracle(Algo a, std::string_view m) {
  // Static, so each provider is opened once on first use and kept for the rest of the run; indexed
  // by the Algo value.
  static BCRYPT_ALG_HANDLE providers[4] = {};
  const wchar_t* ids[4] = {BCRYPT_MD5_ALGORITHM, BCRYPT_SHA256_ALGORITHM, BCRYPT_SHA384_ALGORITHM,
                           BCRYPT_SHA512_ALGORITHM};
  const ULONG len = a == kMD5 ? 16 : a == kSHA256 ? 32 : a == kSHA384 ? 48 : 64;
  if (!providers[a]) {
    EXPECT_EQ(BCryptOpenAlgorithmProvider(&providers[a], ids[a], nullptr, 0), 0);
  }
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char out[64] = {};
  EXPECT_EQ(BCryptCreateHash(providers[a], &hash, nullptr, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(m.data())), ULONG(m.size()), 0), 0);
  EXPECT_EQ(BCryptFinishHash(hash, out, len, 0), 0);
  BCryptDestroyHash(hash);
  return Hex(out, len);
}
#else
std::string Oracle(Algo a, std::string_view m) {
  // EVP_Digest sets len to the digest size of the chosen algorithm, so no length table is needed
  // here.
  const EVP_MD* md = a == kMD5 ? EVP_md5() : a == kSHA256 ? EVP_sha256() : a == kSHA384 ? EVP_sha384() : EVP_sha512();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EXPECT_EQ(EVP_Digest(m.data(), m.size(), out, &len, md, nullptr), 1);
  return Hex(out, len);
}
#endif

// Keeps the low byte of each generator output; the fixed seeds used by callers make the messages
// the same on every run.
std::string RandomBytes(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() & 0xFF);
  return s;
}

// 56 bytes (448 bits): with 64-byte blocks, 56 bytes plus padding and the length field no longer
// fit in one block. k896 is 112 bytes, the same edge for 128-byte blocks.
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

}  // namespace

// FIPS 180-4 example messages and the RFC 1321 test suite.
TEST(DigestVectors, StandardMessages) {
  struct Case {
    Algo algo;
    std::string text;
    size_t repeat;
    const char* hex;
  };
  const Case cases[] = {
      {kSHA256, "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {kSHA256, "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {kSHA256, k448, 1, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {kSHA256, k896, 1, "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {kSHA256, "a", 1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {kSHA384, "", 1,
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
      {kSHA384, "abc", 1,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {kSHA384, k448, 1,
       "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1fe3c8452b"},
      {kSHA384, k896, 1,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {kSHA384, "a", 1000000,
       "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
      {kSHA512, "", 1,
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417"
       "a81a538327af927da3e"},
      {kSHA512, "abc", 1,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce"
       "80e2a9ac94fa54ca49f"},
      {kSHA512, k448, 1,
       "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea57789ca031ad85c7a71dd"
       "70354ec631238ca3445"},
      {kSHA512, k896, 1,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd2"
       "6545e96e55b874be909"},
      {kSHA512, "a", 1000000,
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49a"
       "a2e4eadb217ad8cc09b"},
      {kMD5, "", 1, "d41d8cd98f00b204e9800998ecf8427e"},
      {kMD5, "a", 1, "0cc175b9c0f1b6a831c399e269772661"},
      {kMD5, "abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
      {kMD5, "message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
      {kMD5, "abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b"},
      {kMD5, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 1, "d174ab98d277d9f5a5611c2c9f419d9f"},
      {kMD5, "1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a"},
      {kMD5, k448, 1, "8215ef0796a20bcaaae116d3876c664a"},
      {kMD5, k896, 1, "03dd8807a93175fb062dfb55dc7d359c"},
      {kMD5, "a", 1000000, "7707d6ae4e027c70eea2a935c2296f21"},
  };
  // The message is the text repeated; for example, "1234567890" eight times gives 80 bytes. Split
  // then gets 80/7 = 11 pieces of 7 bytes, and the last 3 bytes go in its final call.
  for (const Case& c : cases) {
    std::string m;
    for (size_t i = 0; i < c.repeat; ++i) m += c.text;
    SCOPED_TRACE(std::string(AlgoName(c.algo)) + " of " + std::to_string(m.size()) + " bytes");
    EXPECT_EQ(OneShot(c.algo, m), c.hex);
    // Pieces of 7 bytes never line up with a block border.
    EXPECT_EQ(Split(c.algo, m, std::vector<uint32_t>(m.size() / 7, 7)), c.hex);
  }
}

TEST(DigestVectors, MD5StringAndStream) {
  // MD5String returns the 16 raw digest bytes, which Hex renders.
  EXPECT_EQ(Hex(MD5String("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(MD5String("")), "d41d8cd98f00b204e9800998ecf8427e");

  std::mt19937 rng(1321);
  // Larger than the piece the stream is read in, and not a multiple of it.
  const std::string big = RandomBytes(rng, 40001);
  struct Case {
    std::string data;
    int64_t startPos;
    std::string expectedHex;  // of the returned byte string
  };
  // An empty stream yields an empty string rather than the digest of no input, and a non-zero
  // start position still hashes the whole stream.
  const Case cases[] = {
      {"", 0, ""},
      {"abc", 2, "900150983cd24fb0d6963f7d28e17f72"},  // read from position 0 whatever the position
      {big, 40001, Oracle(kMD5, big)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    TMemoryStream stream(c.data);
    stream.SetPosition(c.startPos);
    const AnsiString r = MD5Stream(stream);
    // MD5Stream returns raw bytes, so they are turned into hex before comparing.
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(r.data()), r.size()), c.expectedHex);
  }
}

// Every length from 0 to 1000 bytes, split over random Update calls that include
// empty calls and calls ending on a block border.
TEST(DigestOracle, RandomMessagesOverRandomUpdates) {
  // Fixed seed: a failure repeats with the same message and splits.
  std::mt19937 rng(20240611);
  for (Algo a : {kMD5, kSHA256, kSHA384, kSHA512}) {
    const uint32_t block = BlockSize(a);
    for (uint32_t len = 0; len <= 1000; ++len) {
      const std::string m = RandomBytes(rng, len);
      std::vector<uint32_t> sizes;
      // Each step picks an empty call, a call up to the next block border, a whole block, or a
      // random size up to what is left. For example, with 64-byte blocks at pos 10, choice 1 takes
      // min(left, 54) and ends exactly at 64.
      for (uint32_t pos = 0; pos < len;) {
        const uint32_t left = len - pos;
        uint32_t n = 0;
        switch (rng() % 4) {
          case 0: n = 0; break;
          case 1: n = std::min(left, block - pos % block); break;  // up to the border
          case 2: n = std::min(left, block); break;
          default: n = uint32_t(rng() % (left + 1)); break;
        }
        sizes.push_back(n);
        pos += n;
      }
      const std::string expected = Oracle(a, m);
      // ASSERT stops the test at the first mismatch, so one fault does not report thousands of
      // lengths.
      ASSERT_EQ(Split(a, m, sizes), expected) << AlgoName(a) << ", " << len << " bytes";
      ASSERT_EQ(OneShot(a, m), expected) << AlgoName(a) << ", " << len << " bytes";
    }
  }
}

TEST(DigestOracle, SplitsAtBlockBorders) {
  // Each list is used with the same 300-byte message, and Split passes the rest in one last call;
  // {55, 1} becomes 55, 1, 244. The sizes 55/56 and 111/112 sit where the length field stops
  // fitting in a 64- or 128-byte block.
  const std::vector<std::vector<uint32_t>> splits = {
      {0, 0, 0}, {64, 64, 64}, {63, 1, 0, 64}, {55, 1}, {56, 0, 8}, {1, 127, 128},
      {111, 1}, {112, 16}, {128, 0, 128}, {200, 56, 0}, {300},
  };
  std::mt19937 rng(7);
  const std::string m = RandomBytes(rng, 300);
  for (Algo a : {kMD5, kSHA256, kSHA384, kSHA512}) {
    const std::string expected = Oracle(a, m);
    for (size_t i = 0; i < std::size(splits); ++i)
      EXPECT_EQ(Split(a, m, splits[i]), expected) << AlgoName(a) << ", split " << i;
  }
}

// Direct access to the state of a hash object.
template <class Hash>
struct Probe : Hash {
  using Hash::CurrentHash;
  using Hash::HashBuffer;
  using Hash::Index;
  using Hash::LenHi;
  using Hash::LenLo;

  // True only for an object that is not initialized and whose counters, state words and buffer
  // bytes are all zero, as in a fresh object or one after Final or Burn.
  bool AllZero() const {
    if (this->Initialized() || LenHi != 0 || LenLo != 0 || Index != 0) return false;
    for (auto w : CurrentHash)
      if (w != 0) return false;
    for (auto b : HashBuffer)
      if (b != 0) return false;
    return true;
  }
  // Bytes from Index on must be zero for Final's padding.
  bool TailIsZero() const {
    for (size_t i = Index; i < sizeof(HashBuffer); ++i)
      if (HashBuffer[i] != 0) return false;
    return true;
  }
};

// Bundles a hash class with its Algo value and digest size, so one typed test body can serve all
// three SHA classes.
template <class H, Algo A, size_t DigestBytes>
struct Kind {
  using Hash = H;
  static constexpr Algo algo = A;
  static constexpr size_t digestBytes = DigestBytes;
};

template <class K>
class DigestObject : public ::testing::Test {};

using Kinds = ::testing::Types<Kind<TDCP_sha256, kSHA256, 32>, Kind<TDCP_sha384, kSHA384, 48>,
                               Kind<TDCP_sha512, kSHA512, 64>>;
TYPED_TEST_SUITE(DigestObject, Kinds);

// Update and Final before Init must each throw EDCP_hash with that message, leave the state all
// zero, and not touch out, which was prefilled with 0xAA.
TYPED_TEST(DigestObject, UninitializedRaisesAndChangesNothing) {
  Probe<typename TypeParam::Hash> h;
  EXPECT_TRUE(h.AllZero());
  uint8_t out[64];
  std::memset(out, 0xAA, sizeof(out));
  const uint8_t src[3] = {1, 2, 3};

  for (int call = 0; call < 2; ++call) {
    try {
      if (call == 0)
        h.Update(src, 3);
      else
        h.Final(out);
      ADD_FAILURE() << "no exception from call " << call;
    } catch (const EDCP_hash& e) {
      EXPECT_STREQ(e.what(), "Hash not initialized");
    }
    EXPECT_TRUE(h.AllZero());
    for (uint8_t b : out) ASSERT_EQ(b, 0xAA);
  }
}

TYPED_TEST(DigestObject, FinalWipesStateAndNeedsInitAgain) {
  constexpr Algo a = TypeParam::algo;
  const uint32_t block = BlockSize(a);
  std::mt19937 rng(42);
  // block + 6 bytes: Update hashes one full block and keeps 6 bytes buffered. For SHA-256 that is
  // 70 bytes, so LenLo is 560 bits; for SHA-384/512 it is 134 bytes, or 1072 bits.
  const std::string m = RandomBytes(rng, block + 6);

  Probe<typename TypeParam::Hash> h;
  h.Init();
  EXPECT_TRUE(h.Initialized());
  h.Update(m.data(), uint32_t(m.size()));
  EXPECT_EQ(h.Index, 6u);
  EXPECT_EQ(uint64_t(h.LenLo), uint64_t(m.size()) * 8);
  EXPECT_EQ(uint64_t(h.LenHi), 0u);
  EXPECT_EQ(std::memcmp(h.HashBuffer, m.data() + block, 6), 0);
  EXPECT_TRUE(h.TailIsZero());

  uint8_t out[64] = {};
  h.Final(out);
  EXPECT_EQ(Hex(out, TypeParam::digestBytes), Oracle(a, m));
  // Final wipes the whole state, so later Update or Final calls throw until Init is called again.
  EXPECT_TRUE(h.AllZero());
  EXPECT_THROW(h.Final(out), EDCP_hash);
  EXPECT_THROW(h.Update(m.data(), 1), EDCP_hash);
  EXPECT_TRUE(h.AllZero());

  h.Init();
  h.Update("abc", 3);
  h.Final(out);
  EXPECT_EQ(Hex(out, TypeParam::digestBytes), Oracle(a, "abc"));
}

// A second Init drops the 112 bytes already fed in, so the result equals the digest of "abc"
// alone. Burn wipes the state like Final does, but gives no output.
TYPED_TEST(DigestObject, InitDiscardsEarlierInputAndBurnResets) {
  constexpr Algo a = TypeParam::algo;
  Probe<typename TypeParam::Hash> h;
  uint8_t out[64] = {};
  h.Init();
  h.Update(k896.data(), uint32_t(k896.size()));
  h.Init();
  h.Update("abc", 3);
  h.Final(out);
  EXPECT_EQ(Hex(out, TypeParam::digestBytes), Oracle(a, "abc"));

  h.Init();
  h.Update("abc", 3);
  h.Burn();
  EXPECT_TRUE(h.AllZero());
  EXPECT_THROW(h.Update("abc", 3), EDCP_hash);
}

TYPED_TEST(DigestObject, BitCountCarriesIntoUpperHalf) {
  Probe<typename TypeParam::Hash> h;
  using Lo = decltype(h.LenLo);
  using ULo = std::make_unsigned_t<Lo>;
  // Only the top bit of LenLo is set; reaching it must not carry, since a carry happens only on
  // unsigned wrap.
  const ULo top = ULo(1) << (sizeof(Lo) * 8 - 1);
  struct Case {
    ULo startLo;
    uint32_t bytes;
    ULo lo;
    uint64_t hi;
  };
  // Update adds bytes * 8 to LenLo. Starting 8 below the wrap, 1 byte gives exactly 0 with 1
  // carried into LenHi, and 3 bytes give 24 - 8 = 16 with the same carry.
  const Case cases[] = {
      {ULo(-8), 1, 0, 1},         // wraps to zero
      {ULo(-8), 3, 16, 1},        // wraps past zero
      {top - 8, 1, top, 0},       // reaches the top bit: no carry
      {top, 2, top + 16, 0},
      {ULo(-16), 1, ULo(-8), 0},  // one byte short of the wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startLo);
    h.Init();
    h.LenLo = Lo(c.startLo);
    h.Update("xyz", c.bytes);
    EXPECT_EQ(ULo(h.LenLo), c.lo);
    EXPECT_EQ(uint64_t(h.LenHi), c.hi);
  }
}

TEST(DigestMD5, ContextCountsWrapAndFinalWipes) {
  TMD5Context ctx;
  MD5Init(ctx);
  EXPECT_EQ(ctx.State[0], 0x67452301u);
  EXPECT_EQ(ctx.State[3], 0x10325476u);
  // Count[0] counts bits: 0xFFFFFFF8 plus 8 bits for one byte wraps to 0 and carries 1 into
  // Count[1].
  ctx.Count[0] = 0xFFFFFFF8u;
  MD5Update(ctx, "x", 1);
  EXPECT_EQ(ctx.Count[0], 0u);
  EXPECT_EQ(ctx.Count[1], 1u);

  MD5Init(ctx);
  MD5Update(ctx, k896.data(), uint32_t(k896.size()));
  // A null pointer with length 0 must be accepted and must not change the digest.
  MD5Update(ctx, nullptr, 0);
  TMD5Digest d;
  MD5Final(ctx, d);
  EXPECT_EQ(Hex(d), "03dd8807a93175fb062dfb55dc7d359c");
  // After MD5Final, every byte of the context must be zero, not just the state words.
  const auto* raw = reinterpret_cast<const uint8_t*>(&ctx);
  for (size_t i = 0; i < sizeof(ctx); ++i) ASSERT_EQ(raw[i], 0) << "context byte " << i;
}

TEST(DigestMD5, Conversions) {
  struct Case {
    TMD5Digest digest;
    const char* hex;
  };
  // The third digest covers bytes at every nibble edge (0x0f/0x10, 0x7f/0x80, 0xfe/0xff), which
  // checks the digit order and the lowercase output.
  const Case cases[] = {
      {CalculateMD5(""), "d41d8cd98f00b204e9800998ecf8427e"},
      {TMD5Digest{}, "00000000000000000000000000000000"},
      {TMD5Digest{0x00, 0x01, 0x0f, 0x10, 0x7f, 0x80, 0xfe, 0xff, 0x00, 0x0a, 0xa0, 0x5a, 0xa5, 0x00, 0x00, 0x09},
       "00010f107f80feff000aa05aa5000009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(ConvertMD5ToHex(c.digest), c.hex);
    const AnsiString s = ConvertMD5ToString(c.digest);
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(std::memcmp(s.data(), c.digest.data(), 16), 0);
  }
  // CalculateMD5 of a byte string with zero bytes hashes all of them.
  const std::string withZeros("a\0b\0", 4);
  EXPECT_EQ(ConvertMD5ToHex(CalculateMD5(withZeros)), Oracle(kMD5, withZeros));
}
