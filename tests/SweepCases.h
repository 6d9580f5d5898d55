// The damaged variants of sound files that the sweep loads: every fixture
// under tests/data cut at 64 points, with 64 bytes flipped (each case one
// byte, from a fixed seed), with each cross-reference offset moved by +1,
// -1, +10, -10 and to 0, and with each direct /Length off by +1, -1, +1000
// and set to 0. The cases are the same bytes on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::testing {

// The fixtures, relative to tests/data.
inline const std::vector<std::string>& SweepFixtures() {
  static const std::vector<std::string> kFixtures = {
      "sample.pdf", "sample-damaged-xref.pdf", "harbour.pdf", "hybrid.pdf",
      "qpdf/base.pdf", "qpdf/objstm.pdf", "qpdf/qdf.pdf", "qpdf/linear.pdf", "qpdf/linear-objstm.pdf",
      "encrypted/base.pdf", "encrypted/noid-aes.pdf", "encrypted/noid-rc4.pdf",
      "encrypted/r2-40-empty.pdf", "encrypted/r2-40-user.pdf", "encrypted/r3-128-empty.pdf",
      "encrypted/r3-128-emptyowner.pdf", "encrypted/r3-128-latin.pdf", "encrypted/r3-128-pdfdoc.pdf",
      "encrypted/r3-128-user.pdf", "encrypted/r4-aes-cleartext.pdf", "encrypted/r4-aes-empty.pdf",
      "encrypted/r4-aes-objstm.pdf", "encrypted/r4-aes-user.pdf", "encrypted/r4-rc4-empty.pdf",
      "encrypted/r5-empty.pdf", "encrypted/r5-user.pdf", "encrypted/r6-cleartext.pdf",
      "encrypted/r6-empty.pdf", "encrypted/r6-emptyowner.pdf", "encrypted/r6-objstm.pdf",
      "encrypted/r6-unicode.pdf", "encrypted/r6-user.pdf",
  };
  return kFixtures;
}

