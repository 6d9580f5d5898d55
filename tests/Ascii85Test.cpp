/*
 * Tests the Ascii85 decoder and encoder against tables of input and expected output, and checks
 * line breaking, a pseudo-random round trip and the stream encoder. Each table runs in a loop
 * whose failures carry the case name, or the input in hex, so one failing case does not hide the
 * others. Results are compared as hex strings through Hex, so that binary bytes print readably.
 */
#include "objects/ZerazoPDFLibraryAscii85.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvane {
namespace {

// Each byte gives two lowercase digits, high nibble first, so "Man" gives "4d616e" and an empty
// string gives an empty string.
std::string Hex(const std::string& S) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : S) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

TEST(Ascii85, Decode) {
  struct Case {
    const char* Name;
    std::string Data;
    std::string ExpectedHex;
  };
  const Case cases[] = {
      {"hello", "87cURD]i,\"Ebo80~>", "48656c6c6f20576f726c6421"},
      {"full group", "9jqo^~>", "4d616e20"},
      {"partial of four", "9jqo~>", "4d616e"},
      {"partial of three", "9jq~>", "4d61"},
      {"partial of two", "9j~>", "4d"},
      {"partial of one", "9~>", ""},
      {"z", "z~>", "00000000"},
      // The five characters of "z" join the groups around it.
      {"z inside groups", "!!z!!!~>", "0000000000000000"},
      {"largest group", "s8W-!~>", "ffffffff"},
      {"overflowing group", "s8W-\"~>", "00000000"},
      {"white space", " 9j\tqo\r\n^ \f~>", "4d616e20"},
      {"bytes outside the alphabet", "9jqo^vwxy{|}\x7f\x80\xff~>", "4d616e20"},
      // "<" and "~" of an opening "<~" are digits (27 and 93).
      {"opening marker", "<~9jqo^~>", "576c38a9f4"},
      // The last "~>" ends the data; an earlier "~" counts 93, ">" 29.
      {"two end markers", "9jqo^~>9jqo^~>", "4d616e2000000000f4"},
      {"after the end", "9jqo^~>9jqo", "4d616e20"},
      {"marker split by blanks", "9jqo^~ \n>", "4d616e20"},
      {"empty", "", ""},
      {"only the marker", "~>", ""},
      // Data without the marker are decoded to their end.
      {"no marker", "9jqo^9jq", "4d616e204d61"},
      {"cut marker", "9jqo^~", "4d616e20"},
      {"cut marker and blanks", "9jqo^~ \r\n", "4d616e20"},
  };
  // EXPECT rather than ASSERT lets every case run after a failure.
  for (const Case& c : cases) EXPECT_EQ(Hex(DecodeASCII85(c.Data)), c.ExpectedHex) << c.Name;
}

TEST(Ascii85, Encode) {
  struct Case {
    std::string Data;
    std::string Expected;
  };
  const Case cases[] = {
      {"", "~>"},
      {std::string(4, '\0'), "z~>"},
      {std::string(1, '\0'), "!!~>"},
      {std::string(5, '\0'), "z!!~>"},
      {"Man", "9jqo~>"},
      {"Man ", "9jqo^~>"},
      {"Hello World!", "87cURD]i,\"Ebo80~>"},
      {"\xff\xff\xff\xff", "s8W-!~>"},
  };
  // The input is printed as hex because several inputs hold zero bytes.
  for (const Case& c : cases) EXPECT_EQ(EncodeASCII85(c.Data), c.Expected) << Hex(c.Data);
}

TEST(Ascii85, EncodeBreaksLinesLongerThanSeventy) {
  std::string data;
  // Bytes 1 to 100 are all nonzero, so no group shrinks to "z" and each of the 25 groups takes
  // five characters.
  for (int i = 0; i < 100; ++i) data.push_back(static_cast<char>(i + 1));
  const std::string text = EncodeASCII85(data);
  // 15 groups make a line of 75 characters; the other 10 follow with the marker.
  ASSERT_EQ(text.size(), 75u + 2 + 50 + 2);
  // The first carriage return stands at 75, so no break comes before fifteen full groups.
  EXPECT_EQ(text.find('\r'), 75u);
  EXPECT_EQ(text.substr(75, 2), "\r\n");
  EXPECT_EQ(text.substr(127), "~>");
  // The round trip passes through the CR LF, which the decoder skips as white space.
  EXPECT_EQ(DecodeASCII85(text), data);

  // Exactly 15 groups: the break comes before the marker, which stands alone.
  const std::string sixty = EncodeASCII85(data.substr(0, 60));
  // 60 bytes are 15 groups, or 75 characters, then CR LF, then the marker: 79 in all.
  EXPECT_EQ(sixty.size(), 75u + 2 + 2);
  EXPECT_EQ(sixty.substr(75), "\r\n~>");
}

TEST(Ascii85, RoundTrip) {
  uint32_t seed = 12345;
  auto next = [&] {
    // A fixed seed makes every run produce the same bytes; each byte is taken from bits 16 to 23
    // of the state.
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>(seed >> 16);
  };
  for (size_t len : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 1000u, 70001u}) {
    std::string data;
    // Zeros at positions 0-3, 9-12 and so on sometimes fill a whole group, which becomes "z", and
    // sometimes straddle two groups. The lengths leave every remainder from 0 to 3, and 70001
    // spans many lines and ends with one spare byte.
    for (size_t i = 0; i < len; ++i) data.push_back(i % 9 < 4 ? '\0' : next());
    EXPECT_EQ(DecodeASCII85(EncodeASCII85(data)), data) << len;
  }
}

TEST(Ascii85, StreamEncoderReadsFromTheStartAndWritesAtThePosition) {
  TMemoryStream in(std::string("Man "));
  // The input position is set past the start, yet the output encodes all four bytes.
  in.SetPosition(3);
  TMemoryStream out(std::string("<<"));
  // The output position is at the end, so the encoding lands after the existing "<<".
  out.Seek(0, soEnd);
  EncodeASCII85Stream(in, out);
  EXPECT_EQ(out.DataString(), "<<9jqo^~>");
}

}  // namespace
}  // namespace quorvane
