/*
 * Runs byte images through TQPLRawAnalyser::LoadFromStream and checks what the scan records. It
 * records each "N G obj" header with its object number, generation and byte offset, the last
 * trailer dictionary, a CRLF debug log of counts and hits, and where the input stream is left.
 * Hits are read back through ObjectCount and the indexed getters, which HitsOf gathers into
 * comparable triples. Each case scans with a fresh scanner, except in DebugLog, which checks that
 * a second LoadFromStream replaces everything the first one found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/ZerazoPDFLibraryRebuild.h"
#include "tests/PlainStream.h"

namespace quorvane {
namespace {

// One recorded header; the defaulted equality lets whole hit lists be compared with EXPECT_EQ.
struct Hit {
  Integer ObjNum;
  Integer GenNum;
  Int64 Location;
  bool operator==(const Hit&) const = default;
};

// gtest finds this overload by argument-dependent lookup, so a failed comparison prints hits as
// {obj, gen, offset}.
void PrintTo(const Hit& H, std::ostream* Out) {
  *Out << "{" << H.ObjNum << ", " << H.GenNum << ", " << H.Location << "}";
}

std::vector<Hit> HitsOf(const TQPLRawAnalyser& Scanner) {
  std::vector<Hit> Hits;
  for (Integer I = 0; I < Scanner.ObjectCount(); ++I)
    Hits.push_back({Scanner.GetObjNum(I), Scanner.GetGenNum(I), Scanner.GetLocation(I)});
  return Hits;
}

using testing::TPlainStream;

// Takes an explicit length so that an embedded NUL byte stays in the image.
std::string S(const char* Text, size_t Length) { return std::string(Text, Length); }

TEST(RepairScanner, ObjectHeaders) {
  // With 43 blanks the o sits at offset 47 and the header is found; with 44 blanks it sits at 48
  // and is not, so the scan looks back only a bounded distance from each o.
  const std::string Reach43 = " 1 0" + std::string(43, ' ') + "obj";
  const std::string Reach44 = " 1 0" + std::string(44, ' ') + "obj";
  // Locations are the offset of the object number's first digit, e.g. 1 in "\n12 0 obj". A number
  // too long for an Integer is stored as -1. A number at byte 0, or one followed by a vertical
  // tab, is not taken.
  struct Case {
    const char* Name;
    std::string Image;
    std::vector<Hit> Expected;
  } Cases[] = {
      {"line feed before the number", "\n12 0 obj", {{12, 0, 1}}},
      {"header split over lines", "%\n7\r\n0\nobj", {{7, 0, 2}}},
      {"NUL, tab and form feed are whitespace", S("\0" "5\t0\fobj", 8), {{5, 0, 1}}},
      {"no whitespace before obj", " 12 0obj", {}},
      {"endobj is no header", " 1 0 obj endobj", {{1, 0, 1}}},
      {"number at the first byte of the file", "12 0 obj", {}},
      {"object number too long for an Integer", " 99999999999 0 obj", {{-1, 0, 1}}},
      {"generation too long for an Integer", " 4 99999999999 obj", {{4, -1, 1}}},
      {"the same object twice", " 5 0 obj\n5 0 obj", {{5, 0, 1}, {5, 0, 9}}},
      {"header within 47 bytes of the o", Reach43, {{1, 0, 1}}},
      {"header one byte further", Reach44, {}},
      {"three numbers: the last two count", "x1 2 3 obj", {{2, 3, 3}}},
      {"vertical tab is no whitespace", " 1\v0 obj", {}},
      {"letter before the generation", " 1 a0 obj", {}},
      {"obj at the start of the file", "obj", {}},
      {"obj after one blank", " obj", {}},
      {"o as the last byte", " 1 0 o", {}},
      {"ob at the end", " 1 0 ob", {}},
      {"no letter o", "1 2 3 R trailer", {}},
  };
  for (const Case& C : Cases) {
    TStringViewStream Input(C.Image);
    TQPLRawAnalyser Scanner;
    Scanner.LoadFromStream(Input);
    EXPECT_EQ(HitsOf(Scanner), C.Expected) << C.Name;
    EXPECT_EQ(Scanner.ObjectCount(), static_cast<Integer>(C.Expected.size())) << C.Name;
  }
}

// The text runs from the first "<<" after the last "trailer" up to the first ">>". With "trailer
// <<" the brackets open at 8, so 2044 fillers end ">>" at 2055, the last byte of the 2048-byte
// window, and 2045 fillers push it out.
TEST(RepairScanner, Trailer) {
  struct Case {
    const char* Name;
    std::string Image;
    const char* Expected;
  } Cases[] = {
      {"plain", "1 0 obj\n<<>>\nendobj\ntrailer\n<< /Size 3 >>\nstartxref\n0\n%%EOF",
       "<< /Size 3 >>"},
      {"cut at the inner dictionary", "trailer << /Encrypt << /V 1 >> /Size 3 >>",
       "<< /Encrypt << /V 1 >>"},
      {"the last keyword wins", "trailer <</A 1>> stream trailer <</B 2>> endstream", "<</B 2>>"},
      {"keyword at position 0", "trailer<</X 1>>", "<</X 1>>"},
      {"no dictionary after the keyword", "<</A 1>> trailer /Size 3", ""},
      {"no closing brackets", "trailer <</Size 3", ""},
      {"brackets open at the very end", "trailer<<", ""},
      {"closing brackets inside 2048 bytes", "trailer <<" + std::string(2044, 'a') + ">>",
       nullptr},
      {"closing brackets beyond 2048 bytes", "trailer <<" + std::string(2045, 'a') + ">>", ""},
      {"no keyword", "<</A 1>> Trailer <</B 2>>", ""},
      {"empty file", "", ""},
  };
  for (const Case& C : Cases) {
    TStringViewStream Input(C.Image);
    TQPLRawAnalyser Scanner;
    Scanner.LoadFromStream(Input);
    // A null Expected marks the long case, whose text cannot be a literal.
    const std::string Expected =
        C.Expected != nullptr ? C.Expected : "<<" + std::string(2044, 'a') + ">>";
    EXPECT_EQ(Scanner.Trailer(), Expected) << C.Name;
  }
}

// Before any scan the log is empty. The image holds four o's, one of them in endobj, but only two
// obj tokens, since endobj is not counted. The second header's 2 sits at offset 10.
TEST(RepairScanner, DebugLog) {
  const std::string Image = " 1 0 obj\n 2 0 obj endobj o";
  TStringViewStream Input(Image);
  TQPLRawAnalyser Scanner;
  EXPECT_EQ(Scanner.Debug(), "");
  Scanner.LoadFromStream(Input);
  EXPECT_EQ(Scanner.Debug(),
            "4 \"o\" characters in the file\r\n"
            "Object (1 0 obj) found at 1\r\n"
            "Object (2 0 obj) found at 10\r\n"
            "2 \"obj\" tokens in the file\r\n");

  // A second scan replaces everything the first one found.
  const std::string Other = "nothing here";
  TStringViewStream Input2(Other);
  Scanner.LoadFromStream(Input2);
  EXPECT_EQ(Scanner.ObjectCount(), 0);
  // "nothing here" has one o and no header, so only the two counts remain.
  EXPECT_EQ(Scanner.Debug(),
            "1 \"o\" characters in the file\r\n"
            "0 \"obj\" tokens in the file\r\n");
}

TEST(RepairScanner, LookupsOutOfRange) {
  const std::string Image = " 7 3 obj";
  TStringViewStream Input(Image);
  TQPLRawAnalyser Scanner;
  Scanner.LoadFromStream(Input);
  ASSERT_EQ(Scanner.ObjectCount(), 1);
  // Index -1, one past the last hit, and a far index each read 0 from every getter.
  for (Integer Index : {-1, 1, 1000}) {
    EXPECT_EQ(Scanner.GetObjNum(Index), 0) << Index;
    EXPECT_EQ(Scanner.GetGenNum(Index), 0) << Index;
    EXPECT_EQ(Scanner.GetLocation(Index), 0) << Index;
  }
  EXPECT_EQ(HitsOf(Scanner), (std::vector<Hit>{{7, 3, 1}}));
}

// The limit of 2 stores and logs only the first two headers, and the obj-token count stops at 2
// too. The o count of 3 still covers the whole image.
TEST(RepairScanner, HitLimit) {
  const std::string Image = " 1 0 obj 2 0 obj 3 0 obj";
  TStringViewStream Input(Image);
  TQPLRawAnalyser Scanner(2);
  Scanner.LoadFromStream(Input);
  EXPECT_EQ(HitsOf(Scanner), (std::vector<Hit>{{1, 0, 1}, {2, 0, 9}}));
  EXPECT_EQ(Scanner.Debug(),
            "3 \"o\" characters in the file\r\n"
            "Object (1 0 obj) found at 1\r\n"
            "Object (2 0 obj) found at 9\r\n"
            "2 \"obj\" tokens in the file\r\n");
}

// The stream's end position comes from the trailer search: without the keyword it is 7, or the
// file size if smaller; with no brackets it is the end; otherwise it is 2048 bytes past the "<<"
// at 7.
TEST(RepairScanner, StreamPositionAfterTheScan) {
  struct Case {
    const char* Name;
    std::string Image;
    int64_t Expected;
  } Cases[] = {
      {"no keyword: the 7 bytes at 0", "abc 1 0 obj", 7},
      {"short file without keyword", "abc", 3},
      {"keyword without brackets: up to the end", "trailer and more text", 21},
      {"2048 bytes after the brackets", "trailer<</X 1>>" + std::string(3000, 'z'), 7 + 2048},
  };
  for (const Case& C : Cases) {
    TStringViewStream Input(C.Image);
    TQPLRawAnalyser Scanner;
    Scanner.LoadFromStream(Input);
    EXPECT_EQ(Input.Position(), C.Expected) << C.Name;
  }
}

// Streams over memory are scanned in place, any other stream is read in
// blocks; the result is the same, also for a header that spans two blocks.
TEST(RepairScanner, AllStreamsGiveTheSameResult) {
  // 2043 fillers and a line feed put 12 at 2044; the 23-byte first line and 5000 dots put the
  // carriage return at 7066 and 3 at 7067. /Root adds two to the o count of 5.
  std::string Image(2043, 'x');
  Image += "\n12 0 obj << >> endobj\n";
  Image += std::string(5000, '.');
  Image += "\r3 1 obj\ntrailer\n<< /Size 13 /Root 12 0 R >>\n%%EOF";
  TStringViewStream View(Image);
  TMemoryStream Memory(Image);
  TPlainStream Plain(Image);
  for (TStream* Input : {static_cast<TStream*>(&View), static_cast<TStream*>(&Memory),
                         static_cast<TStream*>(&Plain)}) {
    TQPLRawAnalyser Scanner;
    Scanner.LoadFromStream(*Input);
    EXPECT_EQ(HitsOf(Scanner), (std::vector<Hit>{{12, 0, 2044}, {3, 1, 7067}}));
    EXPECT_EQ(Scanner.Trailer(), "<< /Size 13 /Root 12 0 R >>");
    EXPECT_EQ(Scanner.Debug(),
              "5 \"o\" characters in the file\r\n"
              "Object (12 0 obj) found at 2044\r\n"
              "Object (3 1 obj) found at 7067\r\n"
              "2 \"obj\" tokens in the file\r\n");
    // The 2048-byte window after the trailer's "<<" runs past the image, so every stream ends at
    // its last byte.
    EXPECT_EQ(Input->Position(), static_cast<int64_t>(Image.size()));
  }
}

}  // namespace
}  // namespace quorvane
