// RC4 on byte strings, as the standard security handler of ISO 32000 uses it
// for its key computation and for the strings and streams of RC4 files.
//
// No keystream bytes are discarded. The whole cipher state lives in the call,
// so RC4Crypt may run on several threads at once.
#pragma once

#include <string_view>

#include "platform/Base.h"

namespace quorvane {

// Raised for a key that RC4 cannot use.
class ERC4Error : public Exception {
public:
  using Exception::Exception;
};

// Data XORed with the RC4 keystream of Key; the result has the length of
// Data, and the same call encrypts and decrypts. An empty Key raises ERC4Error.
AnsiString RC4Crypt(std::string_view Key, std::string_view Data);

}  // namespace quorvane
