// Hex notation for byte strings ("C3 A9") and UTF-16 strings ("0041 FFFD"),
// so that test tables can state exact input and output compactly.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Base.h"

namespace quorvane::testing {

inline AnsiString Bytes(const char* Hex) {
  AnsiString Result;
  char* End = nullptr;
  for (const char* P = Hex; *P;) {
    if (*P == ' ') { ++P; continue; }
    Result.push_back(static_cast<char>(std::strtoul(P, &End, 16)));
    P = End;
  }
  return Result;
}

inline WideString Units(const char* Hex) {
  WideString Result;
  char* End = nullptr;
  for (const char* P = Hex; *P;) {
    if (*P == ' ') { ++P; continue; }
    Result.push_back(static_cast<char16_t>(std::strtoul(P, &End, 16)));
    P = End;
  }
  return Result;
}

inline std::string HexOf(const AnsiString& S) {
  std::string Result;
  char Buf[4];
  for (unsigned char C : S) {
    std::snprintf(Buf, sizeof Buf, "%02X", C);
    if (!Result.empty()) Result += ' ';
    Result += Buf;
  }
  return Result;
}

inline std::string HexOf(const WideString& S) {
  std::string Result;
  char Buf[8];
  for (char16_t C : S) {
    std::snprintf(Buf, sizeof Buf, "%04X", static_cast<unsigned>(C));
    if (!Result.empty()) Result += ' ';
    Result += Buf;
  }
  return Result;
}

}  // namespace quorvane::testing
