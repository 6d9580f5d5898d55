// The object parser: text to registered objects, lengths, edge cases of the
// syntax, bounds on hostile text, and the round trip through Output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "objects/StructureParserDetail.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {
namespace {

// Bytes as readable text: printable ASCII as it is, anything else (and the
// backslash) as \xHH.
std::string Escaped(const std::string& Bytes) {
  std::string out;
  for (unsigned char c : Bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// An unambiguous picture of an object tree: numbers with all their digits,
// the string form, and the exact bytes of names and strings.
std::string Describe(const TPDFObject* Obj) {
  if (Obj == nullptr) return "nil";
  switch (Obj->SpyType) {
    case TPDFObject::kSpyNull: return "null";
    case TPDFObject::kSpyBoolean: return static_cast<const TPDFBoolean*>(Obj)->AsBoolean() ? "true" : "false";
    case TPDFObject::kSpyNumeric: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", static_cast<const TPDFNumeric*>(Obj)->AsDouble());
      return buf;
    }
    case TPDFObject::kSpyString: {
      auto* s = static_cast<const TPDFString*>(Obj);
      const std::string body = Escaped(s->AsString());
      return s->StringMode == smHex ? "<" + body + ">" : "(" + body + ")";
    }
    case TPDFObject::kSpyName: return "/" + Escaped(static_cast<const TPDFName*>(Obj)->Name());
    case TPDFObject::kSpyIndRef: {
      auto* r = static_cast<const TPDFIndRef*>(Obj);
      return std::to_string(r->ObjNum) + " " + std::to_string(r->GenNum) + " R";
    }
    case TPDFObject::kSpyArray: {
      auto* a = static_cast<const TPDFArray*>(Obj);
      std::string out = "[";
      for (Integer i = 0; i < a->Count(); ++i) out += (i ? " " : "") + Describe(a->GetItem(i));
      return out + "]";
    }
    case TPDFObject::kSpyDictionary: {
      auto* d = static_cast<const TPDFDictionary*>(Obj);
      std::string out = "<<";
      for (Integer i = 0; i < d->Count(); ++i)
        out += (i ? " " : "") + Describe(d->GetEntry(i).Key) + " " + Describe(d->GetEntry(i).Value);
      return out + ">>";
    }
    case TPDFObject::kSpyStream:
      return "stream" + Describe(static_cast<const TPDFStream*>(Obj)->Dictionary());
    default: return "?";
  }
}

struct ParseCase {
  std::string Text;
  int32_t StartPos;
  std::string Expected;  // Describe of the result
  int32_t Length;        // ObjectLength
};

void CheckParses(const ParseCase* Cases, size_t Count) {
  for (size_t i = 0; i < Count; ++i) {
    const ParseCase& c = Cases[i];
    TPDFStructure s;
    int32_t length = -1;
    TPDFObject* obj = s.DecodeWithLength(c.Text, length, c.StartPos);
    EXPECT_EQ(Describe(obj), c.Expected) << "text: " << Escaped(c.Text);
    EXPECT_EQ(length, c.Length) << "text: " << Escaped(c.Text);
  }
}

TEST(Parser, LengthsWhitespaceAndStartPositions) {
  const ParseCase cases[] = {
      {"", 1, "null", 0},
      {"   ", 1, "null", 2},  // the last byte is never skipped
      {"  12 0 R  /X", 1, "12 0 R", 8},
      {"%c\n5", 1, "5", 4},
      {"% a\r% b\n 7 ", 1, "7", 10},
      {"5 %x", 1, "5", 1},
      {"xx 7", 3, "7", 2},
      {"7 8", 3, "8", 1},
      {"ab", 5, "null", 0},  // start beyond the text
      {"7", 0, "null", 0},   // start before the text
      {"obj", 1, "null", 0},
      {"}", 1, "null", 0},
  };
  CheckParses(cases, std::size(cases));
}

TEST(Parser, NumbersAndReferences) {
  const ParseCase cases[] = {
      {"12 0 obj", 1, "12", 2},
      {"1.5 0 R", 1, "1.5", 3},  // no reference after a real number
      {".5", 1, "0.5", 2},
      {"5.", 1, "5", 2},
      {"-", 1, "0", 1},    // integer reader: plain zero
      {"-.", 1, "-0", 2},  // decimal reader: negative zero
      {"-.5", 1, "-0.5", 3},
      {"+5", 1, "null", 0},
      {"1E3", 1, "1000", 3},
      {"1e3", 1, "1", 1},
      {"2E-1", 1, "0.20000000298023224", 4},  // single-precision power of ten
      {"1.2.3", 1, "1.2", 3},
      {"12-3", 1, "12", 2},
      {"-1234567", 1, "-1234567", 8},
      {"4294967296", 1, "4294967296", 10},  // ten digits: the decimal reader
      {"00000000012", 1, "12", 11},
      {"12 0 R", 1, "12 0 R", 6},
      {"12 0 Rx", 1, "12 0 R", 6},
      {"12 0R", 1, "12 0 R", 5},
      {"12\n%c\n0 %d\nR", 1, "12 0 R", 12},
      {"12 0", 1, "12", 2},
      {"12 0 ", 1, "12", 2},
      {"12 -1 R", 1, "12", 2},
      {"12 0 obj", 1, "12", 2},
      {"-5 0 R", 1, "-5 0 R", 6},
      {"5 1.9 R", 1, "5 1 R", 7},
      {"5 0. R", 1, "5 0 R", 6},
      {"5 99999999999 R", 1, "5 0 R", 15},  // generation beyond Integer: 0
      {"1E2 0 R", 1, "100 0 R", 7},
      {"2147483648 0 R", 1, "-2147483648 0 R", 14},  // low 32 bits
      {"4294967297 0 R", 1, "1 0 R", 14},
      {"5 4294967297.0 R", 1, "5 1 R", 16},
      {"99999999999999999999 0 R", 1, "0 0 R", 24},  // beyond Int64: 0
      // Beyond the range of a Double: 0.
      {"1E999", 1, "0", 5},
      {"0E999", 1, "0", 5},
      {"-1E999", 1, "0", 6},
      {std::string(400, '9'), 1, "0", 400},
      {"1E999 0 R", 1, "0 0 R", 9},
      {"1E308", 1, "0", 5},  // the power of ten is single precision: infinite
  };
  CheckParses(cases, std::size(cases));
}

TEST(Parser, Keywords) {
  const ParseCase cases[] = {
      {"true", 1, "true", 4},     {"true]", 1, "true", 4},   {"true x", 1, "true", 4},
      {"truex", 1, "null", 0},    {"tru", 1, "null", 0},     {"false", 1, "false", 5},
      {"false/", 1, "false", 5},  {"falsey", 1, "null", 0},  {"null", 1, "null", 4},
      {"null5", 1, "null", 0},    {"null%", 1, "null", 4},   {"True", 1, "null", 0},
  };
  CheckParses(cases, std::size(cases));
}

TEST(Parser, LiteralStrings) {
  const ParseCase cases[] = {
      {"(a(b)c)", 1, "(a(b)c)", 7},
      {"(a\\)b)", 1, "(a)b)", 6},
      {"(\\101\\12)", 1, "(A\\x0A)", 9},
      {"(\\8)", 1, "(\\x5C8)", 4},  // no escape meaning: the backslash stays
      {"(\\q)", 1, "(\\x5Cq)", 4},
      {"(a\\\nb)", 1, "(ab)", 6},
      {"(a\\\r\nb)", 1, "(ab)", 7},
      {"(a\\\rb)", 1, "(ab)", 6},
      {"(a\rb)", 1, "(a\\x0Ab)", 5},
      {"(a\r\nb)", 1, "(a\\x0Ab)", 6},
      {"(a\n\rb)", 1, "(a\\x0A\\x0Ab)", 6},
      {"(\\5\\53\\777)", 1, "(\\x05+\\xFF)", 11},
      {"(\\1234)", 1, "(S4)", 7},
      {"(\\\\101)", 1, "(\\x5C101)", 7},  // a produced backslash starts no escape
      {"(\\n\\r\\t\\b\\f)", 1, "(\\x0A\\x0D\\x09\\x08\\x0C)", 12},
      {"(\\\\)", 1, "(\\x5C)", 4},
      {"(a\\)", 1, "(a\\x5C)", 4},  // "\)" as the last bytes: the ")" closes
      {"(\\)", 1, "(\\x5C)", 3},
      {"()", 1, "()", 2},
      {"(abc", 1, "null", 0},
      {"((a)", 1, "null", 0},
      {"(", 1, "null", 0},
      {"(\x80\xFF\x01)", 1, "(\\x80\\xFF\\x01)", 5},
      {"(a)(b)", 1, "(a)", 3},
  };
  CheckParses(cases, std::size(cases));
}

TEST(Parser, HexStringsAndNames) {
  const ParseCase cases[] = {
      {"<41 42 4>", 1, "<AB@>", 9},
      {"<6a>", 1, "<j>", 4},
      {"<>", 1, "<>", 2},
      {"<41", 1, "<A>", 3},  // no ">": the data runs to the end
      {"<4g1>", 1, "<A>", 5},
      {"< 4\n1\t>", 1, "<A>", 7},
      {"<", 1, "null", 0},
      {"<<>", 1, "<>", 3},  // too short for a dictionary
      {"/A#20B", 1, "/A B", 6},
      {"/A#2", 1, "/A#2", 4},
      {"/A}", 1, "/A", 2},
      {"/A/B", 1, "/A", 2},
      {"/a#41#4g", 1, "/aA#4g", 8},
      {"/A#2f", 1, "/A/", 5},
      {"/#00", 1, "/\\x00", 4},
      {"/ ", 1, "/", 1},  // the empty name
      {"//", 1, "/", 1},
      {"/", 1, "null", 0},
  };
  CheckParses(cases, std::size(cases));
}

TEST(Parser, DictionariesAndArrays) {
  const ParseCase cases[] = {
      {"<<>>", 1, "<<>>", 4},
      {"<< >>", 1, "<<>>", 5},
      {"<</K 1 /J 3 /K 2>>", 1, "<</K 2 /J 3>>", 18},
      {"<</A 1 /B>>", 1, "<</A 1>>", 11},
      {"<<1 2 >>", 1, "<<>>", 5},
      {"<</A 1 2 3 /B 4>>", 1, "<</A 1>>", 10},
      {"<</A 1", 1, "<</A 1>>", 6},
      {"<</A (x>>", 1, "<<>>", 5},  // an unbalanced string ends the dictionary
      {"<</A 1>>>", 1, "<</A 1>>", 8},
      {"<</A<</B[1 2]>>/C<ff>>>", 1, "<</A <</B [1 2]>> /C <\\xFF>>>", 23},
      {"<</Len 5 0 R/Next 6 0 R>>", 1, "<</Len 5 0 R /Next 6 0 R>>", 25},
      {"<</A 1 % note >>\n/B 2>>", 1, "<</A 1 /B 2>>", 23},
      {"[1 2 3", 1, "[1 2 3]", 6},
      {"[]", 1, "[]", 2},
      {"[ ]", 1, "[]", 3},
      {"[", 1, "null", 0},
      {"[1 )]", 1, "[1]", 3},
      {"[1 0 R /R 2 0 R]", 1, "[1 0 R /R 2 0 R]", 16},
      {"[1 0 R]", 1, "[1 0 R]", 7},
      {"[[1] [2 [3]] <<>>]", 1, "[[1] [2 [3]] <<>>]", 18},
      {"[true false null(x)/n<00>]", 1, "[true false null (x) /n <\\x00>]", 26},
      {"[1 0 R 2]", 1, "[1 0 R 2]", 9},
  };
  CheckParses(cases, std::size(cases));
}

TEST(Parser, EveryObjectIsRegisteredAndUnchanged) {
  const struct {
    std::string Text;
    Integer Objects;  // registered after the parse, dropped ones included
  } cases[] = {
      {"<</A 1 2 3>>", 5},  // dictionary, /A, 1, and the dropped 2 and 3
      {"+5", 1},            // the null object returned
      {"[1 0 R (s) <41> /N true null 2.5]", 8},
      {"<</A [<</B 1>>] /C 2 0 R>>", 8},
      {"<</A 1 /B>>", 4},
  };
  for (const auto& c : cases) {
    TPDFStructure s;
    TPDFObject* obj = s.Decode(c.Text);
    EXPECT_EQ(s.ObjectCount(), c.Objects) << c.Text;
    EXPECT_FALSE(obj->HasChanged()) << c.Text;
    for (Integer i = 0; i < s.ObjectCount(); ++i) {
      EXPECT_FALSE(s.GetObject(i)->HasChanged()) << c.Text << " object " << i;
      EXPECT_EQ(s.GetObject(i)->Owner(), &s);
    }
  }
}

TEST(Parser, ReadsInPlaceFromALargerText) {
  // Objects follow each other in one text; each parse starts where the last ended.
  const std::string image = "%PDF-1.7\n1 0 obj\n<</Type/Catalog/Pages 2 0 R>>\nendobj\n2 0 obj [3 0 R] endobj";
  TPDFStructure s;
  int32_t length = 0;
  const int32_t dictPos = static_cast<int32_t>(image.find("<<"));  // 1-based: the line end before it
  TPDFObject* dict = s.DecodeWithLength(image, length, dictPos);
  EXPECT_EQ(Describe(dict), "<</Type /Catalog /Pages 2 0 R>>");
  EXPECT_EQ(image.substr(dictPos - 1 + length, 7), "\nendobj");
  const int32_t arrayPos = static_cast<int32_t>(image.find("obj [")) + 4;
  EXPECT_EQ(Describe(s.DecodeWithLength(image, length, arrayPos)), "[3 0 R]");
  EXPECT_EQ(length, 8);
}

TEST(Parser, RepeatedKeysInLargeDictionaries) {
  // Past a few dozen entries repeated keys are found through an index: the
  // entry keeps its place and the last value wins, as in small dictionaries.
  std::string text = "<<";
  for (int i = 0; i < 100; ++i) text += "/k" + std::to_string(i) + " " + std::to_string(i) + " ";
  text += "/k5 999 /k70 777 /k70 778 /k100 100>>";
  TPDFStructure s;
  auto* d = static_cast<TPDFDictionary*>(s.Decode(text));
  ASSERT_EQ(d->SpyType, TPDFObject::kSpyDictionary);
  ASSERT_EQ(d->Count(), 101);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(d->GetEntry(i).Key->Name(), "k" + std::to_string(i));
  EXPECT_EQ(d->IntValue("k5", -1), 999);
  EXPECT_EQ(d->IntValue("k70", -1), 778);
  EXPECT_EQ(d->IntValue("k99", -1), 99);
  EXPECT_EQ(d->IntValue("k100", -1), 100);
}

TEST(Parser, ReferenceArraysKeepNoSpareSlots) {
  const struct {
    std::string Text;
    Integer Count;
  } cases[] = {
      {"[1 0 R 2 0 R 3 0 R]", 3},
      {"[1 0 R /RR (R) 2 0 R]", 4},        // bytes R outside references count too
      {"[1 0 R 2 0 R", 2},                 // no closing bracket
      {"[1 0 R [2 0 R 3 0 R] 4 0 R]", 3},  // the hint stops at the inner "]"
      {"[1 0 R 2 0 R] 3 0 R 4 0 R 5 0 R", 2},
      {"[1 0 R " + std::string(100000, 'R') + "]", 1},
  };
  for (const auto& c : cases) {
    TPDFStructure s;
    auto* a = static_cast<TPDFArray*>(s.Decode(c.Text));
    ASSERT_EQ(a->SpyType, TPDFObject::kSpyArray);
    EXPECT_EQ(a->Count(), c.Count) << c.Text.substr(0, 40);
    EXPECT_EQ(a->Reserved, 0) << c.Text.substr(0, 40);
    EXPECT_EQ(a->Items.size(), static_cast<size_t>(c.Count));
  }
}

TEST(Parser, NestedReferenceArraysOverHostileText) {
  // Every level starts with a reference and is followed by a hundred thousand
  // bytes R that a size hint could count; each array keeps only its items.
  std::string text;
  for (int i = 0; i < kMaxObjectNesting; ++i) text += "[1 0 R ";
  text += std::string(100000, 'R');
  TPDFStructure s;
  int32_t length = 0;
  TPDFObject* obj = s.DecodeWithLength(text, length, 1);
  int levels = 0;
  for (; obj->SpyType == TPDFObject::kSpyArray; ++levels) {
    auto* a = static_cast<TPDFArray*>(obj);
    EXPECT_EQ(a->Reserved, 0);
    obj = a->GetItem(a->Count() - 1);
    if (levels + 1 < kMaxObjectNesting) {
      ASSERT_EQ(a->Count(), 2);
    }
  }
  EXPECT_EQ(levels, kMaxObjectNesting);
  EXPECT_EQ(length, kMaxObjectNesting * 7);
}

// Nesting depth of a parsed tree through the last item or value of each level.
int Depth(const TPDFObject* Obj) {
  int depth = 0;
  for (;;) {
    if (Obj == nullptr) return depth;
    if (Obj->SpyType == TPDFObject::kSpyArray) {
      auto* a = static_cast<const TPDFArray*>(Obj);
      Obj = a->Count() ? a->GetItem(a->Count() - 1) : nullptr;
    } else if (Obj->SpyType == TPDFObject::kSpyDictionary) {
      auto* d = static_cast<const TPDFDictionary*>(Obj);
      Obj = d->Count() ? d->GetEntry(d->Count() - 1).Value : nullptr;
    } else {
      return depth;
    }
    ++depth;
  }
}

std::string Repeat(const std::string& Piece, int Times) {
  std::string out;
  out.reserve(Piece.size() * Times);
  for (int i = 0; i < Times; ++i) out += Piece;
  return out;
}

TEST(Parser, NestingBound) {
  const int max = kMaxObjectNesting;
  const struct {
    std::string Text;
    int Depth;
    int32_t Length;
  } cases[] = {
      // At the bound everything is read.
      {Repeat("[", max) + Repeat("]", max), max, 2 * max},
      {Repeat("<</A ", max) + "1" + Repeat(">>", max), max, 5 * max + 1 + 2 * max},
      // One level more: the refused bracket ends every open container.
      {Repeat("[", max + 1) + Repeat("]", max + 1), max, max},
      {Repeat("[", 100000), max, max},
      {Repeat("<</A ", 100000), max, 5 * max},  // the innermost /A lost its value
      {Repeat("[<</A ", 50000), max, 3 * max},
  };
  for (const auto& c : cases) {
    TPDFStructure s;
    int32_t length = 0;
    TPDFObject* obj = s.DecodeWithLength(c.Text, length, 1);
    EXPECT_EQ(Depth(obj), c.Depth) << c.Text.substr(0, 12);
    EXPECT_EQ(length, c.Length) << c.Text.substr(0, 12);
  }
}

TEST(Parser, ReadsNothingOnceTheBudgetIsSpent) {
  // Each object is charged before the next is read: with room for four, the
  // array and three numbers are read and the fourth number ends it; one byte
  // more lets the fourth in. Then the bytes read are charged.
  const std::string text = "[1 2 3 4 5]";
  const struct {
    int64_t Objects;
    std::string Expected;
    int32_t Length;
  } cases[] = {
      {4 * kObjectCharge, "[1 2 3]", 7},
      {4 * kObjectCharge + 1, "[1 2 3 4]", 9},
      {kObjectCharge + 1, "[1]", 3},
      {1, "[]", 1},
  };
  for (const auto& c : cases) {
    TPDFStructure s;
    TPDFReadBudget budget;
    budget.Objects = c.Objects;
    s.SetBudget(&budget);
    int32_t length = 0;
    TPDFObject* obj = s.DecodeWithLength(text, length, 1);
    EXPECT_EQ(Describe(obj), c.Expected) << c.Objects;
    EXPECT_EQ(length, c.Length) << c.Objects;
    EXPECT_EQ(budget.Objects, c.Objects - s.ObjectCount() * kObjectCharge - c.Length) << c.Objects;
    EXPECT_EQ(budget.Decoded, TPDFReadBudget::kUnbounded);
  }
  // Spent: a null object, charged as any other.
  TPDFStructure s;
  TPDFReadBudget budget;
  budget.Objects = 0;
  s.SetBudget(&budget);
  int32_t length = -1;
  EXPECT_EQ(Describe(s.DecodeWithLength(" 7", length, 1)), "null");
  EXPECT_EQ(length, 1);
  EXPECT_EQ(budget.Objects, -kObjectCharge - 1);
}

TEST(Parser, UnendedStringsChargeTheBytesScanned) {
  // A string without its closing parenthesis is looked for to the end of the
  // text and not read; the scan is charged, so that objects that start one
  // after another in such a text cannot cost its square.
  const std::string text = "(" + std::string(1000, 'a');
  TPDFStructure s;
  TPDFReadBudget budget;
  budget.Objects = 100000;
  s.SetBudget(&budget);
  int32_t length = -1;
  EXPECT_EQ(Describe(s.DecodeWithLength(text, length, 1)), "null");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(budget.Objects, 100000 - 1000 - kObjectCharge);
}

TEST(Parser, DecodeString) {
  const struct {
    std::string Source, Expected;
  } cases[] = {
      {"(abc)", "abc"},
      {"(a\\)b)", "a)b"},
      {"(a\r\nb\rc)", "a\r\nb\rc"},  // line ends are kept
      {"(a\\q)", "aq"},              // a backslash without meaning is dropped
      {"(\\8)", "8"},
      {"(a\\)", "a"},                // a trailing backslash is dropped
      {"(\\101\\12\\5)", "A\n\x05"},
      {"(a\\\nb\\\r\nc)", "abc"},
      {"(\\(\\\\\\))", "(\\)"},
      {"(\\n\\r\\t\\b\\f)", "\n\r\t\b\f"},
      {"()", ""},
      {"(", ""},
      {"", ""},
      {"xaby", "ab"},  // the first and the last byte are dropped whatever they are
  };
  for (const auto& c : cases) EXPECT_EQ(TPDFStructure::DecodeString(c.Source), c.Expected) << Escaped(c.Source);
}

TEST(Parser, KillWhitespace) {
  const struct {
    std::string Text, Expected;
  } cases[] = {
      {"<</Type /Page /Count 3>>", "<<\n/Type\n/Page\n/Count\n3\n>>\n"},
      {"  1 \r\n\t 2  ", "1\n2\n"},
      {"[1 0 R]", "[\n1\n0\nR\n]\n"},
      {"<</A (x  y) /B <41 42>>>", "<<\n/A\n(x  y)\n/B\n<41 42>\n>>\n"},
      {"(a\\) (b)) (c)", "(a\\) (b))\n(c)\n"},
      // A comment line inside a dictionary is dropped; others stay.
      {"<<\n% note\n/A 1 % tail\n>>", "<<\n/A\n1\n% tail\n>>\n"},
      {"% head\n<</A 1>>", "% head\n<<\n/A\n1\n>>\n"},
      {"[\n% in array\n1]", "[\n% in array\n1\n]\n"},
      // After an outer stream keyword the data is copied as it stands.
      {"<</Length 5>>stream\r\na  b\n>>\nendstream", "<<\n/Length\n5\n>>\nstream\r\na  b\n>>\nendstream"},
      {"<</S /stream>> [stream] x", "<<\n/S\n/stream\n>>\n[\nstream\n]\nx\n"},
      {"{1 2 add}", "{\n1\n2\nadd\n}\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TPDFStructure::KillWhitespace(c.Text), c.Expected) << Escaped(c.Text);
}

// ---------------------------------------------------------------------------
// Round trip: parse, Output, parse again.

TEST(Parser, RoundTripOfObjectTexts) {
  const struct {
    std::string Text;
    std::string Expected;  // the tree after the round trip; empty: unchanged
  } cases[] = {
      {"<</Type /Catalog /Pages 2 0 R /Names [(a\\(b) <00FF> /N#20x true false null]>>", ""},
      // Rounded to four decimals, and read back by the decimal reader, which
      // adds the fraction 2346 / 10^4 to the integer part.
      {"[1.23456 -0.5 0.00004 -0.00005 3 1E3 .5 123456789012]",
       "[1.2345999999999999 -0.5 0 0 3 1000 0.5 123456789012]"},
      {"[(\\0\\1\\2\\3\\r\\n\\t\\b\\f\\(\\)\\\\ \\200\\377) <> () /#00 /#FF#20#23]", ""},
      {"<</A <</B <</C [[[]]]>>>> /D [<<>> <</E 1>>]>>", ""},
      {"<</ 1 /#2F#25 (x)>>", ""},
      {"[-5 0 R 0 0 R 2147483647 65535 R]", ""},
      {"[<48656c6c6f> (Hello) <48 65 6C 6C 6F>]", ""},
      {"<</Kids [1 0 R 2 0 R 3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R "
       "15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 20 0 R 21 0 R 22 0 R 23 0 R 24 0 R]>>",
       ""},
      {"<</Nested [<</Deep [<</Deeper (z)>>]>>] /X 1>>", ""},
  };
  for (bool oldFormat : {true, false}) {
    for (const auto& c : cases) {
      TPDFStructure first, second;
      first.OldFormat = oldFormat;
      TPDFObject* parsed = first.Decode(c.Text);
      TPDFObject* again = second.Decode(parsed->Output());
      EXPECT_EQ(Describe(again), c.Expected.empty() ? Describe(parsed) : c.Expected)
          << c.Text << "\nwritten as\n" << parsed->Output();
    }
  }
}

TEST(Parser, RoundTripOfEveryByteAndOfMadeObjects) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  TPDFStructure made;
  TPDFDictionary* dict = made.NewDictionary();
  dict->Add("Name", made.NewName(all));
  dict->Add("Literal", made.NewString(all, smLiteral));
  dict->Add("Hex", made.NewString(all, smHex));
  dict->PutEntry(made.NewName(all), made.NewNumeric(1));
  TPDFStructure s;
  auto* back = static_cast<TPDFDictionary*>(s.Decode(dict->Output()));
  ASSERT_EQ(back->SpyType, TPDFObject::kSpyDictionary);
  EXPECT_EQ(Describe(back), Describe(dict));

  // The specified differences: a stream comes back as its dictionary, a
  // reference with a negative generation as its object number.
  const struct {
    TPDFObject* Made;
    std::string Expected;
  } cases[] = {
      {made.NewStream("abc", false), "<</Length 3>>"},
      {made.NewIndirectRef(5, -1), "5"},
      {made.NewIndirectRef(-5, 0), "-5 0 R"},
      {made.NewNumeric(2.00005), "2"},
      {made.NewNumeric(-1234.56789), "-1234.5679"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(s.Decode(c.Made->Output())), c.Expected) << c.Made->Output();
}

// ---------------------------------------------------------------------------
// Copies of a dictionary of another structure go through the parser.

TEST(Parser, AssignAndAddDictAcrossStructures) {
  TPDFStructure source;
  auto* from = static_cast<TPDFDictionary*>(source.Decode("<</A 1 /B (x) /C [2 0 R]>>"));

  TPDFStructure target;
  auto* assigned = static_cast<TPDFDictionary*>(target.Decode("<</Z 9>>"));
  assigned->Assign(from);
  EXPECT_EQ(Describe(assigned), "<</A 1 /B (x) /C [2 0 R]>>");
  EXPECT_TRUE(assigned->HasChanged());

  auto* added = static_cast<TPDFDictionary*>(target.Decode("<</B 2 /D 3>>"));
  added->AddDict(from);
  EXPECT_EQ(Describe(added), "<</B 2 /D 3 /A 1 /C [2 0 R]>>");
  EXPECT_TRUE(added->HasChanged());

  // Every copied object belongs to the target structure.
  for (auto* d : {assigned, added})
    for (Integer i = 0; i < d->Count(); ++i) {
      EXPECT_EQ(d->GetEntry(i).Key->Owner(), &target);
      EXPECT_EQ(d->GetEntry(i).Value->Owner(), &target);
    }

  // Nothing new to add: no entry changes and the flag stays clear.
  auto* full = static_cast<TPDFDictionary*>(target.Decode("<</A 0 /B 0 /C 0>>"));
  full->AddDict(from);
  EXPECT_EQ(Describe(full), "<</A 0 /B 0 /C 0>>");
  EXPECT_FALSE(full->HasChanged());
}

}  // namespace
}  // namespace quorvane
