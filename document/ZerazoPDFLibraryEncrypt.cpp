#include "document/ZerazoPDFLibraryEncrypt.h"

#include <cstdint>

#include "objects/ZerazoPDFLibraryDigest.h"

namespace quorvane {

AnsiString RC4Crypt(std::string_view Key, std::string_view Data) {
  if (Key.empty()) throw ERC4Error("RC4 key is empty");
  AnsiString result(Data.size(), '\0');

  // Key scheduling: the key is repeated over the 256 positions.
  uint8_t S[256];
  for (uint32_t i = 0; i < 256; ++i) S[i] = uint8_t(i);
  const auto* key = reinterpret_cast<const uint8_t*>(Key.data());
  const size_t keyLen = Key.size();
  uint32_t j = 0;
  size_t k = 0;
  for (uint32_t i = 0; i < 256; ++i) {
    const uint8_t si = S[i];
    j = (j + si + key[k]) & 0xFF;
    S[i] = S[j];
    S[j] = si;
    if (++k == keyLen) k = 0;
  }

  // Keystream generation.
  const auto* in = reinterpret_cast<const uint8_t*>(Data.data());
  auto* out = reinterpret_cast<uint8_t*>(result.data());
  uint32_t i = 0;
  j = 0;
  for (size_t n = 0; n < Data.size(); ++n) {
    i = (i + 1) & 0xFF;
    const uint8_t si = S[i];
    j = (j + si) & 0xFF;
    const uint8_t sj = S[j];
    S[i] = sj;
    S[j] = si;
    out[n] = uint8_t(in[n] ^ S[(si + sj) & 0xFF]);
  }

  // The permutation gives the key away; it must not stay on the stack.
  SecureZeroBytes(S, sizeof(S));
  return result;
}

}  // namespace quorvane