inline std::string ReadFixture(const std::string& DataDir, const std::string& Name) {
  std::ifstream in(DataDir + "/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TSweepCase {
  std::string Name;  // the fixture and what was done to it
  std::string Image;
};

namespace sweep {

constexpr int kCuts = 64;
constexpr int kFlips = 64;
constexpr uint32_t kSeed = 20240601;
constexpr int64_t kOffsetMoves[] = {1, -1, 10, -10};
constexpr int64_t kLengthChanges[] = {1, -1, 1000};

inline bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The run of digits at Pos, its value and length.
inline size_t DigitRun(std::string_view S, size_t Pos, int64_t& Value) {
  size_t end = Pos;
  Value = 0;
  while (end < S.size() && IsDigit(S[end]) && end - Pos < 18) Value = Value * 10 + (S[end++] - '0');
  return end - Pos;
}

// The image with the digit run [Pos, Pos + Length) replaced by Value,
// zero-padded to Width digits (0: as many as it takes).
inline std::string WithNumber(const std::string& Image, size_t Pos, size_t Length, int64_t Value, int Width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld", Width, static_cast<long long>(Value < 0 ? 0 : Value));
  std::string out = Image;
  out.replace(Pos, Length, text);
  return out;
}

// Where a number follows Key (and blanks) as a direct value, not as the
// first number of a reference "n g R".
inline std::vector<size_t> NumbersAfter(std::string_view S, std::string_view Key, bool DirectOnly) {
  std::vector<size_t> found;
  for (size_t at = S.find(Key); at != std::string_view::npos; at = S.find(Key, at + 1)) {
    size_t p = at + Key.size();
    while (p < S.size() && (S[p] == ' ' || S[p] == '\r' || S[p] == '\n')) ++p;
    if (p == at + Key.size()) continue;  // a longer key such as /Length1
    int64_t value;
    const size_t digits = DigitRun(S, p, value);
    if (digits == 0) continue;
    if (DirectOnly) {
      size_t q = p + digits;
      while (q < S.size() && S[q] == ' ') ++q;
      int64_t gen;
      const size_t genDigits = DigitRun(S, q, gen);
      size_t r = q + genDigits;
      while (r < S.size() && S[r] == ' ') ++r;
      if (genDigits > 0 && r < S.size() && S[r] == 'R') continue;
    }
    found.push_back(p);
  }
  return found;
}

// The offsets of in-use entries of classic tables: "0000000123 00000 n".
inline std::vector<size_t> TableOffsets(std::string_view S) {
  std::vector<size_t> found;
  for (size_t p = 0; p + 18 <= S.size(); ++p) {
    bool entry = S[p + 10] == ' ' && S[p + 16] == ' ' && S[p + 17] == 'n' && (p == 0 || !IsDigit(S[p - 1]));
    for (size_t k = 0; entry && k < 16; ++k)
      if (k != 10) entry = IsDigit(S[p + k]);
    if (entry) found.push_back(p);
  }
  return found;
}

}  // namespace sweep

inline std::vector<TSweepCase> SweepCases(const std::string& Name, const std::string& Image) {
  using namespace sweep;
  std::vector<TSweepCase> cases;
  const size_t n = Image.size();
  for (int k = 0; k < kCuts; ++k) {
    const size_t length = n * static_cast<size_t>(k) / kCuts;
    cases.push_back({Name + " cut at " + std::to_string(length), Image.substr(0, length)});
  }
  std::mt19937 random(kSeed);
  for (int k = 0; k < kFlips && n > 0; ++k) {
    const size_t at = random() % n;
    const char mask = static_cast<char>(1 + random() % 255);
    std::string flipped = Image;
    flipped[at] = static_cast<char>(flipped[at] ^ mask);
    cases.push_back({Name + " byte " + std::to_string(at) + " flipped", std::move(flipped)});
  }
  auto move = [&](const std::string& What, size_t Pos, size_t Length, int64_t Value, int Width) {
    for (int64_t d : kOffsetMoves)
      cases.push_back({Name + " " + What + " " + std::to_string(Value) + (d > 0 ? " +" : " ") + std::to_string(d),
                       WithNumber(Image, Pos, Length, Value + d, Width)});
    cases.push_back({Name + " " + What + " " + std::to_string(Value) + " to 0", WithNumber(Image, Pos, Length, 0, Width)});
  };
  for (size_t p : TableOffsets(Image)) {
    int64_t value;
    DigitRun(Image, p, value);
    move("table offset", p, 10, value, 10);
  }
  for (std::string_view key : {"startxref", "/Prev", "/XRefStm"}) {
    for (size_t p : NumbersAfter(Image, key, false)) {
      int64_t value;
      const size_t digits = DigitRun(Image, p, value);
      move(std::string(key), p, digits, value, 0);
    }
  }
  for (size_t p : NumbersAfter(Image, "/Length", true)) {
    int64_t value;
    const size_t digits = DigitRun(Image, p, value);
    for (int64_t d : kLengthChanges)
      cases.push_back({Name + " /Length " + std::to_string(value) + (d > 0 ? " +" : " ") + std::to_string(d),
                       WithNumber(Image, p, digits, value + d, 0)});
    cases.push_back({Name + " /Length " + std::to_string(value) + " to 0", WithNumber(Image, p, digits, 0, 0)});
  }
  return cases;
}

// Count cases spread evenly over Cases (all of them when there are fewer),
// for the slower roads through the exports.
inline std::vector<TSweepCase> SweepSample(const std::vector<TSweepCase>& Cases, size_t Count) {
  if (Cases.size() <= Count) return Cases;
  std::vector<TSweepCase> sample;
  for (size_t k = 0; k < Count; ++k) sample.push_back(Cases[k * Cases.size() / Count]);
  return sample;
}

// The fixtures whose password test is slow by design (the revision 6 hash
// runs dozens of rounds of AES and SHA-2), for samples that keep them few.
inline bool SlowPasswordTest(const std::string& Fixture) { return Fixture.find("/r6-") != std::string::npos; }

}  // namespace quorvane::testing
