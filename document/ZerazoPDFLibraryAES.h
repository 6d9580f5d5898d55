// AES (FIPS-197) for 128-, 192- and 256-bit keys, the block-cipher modes of
// NIST SP 800-38A (ECB, CBC, CFB-128, OFB, CTR) on caller buffers, and a CBC
// layer on byte strings: without padding, and with a leading 16-byte
// initialization vector and PKCS #7 padding.
//
// Low-level routines take pointers to caller buffers and lengths in bytes and
// return 0 for success and 1 for failure; a routine that fails at the start
// writes nothing. The rounds are table-driven (one lookup per state byte and
// round in four 1 KB tables per round type) and work on 32-bit words read
// from the buffers, whatever their alignment.
//
// A context is made by a key setup routine and serves any number of calls.
// Information byte 0 is 16 x the number of rounds (160, 192 or 224); any
// other value marks a context that is not set up, and every block routine
// refuses it. Information byte 2 is the position inside the current keystream
// block of CFB, OFB and CTR (0 after key setup), so that a message may be
// processed in pieces of any length. The tables are constant and every piece
// of state lives in the call or in caller memory: all routines are
// re-entrant. Only AESEncryptWithRandomIV draws from the process-wide
// pseudo-random generator, which is not synchronised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Base.h"

namespace quorvane {

inline constexpr size_t kAESBlockSize = 16;
// Room for the 15 round keys of AES-256.
inline constexpr size_t kAESKeyScheduleWords = 60;

// Round keys of FIPS-197 section 5.2, in order.
struct TAESEncryptContext {
  uint32_t KeySchedule[kAESKeyScheduleWords] = {};
  uint8_t Info[4] = {};
};

// Round keys in reverse order, the inner ones passed through InvMixColumns
// (the equivalent inverse cipher of FIPS-197 section 5.3.5), so that
// decryption reads its schedule from the start.
struct TAESDecryptContext {
  uint32_t KeySchedule[kAESKeyScheduleWords] = {};
  uint8_t Info[4] = {};
};

// Called by CTR on the 16-byte counter block after each keystream block is
// taken from it.
using TAESCounterIncrement = void (*)(uint8_t* CounterBlock);

// ---------------------------------------------------------------------------
// Key setup. KeyLen is a length in bytes (16, 24, 32) or in bits (128, 192,
// 256); any other value gives 1 and leaves the context as it was. The sized
// forms read 16, 24 or 32 bytes of Key.

Integer AESEncryptKey(const void* Key, uint32_t KeyLen, TAESEncryptContext& Context);
Integer AESEncryptKey128(const void* Key, TAESEncryptContext& Context);
Integer AESEncryptKey192(const void* Key, TAESEncryptContext& Context);
Integer AESEncryptKey256(const void* Key, TAESEncryptContext& Context);

Integer AESDecryptKey(const void* Key, uint32_t KeyLen, TAESDecryptContext& Context);
Integer AESDecryptKey128(const void* Key, TAESDecryptContext& Context);
Integer AESDecryptKey192(const void* Key, TAESDecryptContext& Context);
Integer AESDecryptKey256(const void* Key, TAESDecryptContext& Context);

// ---------------------------------------------------------------------------
// One 16-byte block; In and Out may be the same block.

Integer AESEncryptBlock(const void* In, void* Out, const TAESEncryptContext& Context);
Integer AESDecryptBlock(const void* In, void* Out, const TAESDecryptContext& Context);

// ---------------------------------------------------------------------------
// Modes. In and Out may be the same buffer. ECB and CBC need a Len that is a
// multiple of 16. The IV of CBC, CFB and OFB (16 bytes) is updated so that
// consecutive calls chain: CBC leaves the last ciphertext block in it, CFB
// the feedback block, OFB the last output block. CFB, OFB and CTR take any
// Len and resume where the previous call on the same context stopped.

Integer AESECBEncrypt(const void* In, void* Out, size_t Len, const TAESEncryptContext& Context);
Integer AESECBDecrypt(const void* In, void* Out, size_t Len, const TAESDecryptContext& Context);
Integer AESCBCEncrypt(const void* In, void* Out, size_t Len, void* IV, const TAESEncryptContext& Context);
Integer AESCBCDecrypt(const void* In, void* Out, size_t Len, void* IV, const TAESDecryptContext& Context);
Integer AESCFBEncrypt(const void* In, void* Out, size_t Len, void* IV, TAESEncryptContext& Context);
Integer AESCFBDecrypt(const void* In, void* Out, size_t Len, void* IV, TAESEncryptContext& Context);
Integer AESOFBCrypt(const void* In, void* Out, size_t Len, void* IV, TAESEncryptContext& Context);
// Counter is the 16-byte counter block: it holds the counter of the
// keystream block in use, and Increment moves it on once that block is used
// up. Keystream blocks are made in batches of up to eight.
Integer AESCTRCrypt(const void* In, void* Out, size_t Len, void* Counter, TAESCounterIncrement Increment,
                    TAESEncryptContext& Context);

// The tables are constant data: nothing to prepare. Returns 0.
Integer AESInit();
// Self-test of the arithmetic that rounds an address down and up to a
// multiple of N; N outside 4 to 16 gives 1.
Integer AESTestAlignment(uint32_t N);

// ---------------------------------------------------------------------------
// Buffer wrappers: CBC over Len bytes of Data into Out with a key of KeyLen
// bytes (16, 24 or 32) and a 16-byte IV, which is copied and not changed.
// They return 1, writing nothing, for any other key length and for a Len
// that is not a multiple of 16.

Integer AESCBCEncryptBuffer(const void* Data, size_t Len, const void* Key, size_t KeyLen, const void* IV,
                            void* Out);
Integer AESCBCDecryptBuffer(const void* Data, size_t Len, const void* Key, size_t KeyLen, const void* IV,
                            void* Out);

// ---------------------------------------------------------------------------
// Byte strings. The CBC forms add and remove no padding; they give a result of
// the length of Data, and an empty result when Data is empty (no key is set
// up then), when Key is not 16, 24 or 32 bytes long, when IV has fewer than
// 16 bytes (only the first 16 are used) or when Data is not a whole number of
// blocks.

AnsiString AESEncryptCBCString(std::string_view Key, std::string_view IV, std::string_view Data);
// The same as AESEncryptCBCString, for callers that spell out that no padding
// is added.
AnsiString AESEncryptCBCStringNoPadding(std::string_view Key, std::string_view IV, std::string_view Data);
AnsiString AESDecryptCBCString(std::string_view Key, std::string_view IV, std::string_view Data);

// Data is a 16-byte IV followed by CBC ciphertext with PKCS #7 padding; the
// result is the plaintext without its padding. Data of 16 bytes or fewer, a
// body that is not whole blocks, a bad key and bad padding all give an empty
// result.
AnsiString AESDecryptWithIV(std::string_view Key, std::string_view Data);
// The inverse of AESDecryptWithIV with a fresh IV drawn from the process's
// pseudo-random generator: IV + ciphertext of Data padded to whole blocks
// (1 to 16 bytes of padding). Empty for a key that is not 16, 24 or 32 bytes.
AnsiString AESEncryptWithRandomIV(std::string_view Key, std::string_view Data);

}  // namespace quorvane
