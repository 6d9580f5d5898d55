/*
 * Tests the library's AES key setup, block cipher, five block modes, buffer and byte-string
 * wrappers, and RC4. The checks use published vectors, an independent CBC implementation (CNG on
 * Windows, OpenSSL elsewhere) and reference keystreams built one block at a time. Helpers build
 * contexts, run one mode call over a buffer placed at a chosen misalignment, and cut a message
 * into consecutive calls that must give what one call gives. The IV or counter and the context's
 * Info bytes carry state from call to call, and the tests check that both end as the next call
 * needs. Refused input must leave output buffers, IVs and contexts unchanged.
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
#include <vector>

#include "document/ZerazoPDFLibraryAES.h"
#include "document/ZerazoPDFLibraryEncrypt.h"
#include "platform/Random.h"

using namespace quorvane;

namespace {

// Each byte gives two lowercase digits, high nibble first.
std::string Hex(std::string_view s) {
  static const char digits[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

std::string Unhex(std::string_view h) {
  std::string s;
  // Reads two hex digits at a time; an odd trailing digit is dropped because the loop needs i + 1
  // < size.
  for (size_t i = 0; i + 1 < h.size(); i += 2) s += char(std::stoi(std::string(h.substr(i, 2)), nullptr, 16));
  return s;
}

std::string RandomBytes(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  // Each byte is the low eight bits of one draw, so a fixed seed gives the same bytes on every
  // run.
  for (char& c : s) c = char(rng() & 0xFF);
  return s;
}

// The counter of NIST SP 800-38A: the whole block as one big-endian number.
void IncrementBE128(uint8_t* Counter) {
  // Adds one starting at the last byte and stops at the first byte that does not wrap to zero:
  // ...04ff becomes ...0500, and sixteen ff bytes become all zero.
  for (int i = 15; i >= 0; --i)
    if (++Counter[i] != 0) break;
}

// Every byte of a context, so that a change anywhere shows.
template <typename Context>
void Fill(Context& c, uint8_t value) {
  // Later whole-context memcmp checks then see any byte that the code under test writes or leaves
  // alone.
  std::memset(static_cast<void*>(&c), value, sizeof(c));
}

TAESEncryptContext EncryptContext(std::string_view Key) {
  TAESEncryptContext ctx;
  // EXPECT is used because gtest's ASSERT macros need a void function; on failure the context is
  // still returned. A result of 0 means success, 1 refusal.
  EXPECT_EQ(AESEncryptKey(Key.data(), uint32_t(Key.size()), ctx), 0);
  return ctx;
}

TAESDecryptContext DecryptContext(std::string_view Key) {
  TAESDecryptContext ctx;
  EXPECT_EQ(AESDecryptKey(Key.data(), uint32_t(Key.size()), ctx), 0);
  return ctx;
}

// Four blocks, used as the plaintext of every mode vector.
const std::string kPlain = Unhex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string kKey128 = Unhex("2b7e151628aed2a6abf7158809cf4f3c");
const std::string kKey192 = Unhex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
const std::string kKey256 = Unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::string kIV = Unhex("000102030405060708090a0b0c0d0e0f");
// CTR starts from this counter block; the other modes that chain start from kIV.
const std::string kCounter = Unhex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");

enum Mode { kECB, kCBC, kCFB, kOFB, kCTR };

const char* ModeName(Mode m) {
  switch (m) {
    case kECB: return "ECB";
    case kCBC: return "CBC";
    case kCFB: return "CFB128";
    case kOFB: return "OFB";
    case kCTR: return "CTR";
  }
  return "?";
}

// One call of a mode over Data; Chain is the IV or counter block, updated.
std::string RunMode(Mode m, bool encrypt, std::string_view Key, std::string& Chain, TAESEncryptContext& ectx,
                    std::string_view Data, size_t offset = 0) {
  // The buffer starts Offset bytes into its storage, so that its words are
  // read at every alignment.
  std::string storage(Data.size() + offset, '\0');
  // Data is copied in at the offset, and the mode then runs in place on this one buffer.
  std::memcpy(storage.data() + offset, Data.data(), Data.size());
  uint8_t* buf = reinterpret_cast<uint8_t*>(storage.data()) + offset;
  // iv points into Chain, so the routine's update of the IV or counter reaches the caller, and
  // RunSplit passes it on to the next piece.
  auto* iv = reinterpret_cast<uint8_t*>(Chain.data());
  Integer rc = -1;
  // A fresh decryption schedule is built on each call; only ECB and CBC decryption use it.
  const TAESDecryptContext dctx = DecryptContext(Key);
  switch (m) {
    case kECB: rc = encrypt ? AESECBEncrypt(buf, buf, Data.size(), ectx) : AESECBDecrypt(buf, buf, Data.size(), dctx); break;
    case kCBC: rc = encrypt ? AESCBCEncrypt(buf, buf, Data.size(), iv, ectx) : AESCBCDecrypt(buf, buf, Data.size(), iv, dctx); break;
    // CFB decryption takes the encryption context, since the cipher runs forward in both
    // directions.
    case kCFB: rc = encrypt ? AESCFBEncrypt(buf, buf, Data.size(), iv, ectx) : AESCFBDecrypt(buf, buf, Data.size(), iv, ectx); break;
    // OFB uses one routine for both directions because it only XORs a keystream.
    case kOFB: rc = AESOFBCrypt(buf, buf, Data.size(), iv, ectx); break;
    // CTR takes the counter step as a callback; IncrementBE128 is passed here.
    case kCTR: rc = AESCTRCrypt(buf, buf, Data.size(), iv, IncrementBE128, ectx); break;
  }
  EXPECT_EQ(rc, 0);
  // The offset bytes in front are dropped, so only the processed data is returned.
  return storage.substr(offset);
}

// A message in pieces of the given sizes (the rest in one last piece), each
// call resuming where the previous one stopped.
std::string RunSplit(Mode m, bool encrypt, std::string_view Key, std::string_view Start, std::string_view Data,
                     const std::vector<size_t>& sizes) {
  // One context serves every piece, because the stream modes keep their place within the current
  // keystream block in it.
  TAESEncryptContext ctx = EncryptContext(Key);
  std::string chain(Start);
  std::string out;
  size_t pos = 0;
  for (size_t n : sizes) {
    // pos % 4 moves the buffer's alignment from piece to piece.
    out += RunMode(m, encrypt, Key, chain, ctx, Data.substr(pos, n), pos % 4);
    pos += n;
    if (m == kCFB || m == kOFB || m == kCTR) {
      // Info[2] must equal the bytes already used of the current block: after pieces of 1 and 15
      // bytes, pos is 16 and Info[2] is 0.
      EXPECT_EQ(ctx.Info[2], pos % 16) << "after " << pos << " bytes";
    }
  }
  // Whatever the sizes leave goes in one last call; with no sizes at all, the whole message is one
  // call.
  out += RunMode(m, encrypt, Key, chain, ctx, Data.substr(pos), 3);
  return out;
}

// CBC through an independent implementation: the system's CNG ciphers on
// Windows, OpenSSL elsewhere. Pad adds or removes PKCS #7 padding.
#ifdef _WIN32
std::string OracleCBC(bool encrypt, std::string_view Key, std::string_view IV, std::string_view Data, bool Pad) {
  // The provider handle is opened once and reused by later calls. CBC chaining is set on the
  // provider, not on each key.
  static BCRYPT_ALG_HANDLE aes = nullptr;
  if (!aes) {
    EXPECT_EQ(BCryptOpenAlgorithmProvider(&aes, BCRYPT_AES_ALGORITHM, nullptr, 0), 0);
    EXPECT_EQ(BCryptSetProperty(aes, BCRYPT_CHAINING_MODE, (PUCHAR)BCRYPT_CHAIN_MODE_CBC,
                                sizeof(BCRYPT_CHAIN_MODE_CBC), 0),
              0);
  }
  BCRYPT_KEY_HANDLE key = nullptr;
  EXPECT_EQ(BCryptGenerateSymmetricKey(aes, &key, nullptr, 0, (PUCHAR)Key.data(), ULONG(Key.size()), 0), 0);
  // The IV is copied because the call writes the updated chaining value back into the buffer
  // passed to it.
  std::string iv(IV);
  // Room for one more block, which padding can add on encryption.
  std::string out(Data.size() + 16, '\0');
  ULONG n = 0;
  const ULONG flags = Pad ? BCRYPT_BLOCK_PADDING : 0;
  const NTSTATUS st =
      encrypt ? BCryptEncrypt(key, (PUCHAR)Data.data(), ULONG(Data.size()), nullptr, (PUCHAR)iv.data(), 16,
                              (PUCHAR)out.data(), ULONG(out.size()), &n, flags)
              : BCryptDecrypt(key, (PUCHAR)Data.data(), ULONG(Data.size()), nullptr, (PUCHAR)iv.data(), 16,
                              (PUCHAR)out.data(), ULONG(out.size()), &n, flags);
  EXPECT_EQ(st, 0);
  BCryptDestroyKey(key);
  // n is the count the call actually wrote, so the output drops the spare block or the removed
  // padding.
  out.resize(n);
  return out;
}
#else
std::string OracleCBC(bool encrypt, std::string_view Key, std::string_view IV, std::string_view Data, bool Pad) {
  // The cipher is picked by key length; any length other than 16 or 24 takes the 256-bit cipher.
  const EVP_CIPHER* cipher = Key.size() == 16 ? EVP_aes_128_cbc() : Key.size() == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, reinterpret_cast<const unsigned char*>(Key.data()),
                              reinterpret_cast<const unsigned char*>(IV.data()), encrypt ? 1 : 0),
            1);
  EVP_CIPHER_CTX_set_padding(ctx, Pad ? 1 : 0);
  std::string out(Data.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EXPECT_EQ(EVP_CipherUpdate(ctx, o, &n, reinterpret_cast<const unsigned char*>(Data.data()), int(Data.size())), 1);
  // Final writes the padding block on encryption, or checks and strips it on decryption. Without
  // padding, on whole blocks, tail stays 0.
  EXPECT_EQ(EVP_CipherFinal_ex(ctx, o + n, &tail), 1);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(size_t(n + tail));
  return out;
}
#endif

}  // namespace

// ---------------------------------------------------------------------------
// Block cipher and key schedule.

// FIPS-197 appendix C, with the last round key of each expansion.
TEST(AESBlock, StandardExamples) {
  struct Case {
    const char* key;
    const char* cipher;
    const char* lastRoundKey;
  };
  const Case cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a", "13111d7fe3944a17f307a78b4d2b30c5"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191",
       "a4970a331a78dc09c418c271e3a41d5d"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089",
       "24fc79ccbf0979e9371ac23c6d68de36"},
  };
  const std::string plain = Unhex("00112233445566778899aabbccddeeff");
  for (const Case& c : cases) {
    const std::string key = Unhex(c.key);
    SCOPED_TRACE(std::to_string(key.size() * 8) + "-bit key");
    const TAESEncryptContext ectx = EncryptContext(key);
    const TAESDecryptContext dctx = DecryptContext(key);
    // The rounds are key words plus six: 10, 12 and 14 for keys of 16, 24 and 32 bytes, so Info[0]
    // is 160, 192 or 224.
    const unsigned rounds = unsigned(key.size() / 4 + 6);
    EXPECT_EQ(ectx.Info[0], 16 * rounds);
    EXPECT_EQ(dctx.Info[0], 16 * rounds);

    // The encryption schedule ends with the last round key; the decryption
    // schedule starts with it and ends with the key itself.
    std::string last(16, '\0'), first(16, '\0'), dlast(16, '\0');
    // KeySchedule steps by four words per round key, so index 4 * rounds is the last of the rounds
    // + 1 round keys.
    std::memcpy(last.data(), ectx.KeySchedule + 4 * rounds, 16);
    std::memcpy(first.data(), dctx.KeySchedule, 16);
    std::memcpy(dlast.data(), dctx.KeySchedule + 4 * rounds, 16);
    EXPECT_EQ(Hex(last), c.lastRoundKey);
    EXPECT_EQ(Hex(first), c.lastRoundKey);
    // Even for longer keys, the first round key is the key's first 16 bytes.
    EXPECT_EQ(dlast, key.substr(0, 16));

    std::string block = plain;
    // Input and output point at one buffer, so this checks encryption in place.
    EXPECT_EQ(AESEncryptBlock(block.data(), block.data(), ectx), 0);  // in place
    EXPECT_EQ(Hex(block), c.cipher);
    std::string back(16, '\0');
    EXPECT_EQ(AESDecryptBlock(block.data(), back.data(), dctx), 0);
    EXPECT_EQ(back, plain);
  }
}

// A length in bytes and the same length in bits select the same key setup;
// any other length changes nothing.
TEST(AESKeySetup, AcceptedAndRefusedLengths) {
  const std::string key = Unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  for (uint32_t bytes : {16u, 24u, 32u}) {
    SCOPED_TRACE(bytes);
    TAESEncryptContext e1, e2;
    TAESDecryptContext d1, d2;
    // The 0x5A fill means the Info check below passes only if setup writes all four Info bytes.
    Fill(e2, 0x5A);
    Fill(d2, 0x5A);
    EXPECT_EQ(AESEncryptKey(key.data(), bytes, e1), 0);
    EXPECT_EQ(AESEncryptKey(key.data(), bytes * 8, e2), 0);
    EXPECT_EQ(AESDecryptKey(key.data(), bytes, d1), 0);
    EXPECT_EQ(AESDecryptKey(key.data(), bytes * 8, d2), 0);
    // Only the round keys in use are compared: 4 * (rounds + 1) words, e.g. 44 words or 176 bytes
    // for a 16-byte key.
    const size_t used = 4 * (bytes / 4 + 7) * sizeof(uint32_t);
    EXPECT_EQ(std::memcmp(e1.KeySchedule, e2.KeySchedule, used), 0);
    EXPECT_EQ(std::memcmp(d1.KeySchedule, d2.KeySchedule, used), 0);
    const uint8_t info[4] = {uint8_t(16 * (bytes / 4 + 6)), 0, 0, 0};
    EXPECT_EQ(std::memcmp(e2.Info, info, 4), 0);
    EXPECT_EQ(std::memcmp(d2.Info, info, 4), 0);
  }
  // None of these lengths is 16, 24 or 32 bytes, or 128, 192 or 256 bits.
  for (uint32_t len : {0u, 8u, 15u, 17u, 20u, 33u, 64u, 127u, 129u, 512u}) {
    SCOPED_TRACE(len);
    TAESEncryptContext e, eBefore;
    TAESDecryptContext d, dBefore;
    Fill(e, 0xA5);
    Fill(d, 0xA5);
    eBefore = e;
    dBefore = d;
    EXPECT_EQ(AESEncryptKey(key.data(), len, e), 1);
    EXPECT_EQ(AESDecryptKey(key.data(), len, d), 1);
    // Refused setup leaves every byte of the context as it was, Info included.
    EXPECT_EQ(std::memcmp(&e, &eBefore, sizeof(e)), 0);
    EXPECT_EQ(std::memcmp(&d, &dBefore, sizeof(d)), 0);
  }
}

// A context that was never set up, or whose round byte is not 160, 192 or
// 224, is refused by every routine, which then writes nothing.
TEST(AESKeySetup, ContextNotSetUpIsRefused) {
  for (uint8_t info0 : {0, 16, 176, 208, 240}) {
    SCOPED_TRACE(int(info0));
    TAESEncryptContext e = EncryptContext(kKey128);
    TAESDecryptContext d = DecryptContext(kKey128);
    // Only the round byte changes; the rest of each schedule stays valid, so the refusal rests on
    // Info[0] alone.
    e.Info[0] = d.Info[0] = info0;
    std::string out(64, 'x'), iv = kIV;
    const std::string untouched = out;
    EXPECT_EQ(AESEncryptBlock(kPlain.data(), out.data(), e), 1);
    EXPECT_EQ(AESDecryptBlock(kPlain.data(), out.data(), d), 1);
    EXPECT_EQ(AESECBEncrypt(kPlain.data(), out.data(), 64, e), 1);
    EXPECT_EQ(AESECBDecrypt(kPlain.data(), out.data(), 64, d), 1);
    EXPECT_EQ(AESCBCEncrypt(kPlain.data(), out.data(), 64, iv.data(), e), 1);
    EXPECT_EQ(AESCBCDecrypt(kPlain.data(), out.data(), 64, iv.data(), d), 1);
    // The stream modes get 5 bytes, a length they accept elsewhere, so their refusal here comes
    // from the context alone.
    EXPECT_EQ(AESCFBEncrypt(kPlain.data(), out.data(), 5, iv.data(), e), 1);
    EXPECT_EQ(AESCFBDecrypt(kPlain.data(), out.data(), 5, iv.data(), e), 1);
    EXPECT_EQ(AESOFBCrypt(kPlain.data(), out.data(), 5, iv.data(), e), 1);
    EXPECT_EQ(AESCTRCrypt(kPlain.data(), out.data(), 5, iv.data(), IncrementBE128, e), 1);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(iv, kIV);
  }
  TAESEncryptContext fresh;  // zero-initialised
  std::string out(16, 'x');
  // A context never passed to key setup is refused in the same way.
  EXPECT_EQ(AESEncryptBlock(kPlain.data(), out.data(), fresh), 1);
  EXPECT_EQ(out, std::string(16, 'x'));
}

// ---------------------------------------------------------------------------
// Modes: NIST SP 800-38A appendix F.

TEST(AESModes, SP800_38A) {
  struct Case {
    Mode mode;
    const std::string* key;
    const char* cipher;
  };
  const Case cases[] = {
      {kECB, &kKey128, "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
      {kECB, &kKey192, "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eefef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
      {kECB, &kKey256, "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
      {kCBC, &kKey128, "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {kCBC, &kKey192, "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
      {kCBC, &kKey256, "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
      {kCFB, &kKey128, "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
      {kCFB, &kKey192, "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff"},
      {kCFB, &kKey256, "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407bdf10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
      {kOFB, &kKey128, "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed8259740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e"},
      {kOFB, &kKey192, "cdc80d6fddf18cab34c25909c99a4174fcc28b8d4c63837c09e81700c11004018d9a9aeac0f6596f559c6d4daf59a5f26d9f200857ca6c3e9cac524bd9acc92a"},
      {kOFB, &kKey256, "dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484"},
      {kCTR, &kKey128, "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee"},
      {kCTR, &kKey192, "1abc932417521ca24f2b0459fe7e6e0b090339ec0aa6faefd5ccc2c6f4ce8e941e36b26bd1ebc670d1bd1d665620abf74f78a7f6d29809585a97daec58c6b050"},
      {kCTR, &kKey256, "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c52b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6"},
  };
  for (const Case& c : cases) {
    const std::string& key = *c.key;
    const std::string cipher = Unhex(c.cipher);
    const std::string start = c.mode == kCTR ? kCounter : kIV;
    SCOPED_TRACE(std::string(ModeName(c.mode)) + "-AES" + std::to_string(key.size() * 8));
    for (bool encrypt : {true, false}) {
      SCOPED_TRACE(encrypt ? "encrypt" : "decrypt");
      const std::string& in = encrypt ? kPlain : cipher;
      const std::string& want = encrypt ? cipher : kPlain;
      // One call, at every alignment; in place (RunMode works on one buffer).
      for (size_t offset = 0; offset < 4; ++offset) {
        TAESEncryptContext ctx = EncryptContext(key);
        std::string chain = start;
        EXPECT_EQ(Hex(RunMode(c.mode, encrypt, key, chain, ctx, in, offset)), Hex(want)) << "offset " << offset;
        // The chaining value ends as the next call needs it.
        if (c.mode == kCBC || c.mode == kCFB) {
          // After CBC and CFB in either direction, the chain holds the last ciphertext block,
          // bytes 48 to 63.
          EXPECT_EQ(chain, cipher.substr(48));
        }
      }
      // The first block alone, then one call per block: the IV or counter carries over.
      EXPECT_EQ(Hex(RunSplit(c.mode, encrypt, key, start, in, {16})), Hex(want));
      EXPECT_EQ(Hex(RunSplit(c.mode, encrypt, key, start, in, {16, 16, 16})), Hex(want));
      if (c.mode == kCFB || c.mode == kOFB || c.mode == kCTR) {
        // Pieces that never meet a block border, then a zero-length one.
        EXPECT_EQ(Hex(RunSplit(c.mode, encrypt, key, start, in, {1, 15, 3, 17, 5, 0, 7, 13})), Hex(want));
        EXPECT_EQ(Hex(RunSplit(c.mode, encrypt, key, start, in, {7, 7, 7, 7, 7, 7, 7, 7, 7})), Hex(want));
        EXPECT_EQ(Hex(RunSplit(c.mode, encrypt, key, start, in, {33, 30})), Hex(want));
      }
    }
  }
}

// CBC decryption into its own input gives what it gives into another buffer.
TEST(AESModes, CBCDecryptInPlace) {
  std::mt19937 rng(7);
  // 37 whole blocks of random data, which decrypt without any padding check.
  const std::string data = RandomBytes(rng, 16 * 37);
  const TAESDecryptContext d = DecryptContext(kKey256);
  std::string iv1 = kIV, iv2 = kIV;
  std::string separate(data.size(), '\0'), inPlace = data;
  ASSERT_EQ(AESCBCDecrypt(data.data(), separate.data(), data.size(), iv1.data(), d), 0);
  ASSERT_EQ(AESCBCDecrypt(inPlace.data(), inPlace.data(), inPlace.size(), iv2.data(), d), 0);
  EXPECT_EQ(inPlace, separate);
  EXPECT_EQ(iv2, iv1);
  // The IV ends as the input's last block, even in place, where that block is overwritten by
  // output.
  EXPECT_EQ(iv1, data.substr(data.size() - 16));
}

// Long messages through the stream modes, against the modes built from the
// block routine one block at a time; the CTR batches of eight blocks and
// pieces of random length change nothing.
TEST(AESModes, StreamModesOverLongMessages) {
  std::mt19937 rng(11);
  for (const std::string* key : {&kKey128, &kKey192, &kKey256}) {
    // 1000 bytes are 62 full blocks and 8 bytes more, so every mode ends within a block.
    const std::string data = RandomBytes(rng, 1000);
    const TAESEncryptContext ectx = EncryptContext(*key);
    // Reference keystreams from single block encryptions.
    std::string ofb, ctr, cfb;
    std::string x = kIV, counter = kCounter, feedback = kIV;
    for (size_t pos = 0; pos < data.size(); pos += 16) {
      // OFB encrypts its own previous output block, starting from the IV.
      ASSERT_EQ(AESEncryptBlock(x.data(), x.data(), ectx), 0);
      ofb += x;
      std::string k(16, '\0');
      ASSERT_EQ(AESEncryptBlock(counter.data(), k.data(), ectx), 0);
      ctr += k;
      IncrementBE128(reinterpret_cast<uint8_t*>(counter.data()));
      ASSERT_EQ(AESEncryptBlock(feedback.data(), k.data(), ectx), 0);
      for (size_t i = 0; i < 16 && pos + i < data.size(); ++i) cfb += char(k[i] ^ data[pos + i]);
      // CFB feeds back the previous ciphertext block; the final partial block needs none.
      if (pos + 16 <= data.size()) feedback = cfb.substr(pos, 16);
    }
    auto xorWith = [&](const std::string& ks) {
      std::string r = data;
      for (size_t i = 0; i < r.size(); ++i) r[i] ^= ks[i];
      return r;
    };
    std::vector<size_t> sizes;
    for (size_t total = 0; total < 900;) {
      // Each piece is 0 to 99 bytes and the loop stops once the total reaches 900. The total can
      // be at most 998, so the last call always has some bytes left.
      sizes.push_back(rng() % 100);
      total += sizes.back();
    }
    SCOPED_TRACE(key->size());
    // The empty split runs the whole message in one call.
    for (const std::vector<size_t>& split : {std::vector<size_t>{}, sizes}) {
      EXPECT_EQ(Hex(RunSplit(kOFB, true, *key, kIV, data, split)), Hex(xorWith(ofb)));
      EXPECT_EQ(Hex(RunSplit(kCTR, true, *key, kCounter, data, split)), Hex(xorWith(ctr)));
      EXPECT_EQ(Hex(RunSplit(kCFB, true, *key, kIV, data, split)), Hex(cfb));
      // Decrypting the reference CFB ciphertext must give the data back.
      EXPECT_EQ(Hex(RunSplit(kCFB, false, *key, kIV, cfb, split)), Hex(data));
    }
  }
}

// ECB and CBC take whole blocks only; a refused call leaves Out and the IV alone.
TEST(AESModes, PartialBlocksRefused) {
  const TAESEncryptContext e = EncryptContext(kKey128);
  const TAESDecryptContext d = DecryptContext(kKey128);
  // None of these lengths is a multiple of 16.
  for (size_t len : {1u, 15u, 17u, 63u}) {
    SCOPED_TRACE(len);
    std::string out(64, 'x'), iv = kIV;
    EXPECT_EQ(AESECBEncrypt(kPlain.data(), out.data(), len, e), 1);
    EXPECT_EQ(AESECBDecrypt(kPlain.data(), out.data(), len, d), 1);
    EXPECT_EQ(AESCBCEncrypt(kPlain.data(), out.data(), len, iv.data(), e), 1);
    EXPECT_EQ(AESCBCDecrypt(kPlain.data(), out.data(), len, iv.data(), d), 1);
    EXPECT_EQ(out, std::string(64, 'x'));
    EXPECT_EQ(iv, kIV);
  }
  // Nothing to do is no failure.
  std::string iv = kIV;
  // Zero length is accepted with null buffers, and the IV is left as it was.
  EXPECT_EQ(AESCBCEncrypt(nullptr, nullptr, 0, iv.data(), e), 0);
  EXPECT_EQ(iv, kIV);
}

TEST(AESModes, InitAndAlignmentSelfTest) {
  EXPECT_EQ(AESInit(), 0);
  // Expects 0 for every n from 4 to 16 and 1 for the rest of 0 to 20.
  for (uint32_t n = 0; n <= 20; ++n) EXPECT_EQ(AESTestAlignment(n), n >= 4 && n <= 16 ? 0 : 1) << n;
}

// ---------------------------------------------------------------------------
// Buffer wrappers and byte strings.

TEST(AESStrings, CBCAgainstIndependentImplementation) {
  std::mt19937 rng(3);
  for (size_t keyLen : {16u, 24u, 32u}) {
    for (int round = 0; round < 20; ++round) {
      const std::string key = RandomBytes(rng, keyLen);
      const std::string iv = RandomBytes(rng, 16);
      // One to 64 whole blocks, since these string calls take no padding.
      const std::string data = RandomBytes(rng, 16 * (1 + rng() % 64));
      SCOPED_TRACE(std::to_string(keyLen) + "-byte key, " + std::to_string(data.size()) + " bytes");
      const std::string cipher = AESEncryptCBCString(key, iv, data);
      EXPECT_EQ(Hex(cipher), Hex(OracleCBC(true, key, iv, data, false)));
      // Decrypting random data also matches the oracle, because no padding is checked.
      EXPECT_EQ(Hex(AESDecryptCBCString(key, iv, data)), Hex(OracleCBC(false, key, iv, data, false)));
      EXPECT_EQ(AESDecryptCBCString(key, iv, cipher), data);
      // For whole-block input, the no-padding variant gives the same bytes as AESEncryptCBCString.
      EXPECT_EQ(AESEncryptCBCStringNoPadding(key, iv, data), cipher);

      // With a leading IV and PKCS #7 padding, of any length.
      const std::string message = RandomBytes(rng, rng() % 100);
      const std::string padded = OracleCBC(true, key, iv, message, true);
      EXPECT_EQ(AESDecryptWithIV(key, iv + padded), message);
      const std::string sealed = AESEncryptWithRandomIV(key, message);
      // Padding always adds 1 to 16 bytes: a 32-byte message gives 16 IV bytes and 48 of
      // ciphertext, 64 in all.
      ASSERT_EQ(sealed.size(), 16 + (message.size() / 16 + 1) * 16);
      EXPECT_EQ(OracleCBC(false, key, sealed.substr(0, 16), sealed.substr(16), true), message);
    }
  }
}

// The buffer wrappers copy the IV: the caller's stays as it was.
TEST(AESStrings, BufferWrappersKeepTheIV) {
  std::string iv = kIV, out(64, '\0');
  ASSERT_EQ(AESCBCEncryptBuffer(kPlain.data(), 64, kKey192.data(), 24, iv.data(), out.data()), 0);
  // The last block equals the last block of the CBC vector for the 192-bit key.
  EXPECT_EQ(Hex(out.substr(48)), "08b0e27988598881d920a9e64f5615cd");
  EXPECT_EQ(iv, kIV);
  std::string back(64, '\0');
  ASSERT_EQ(AESCBCDecryptBuffer(out.data(), 64, kKey192.data(), 24, iv.data(), back.data()), 0);
  EXPECT_EQ(back, kPlain);
  EXPECT_EQ(iv, kIV);
  // Lengths in bits and short keys whose length in bits reads like one in
  // bytes are refused before the key is read.
  for (size_t keyLen : {0u, 2u, 3u, 4u, 20u, 128u, 256u}) {
    std::string o(64, 'x');
    EXPECT_EQ(AESCBCEncryptBuffer(kPlain.data(), 64, kKey256.data(), keyLen, iv.data(), o.data()), 1) << keyLen;
    EXPECT_EQ(AESCBCDecryptBuffer(kPlain.data(), 64, kKey256.data(), keyLen, iv.data(), o.data()), 1) << keyLen;
    // Each refused call writes nothing to the output.
    EXPECT_EQ(o, std::string(64, 'x'));
  }
}

// Input the CBC byte-string layer cannot take gives an empty result, never
// bytes that were not computed.
TEST(AESStrings, CBCStringRefusals) {
  struct Case {
    const char* what;
    std::string key, iv, data;
  };
  const std::string b32 = kPlain.substr(0, 32);
  const Case cases[] = {
      {"empty data", kKey128, kIV, ""},
      {"empty data, no key", "", "", ""},
      {"empty key", "", kIV, b32},
      {"15-byte key", kKey128.substr(0, 15), kIV, b32},
      {"17-byte key", kKey128 + "x", kIV, b32},
      {"4-byte key", kKey128.substr(0, 4), kIV, b32},
      {"33-byte key", kKey256 + "x", kIV, b32},
      {"15-byte IV", kKey128, kIV.substr(0, 15), b32},
      {"empty IV", kKey128, "", b32},
      {"15 bytes of data", kKey128, kIV, b32.substr(0, 15)},
      {"17 bytes of data", kKey128, kIV, b32.substr(0, 17)},
      {"31 bytes of data", kKey128, kIV, b32.substr(0, 31)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AESEncryptCBCString(c.key, c.iv, c.data), "") << c.what;
    EXPECT_EQ(AESDecryptCBCString(c.key, c.iv, c.data), "") << c.what;
    // Here the IV and data go in as one string, the form AESDecryptWithIV reads.
    EXPECT_EQ(AESDecryptWithIV(c.key, c.iv + c.data), "") << c.what;
  }
  // Only the first 16 bytes of a longer IV count.
  EXPECT_EQ(Hex(AESEncryptCBCString(kKey128, kIV + "extra", kPlain.substr(0, 16))), "7649abac8119b246cee98e9b12e9197d");
}

// The padding rules of AESDecryptWithIV, on messages whose last plaintext
// block is given.
TEST(AESStrings, DecryptWithIVPadding) {
  struct Case {
    const char* what;
    std::string plain;     // whole blocks, padding included
    std::string expected;  // what AESDecryptWithIV gives
  };
  const std::string d15 = "fifteen bytes!!";
  const Case cases[] = {
      {"last byte 1", d15 + "\x01", d15},
      {"three bytes of 3", "thirteen byte" + std::string(3, '\x03'), "thirteen byte"},
      {"a block of sixteen 16s", std::string(16, '\x10'), ""},
      {"a data block and a padding block", d15 + "!" + std::string(16, '\x10'), d15 + "!"},
      {"last byte 0", d15 + std::string(1, '\0'), ""},
      {"last byte 17", d15 + "\x11", ""},
      {"last byte 255", d15 + "\xff", ""},
      {"3 preceded by another value", "fourteen bytes" + std::string("\x02\x03", 2), ""},
      {"3, 3 and a 4 before them", "thirteen byte" + std::string("\x04\x03\x03", 3), ""},
      {"16 over a block whose first byte differs", "x" + std::string(15, '\x10'), ""},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    for (const std::string* key : {&kKey128, &kKey256}) {
      const std::string iv = RandomBytes(rng, 16);
      const std::string cipher = AESEncryptCBCString(*key, iv, c.plain);
      // AESEncryptCBCString adds no padding, so the ciphertext is exactly as long as the prepared
      // blocks.
      ASSERT_EQ(cipher.size(), c.plain.size()) << c.what;
      EXPECT_EQ(AESDecryptWithIV(*key, iv + cipher), c.expected) << c.what;
    }
  }
  // Nothing after the IV.
  EXPECT_EQ(AESDecryptWithIV(kKey128, kIV), "");
  EXPECT_EQ(AESDecryptWithIV(kKey128, kIV.substr(0, 5)), "");
  EXPECT_EQ(AESDecryptWithIV(kKey128, ""), "");
}

TEST(AESStrings, EncryptWithRandomIV) {
  // The IV is four draws below 2^31 - 1, little-endian.
  RandomSeed() = 12345;
  std::string expectedIV;
  for (int i = 0; i < 4; ++i) {
    const uint32_t v = RandomBelow(0x7FFFFFFFu);
    EXPECT_LT(v, 0x7FFFFFFFu);
    // Each draw adds four bytes, lowest first.
    for (int b = 0; b < 4; ++b) expectedIV += char(v >> (8 * b));
  }
  // The seed is reset, so the encryption draws the same four values.
  RandomSeed() = 12345;
  const std::string data = "sixteen bytes!!!";
  const std::string sealed = AESEncryptWithRandomIV(kKey128, data);
  // 16 data bytes give 16 IV bytes, the data block and a whole padding block: 48.
  ASSERT_EQ(sealed.size(), 48u);
  EXPECT_EQ(sealed.substr(0, 16), expectedIV);
  // Raw CBC decryption shows that padding block as sixteen bytes of 0x10.
  EXPECT_EQ(AESDecryptCBCString(kKey128, expectedIV, sealed.substr(16)), data + std::string(16, '\x10'));
  EXPECT_EQ(AESDecryptWithIV(kKey128, sealed), data);

  const std::string empty = AESEncryptWithRandomIV(kKey256, "");
  // Empty data still gives an IV and one full padding block.
  ASSERT_EQ(empty.size(), 32u);
  EXPECT_EQ(AESDecryptCBCString(kKey256, empty.substr(0, 16), empty.substr(16)), std::string(16, '\x10'));
  EXPECT_EQ(AESDecryptWithIV(kKey256, empty), "");

  // A bad key gives nothing and draws nothing.
  const uint32_t seed = RandomSeed();
  EXPECT_EQ(AESEncryptWithRandomIV("short", data), "");
  // An unchanged seed shows that the key is checked before any draw is made.
  EXPECT_EQ(RandomSeed(), seed);
}

// ---------------------------------------------------------------------------
// RC4.

TEST(RC4, PublishedKeystreams) {
  struct Case {
    std::string key;
    size_t offset;
    const char* keystream;
  };
  // RFC 6229 (offsets 0 and 16), then three classic examples given as
  // keystream XOR plaintext.
  const Case cases[] = {
      {Unhex("0102030405"), 0, "b2396305f03dc027ccc3524a0a1118a8"},
      {Unhex("0102030405"), 16, "6982944f18fc82d589c403a47a0d0919"},
      {Unhex("0102030405060708090a0b0c0d0e0f10"), 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
      {Unhex("0102030405060708090a0b0c0d0e0f10"), 16, "5248c4959014126a6e8a84f11d1a9e1c"},
  };
  for (const Case& c : cases) {
    // Encrypting zeros returns the keystream itself; the first offset bytes are skipped.
    const std::string out = RC4Crypt(c.key, std::string(c.offset + 16, '\0'));
    EXPECT_EQ(Hex(out.substr(c.offset)), c.keystream) << Hex(c.key) << " at " << c.offset;
  }
  EXPECT_EQ(Hex(RC4Crypt("Key", "Plaintext")), "bbf316e8d940af0ad3");
  EXPECT_EQ(Hex(RC4Crypt("Wiki", "pedia")), "1021bf0420");
  EXPECT_EQ(Hex(RC4Crypt("Secret", "Attack at dawn")), "4543cb48deea40ac797757fb1333");
}

TEST(RC4, InvolutionAndEdges) {
  std::mt19937 rng(9);
  for (size_t keyLen : {1u, 5u, 7u, 16u, 256u}) {
    const std::string key = RandomBytes(rng, keyLen);
    const std::string data = RandomBytes(rng, 777);
    const std::string once = RC4Crypt(key, data);
    ASSERT_EQ(once.size(), data.size());
    // Encryption changes the data, and a second pass with the same key restores it.
    EXPECT_NE(once, data);
    EXPECT_EQ(RC4Crypt(key, once), data) << keyLen;
  }
  EXPECT_EQ(RC4Crypt("key", ""), "");
  // Only the first 256 key bytes enter the key schedule.
  const std::string longKey = RandomBytes(rng, 300);
  // Key bytes after the 256th leave the output unchanged.
  EXPECT_EQ(RC4Crypt(longKey, "plain text"), RC4Crypt(longKey.substr(0, 256), "plain text"));
  // An empty key throws even when the data is empty.
  EXPECT_THROW(RC4Crypt("", "data"), ERC4Error);
  EXPECT_THROW(RC4Crypt("", ""), ERC4Error);
}
