#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "objects/ExtraStrings.h"
#include "objects/StructureFilters.h"
#include "objects/ZerazoPDFLibraryAscii85.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryStructure.h"
#include "tests/LZWCodeWriter.h"

namespace quorvane {
namespace {

using namespace lzwcodes;

std::string Bytes(std::initializer_list<int> B) {
  std::string s;
  for (int b : B) s.push_back(static_cast<char>(b));
  return s;
}

std::string ToHex(const std::string& S) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : S) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// A structure whose references resolve to objects parsed from text, by object
// number, as a document would resolve them.
class FilterChain : public ::testing::Test {
protected:
  FilterChain() {
    S.SetOnIndObjLookup([this](TObject*, Integer ObjNum, Integer, TPDFObject*& Obj) {
      auto it = Bodies.find(ObjNum);
      if (it != Bodies.end()) Obj = it->second;
    });
  }
  void Define(Integer ObjNum, const std::string& Text) { Bodies[ObjNum] = S.Decode(Text); }
  TPDFStream* Stream(const std::string& DictText, const std::string& Data) {
    auto* dict = dynamic_cast<TPDFDictionary*>(S.Decode(DictText));
    EXPECT_NE(dict, nullptr) << DictText;
    return S.NewStreamWithDict(Data, dict);
  }
  std::string Decoded(const std::string& DictText, const std::string& Data) {
    return Stream(DictText, Data)->GetDecodedStream();
  }

  TPDFStructure S;
  std::map<Integer, TPDFObject*> Bodies;
};

// Two PNG rows of 5 bytes with the Up filter, and the rows they give.
const std::string kPngRows5 = Bytes({2, 1, 2, 3, 4, 5, 2, 1, 1, 1, 1, 1});
const std::string kRows5 = Bytes({1, 2, 3, 4, 5, 2, 3, 4, 5, 6});
// The same for rows of 4 bytes with the Sub filter.
const std::string kPngRows4 = Bytes({1, 1, 1, 1, 1, 1, 2, 2, 2, 2});
const std::string kRows4 = Bytes({1, 2, 3, 4, 2, 4, 6, 8});

TEST_F(FilterChain, FiltersAndTheirParameters) {
  const std::string flate5 = DeflateString(kPngRows5);
  const std::string a85flate4 = EncodeASCII85(DeflateString(kPngRows4));
  const std::string hexFlate5 = ToHex(flate5) + ">";
  Define(7, "12");
  Define(8, "<< /Predictor 12 /Columns 5 >>");
  struct Case {
    const char* Dict;
    std::string Data;
    std::string Expected;
  };
  const Case cases[] = {
      {"<< /Length 3 >>", "abc", "abc"},
      {"<< /Filter [] >>", "abc", "abc"},
      {"<< /Filter 5 >>", "abc", "abc"},
      {"<< /Filter (FlateDecode) >>", "abc", "abc"},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 5 >> >>", flate5, kRows5},
      {"<< /Filter /Fl /DecodeParms << /Predictor 12 /Columns 5 >> >>", flate5, kRows5},
      {"<< /Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 5 >>] >>", flate5, kRows5},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 1 /Columns 5 >> >>", flate5, kPngRows5},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor /Twelve /Columns 5 >> >>", flate5, kPngRows5},
      {"<< /Filter /FlateDecode >>", flate5, kPngRows5},
      // Parameters pair with the filters by position.
      {"<< /Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 12 /Columns 4 >>] >>",
       a85flate4, kRows4},
      {"<< /Filter [/A85 /Fl] /DecodeParms << /Predictor 12 /Columns 4 >> >>", a85flate4, kPngRows4},
      {"<< /Filter [/A85 /Fl] /DecodeParms [null << /Predictor 12 /Columns 4 >> << /Predictor 2 >>] >>",
       a85flate4, kRows4},
      {"<< /Filter [/A85 /Fl] /DecodeParms [null] >>", a85flate4, kPngRows4},
      // /DP stands in only for an absent /DecodeParms.
      {"<< /Filter /FlateDecode /DP << /Predictor 12 /Columns 5 >> >>", flate5, kRows5},
      {"<< /Filter /FlateDecode /DecodeParms null /DP << /Predictor 12 /Columns 5 >> >>", flate5, kPngRows5},
      // A skipped non-name shifts the pairing.
      {"<< /Filter [/ASCIIHexDecode 5 /FlateDecode] /DecodeParms [null << /Predictor 12 /Columns 5 >>] >>",
       hexFlate5, kRows5},
      // References: the whole /DecodeParms value and values inside a parameters
      // dictionary are followed, an item of a /DecodeParms array is not.
      {"<< /Filter /FlateDecode /DecodeParms 8 0 R >>", flate5, kRows5},
      {"<< /Filter /FlateDecode /DecodeParms [8 0 R] >>", flate5, kPngRows5},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 7 0 R /Columns 5 >> >>", flate5, kRows5},
      // Names are compared exactly; unknown ones pass the data on.
      {"<< /Filter /AHx >>", "41>", "41>"},
      {"<< /Filter /LZW >>", "abc", "abc"},
      {"<< /Filter /flatedecode >>", flate5, flate5},
      {"<< /Filter /DCTDecode >>", "abc", "abc"},
      {"<< /Filter [/Crypt /ASCIIHexDecode /JPXDecode] >>", "414243", "ABC"},
      {"<< /Filter /RunLengthDecode >>", Bytes({2, 'a', 'b', 'c', 0xFE, 'z', 0x80}), "abczzz"},
      {"<< /Filter /RL >>", Bytes({1, 'a', 'b'}), "ab"},
      {"<< /Filter /ASCIIHexDecode >>", "48 65 6c 6C 6f>", "Hello"},
      {"<< /Filter /ASCIIHexDecode >>", "414>", Bytes({0x41, 0x40})},
      {"<< /Filter /ASCIIHexDecode >>", "4G>", Bytes({0})},
      // The chain frames the data itself: digits after ">" are decoded too.
      {"<< /Filter /ASCIIHexDecode >>", "41>42", "AB"},
      {"<< /Filter [/ASCIIHexDecode /ASCIIHexDecode] >>", "3431", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToHex(Decoded(c.Dict, c.Data)), ToHex(c.Expected)) << c.Dict;
}

TEST_F(FilterChain, LZWParameters) {
  TLZWWriter early(true), late(false);
  early.Clear().Repeat('A', 254).Code('B');
  late.Clear().Repeat('A', 255).Code('B');
  const std::string earlyData = early.Finish(), lateData = late.Finish();
  struct Case {
    const char* Dict;
    std::string Data;
    std::string Expected;
  };
  const Case cases[] = {
      {"<< /Filter /LZWDecode >>", earlyData, std::string(254, 'A') + "B"},
      {"<< /Filter /LZWDecode /DecodeParms << /EarlyChange 1 >> >>", earlyData, std::string(254, 'A') + "B"},
      {"<< /Filter /LZWDecode /DecodeParms << /EarlyChange 0 >> >>", lateData, std::string(255, 'A') + "B"},
      {"<< /Filter /LZWDecode /DecodeParms << /EarlyChange 2 >> >>", lateData, std::string(255, 'A') + "B"},
      {"<< /Filter /LZWDecode /DecodeParms << /Predictor 2 /Columns 4 >> >>", LiteralCodes(Bytes({1, 1, 1, 1})),
       Bytes({1, 2, 3, 4})},
      {"<< /Filter /LZWDecode /DecodeParms << /Predictor 2 /Colors 2 /Columns 2 >> >>",
       LiteralCodes(Bytes({1, 2, 1, 2})), Bytes({1, 2, 2, 4})},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.Dict, c.Data), c.Expected) << c.Dict;
}

TEST_F(FilterChain, FilterReferencesResolveThroughLookupOrObj) {
  Define(9, "/ASCIIHexDecode");
  Define(10, "[/ASCIIHexDecode 9 0 R]");
  Define(11, "/RunLengthDecode");
  // Objects the caller's lookup gives in place of the document's.
  TPDFObject* byLookup = S.Decode("/RL");
  TPDFFindObjectEvent lookup = [&](TPDFIndRef* Ref) -> TPDFObject* {
    return Ref->ObjNum == 9 ? byLookup : nullptr;
  };
  const std::string rl = Bytes({1, 'a', 'b'});
  EXPECT_EQ(Stream("<< /Filter 9 0 R >>", "6162")->GetDecodedStream(), "ab");
  EXPECT_EQ(Stream("<< /Filter 9 0 R >>", rl)->GetDecodedStreamWithLookup(lookup), "ab");
  EXPECT_EQ(Stream("<< /Filter [9 0 R] >>", rl)->GetDecodedStreamWithLookup(lookup), "ab");
  // Obj resolves the array and its items; the lookup finds nothing for 10.
  EXPECT_EQ(Stream("<< /Filter 10 0 R >>", "3631")->GetDecodedStream(), "a");
  EXPECT_EQ(Stream("<< /Filter 10 0 R >>", "3631")->GetDecodedStreamWithLookup(lookup), "3631");
  EXPECT_EQ(Stream("<< /Filter [11 0 R] >>", rl)->GetDecodedStream(), "ab");
  // A reference that resolves to nothing counts as no filter.
  EXPECT_EQ(Stream("<< /Filter 99 0 R >>", "6162")->GetDecodedStream(), "6162");
  EXPECT_EQ(Stream("<< /Filter [99 0 R /ASCIIHexDecode] >>", "6162")->GetDecodedStream(), "ab");
  // /DecodeParms references are followed through Obj, never through the lookup.
  Define(12, "<< /Predictor 12 /Columns 5 >>");
  TPDFFindObjectEvent never = [](TPDFIndRef*) -> TPDFObject* { return nullptr; };
  EXPECT_EQ(Stream("<< /Filter /FlateDecode /DecodeParms 12 0 R >>", DeflateString(kPngRows5))
                ->GetDecodedStreamWithLookup(never),
            kRows5);
}

TEST_F(FilterChain, FiltersBeyondTheBoundAreNotListed) {
  // kMaxFilterCount - 1 unknown names leave room for the hexadecimal filter.
  std::string within = "<< /Filter [", beyond = "<< /Filter [";
  for (size_t i = 0; i + 1 < kMaxFilterCount; ++i) within += "/Foo ";
  for (size_t i = 0; i < kMaxFilterCount; ++i) beyond += "/Foo ";
  within += "/ASCIIHexDecode] >>";
  beyond += "/ASCIIHexDecode] >>";
  EXPECT_EQ(Decoded(within, "41"), "A");
  EXPECT_EQ(Decoded(beyond, "41"), "41");
  // Non-names take no place.
  std::string withNumbers = "<< /Filter [";
  for (size_t i = 0; i < 2 * kMaxFilterCount; ++i) withNumbers += "1 ";
  EXPECT_EQ(Decoded(withNumbers + "/ASCIIHexDecode] >>", "41"), "A");
}

TEST_F(FilterChain, EachFilterProducesWhatThoseBeforeItLeftOfTheBound) {
  // Two bytes of run-length data expand 64 times per filter: 128 bytes, 8 KiB,
  // 512 KiB, 32 MiB. The fifth filter may produce what the four before it
  // left of kMaxFilterChainOutputSize and is cut there; nothing is left for
  // the hexadecimal filter after it, which is not run. After four it is run,
  // and finds no digit.
  const size_t four = 128 + (8 << 10) + (512 << 10) + (32 << 20);
  ASSERT_LT(four, kMaxFilterChainOutputSize);
  ASSERT_GT(four + (size_t{32} << 20) * 64, kMaxFilterChainOutputSize);
  const std::string data = Bytes({0x81, 0x81});
  const std::string stopped = Decoded("<< /Filter [/RL /RL /RL /RL /RL /ASCIIHexDecode] >>", data);
  ASSERT_EQ(stopped.size(), kMaxFilterChainOutputSize - four);
  EXPECT_TRUE(AllBytesAre(stopped, '\x81'));
  EXPECT_EQ(Decoded("<< /Filter [/RL /RL /RL /RL /ASCIIHexDecode] >>", data), "");
}

TEST_F(FilterChain, DecodersStopAtTheCallersBound) {
  // Each filter gives the first bytes of its whole output; the PNG rows of the
  // predictor stay whole.
  const std::string text = "The quick brown fox jumps over the lazy dog";
  struct Case {
    const char* Dict;
    std::string Data;
    std::string Whole;
    size_t Bound;
    std::string Expected;
  };
  const Case cases[] = {
      {"<< /Filter /FlateDecode >>", DeflateString(text), text, 9, text.substr(0, 9)},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 5 >> >>", DeflateString(kPngRows5), kRows5, 9,
       kRows5.substr(0, 5)},
      {"<< /Filter /LZWDecode >>", LiteralCodes(text), text, 9, text.substr(0, 9)},
      {"<< /Filter /ASCII85Decode >>", EncodeASCII85(text), text, 9, text.substr(0, 9)},
      {"<< /Filter /ASCIIHexDecode >>", ToHex(text), text, 9, text.substr(0, 9)},
      {"<< /Filter /RunLengthDecode >>", Bytes({0x81, 'r', 0x80}), std::string(128, 'r'), 9, std::string(9, 'r')},
  };
  for (const Case& c : cases) {
    TPDFStream* stream = Stream(c.Dict, c.Data);
    ASSERT_EQ(stream->GetDecodedStream(), c.Whole) << c.Dict;
    EXPECT_EQ(stream->GetDecodedStreamWithLookup(TPDFFindObjectEvent(), c.Whole.size()), c.Whole) << c.Dict;
    EXPECT_EQ(stream->GetDecodedStreamWithLookup(TPDFFindObjectEvent(), c.Bound), c.Expected) << c.Dict;
  }
}

TEST_F(FilterChain, AChainTakesHalfOfWhatTheBudgetLeaves) {
  TPDFReadBudget budget;
  budget.Decoded = 1000;
  S.SetBudget(&budget);
  // Ten runs of 128 bytes, 1280 in all.
  std::string runs;
  for (int i = 0; i < 10; ++i) runs += Bytes({0x81, 'x'});
  TPDFStream* stream = Stream("<< /Filter [/RL /ASCIIHexDecode] >>", runs);
  EXPECT_EQ(stream->GetDecodedStream(), std::string(500, 'x'));  // nothing left for the hex filter
  EXPECT_EQ(budget.Decoded, 500);
  EXPECT_EQ(Decoded("<< /Filter /RL >>", runs), std::string(250, 'x'));
  EXPECT_EQ(budget.Decoded, 250);
  // With one byte left no filter runs: the stored bytes come out, uncharged.
  budget.Decoded = 1;
  EXPECT_EQ(stream->GetDecodedStream(), runs);
  EXPECT_EQ(budget.Decoded, 1);
  // Two bytes leave room for one.
  budget.Decoded = 2;
  EXPECT_EQ(stream->GetDecodedStream(), "x");
  EXPECT_EQ(budget.Decoded, 1);
  // Bytes that no filter decodes are not charged.
  EXPECT_EQ(Decoded("<< /Filter /Foo >>", "abc"), "abc");
  EXPECT_EQ(budget.Decoded, 1);
}

TEST(FilterChainRegression, RunLengthFiltersThroughAReferenceEndAtTheBound) {
  // A filter array reached through a reference repeats RunLengthDecode
  // between ASCII85 filters; each pass expands its input up to 64 times. The
  // input is in the form of fuzz/FilterChainFuzzer.cpp: dictionary text,
  // "stream", the stored bytes; references name objects by registration.
  std::ifstream in(std::string(QV_TEST_DATA) + "/hostile/runlength-chain-by-reference.bin", std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(input.size(), 411u);
  const size_t split = input.find("stream");
  TPDFStructure s;
  s.SetOnIndObjLookup([&s](TObject*, Integer ObjNum, Integer, TPDFObject*& Obj) {
    if (ObjNum >= 0 && ObjNum < s.ObjectCount()) Obj = s.GetObject(ObjNum);
  });
  auto* dict = dynamic_cast<TPDFDictionary*>(s.Decode(input.substr(0, split)));
  ASSERT_NE(dict, nullptr);
  TPDFStream* stream = s.NewStreamWithDict(input.substr(split + 6), dict);
  const std::string whole = stream->GetDecodedStream();
  EXPECT_GT(whole.size(), size_t{1} << 20);
  EXPECT_LE(whole.size(), kMaxFilterChainOutputSize);
  // Under a budget the chain takes at most half of it.
  TPDFReadBudget budget;
  budget.Decoded = int64_t{8} << 20;
  s.SetBudget(&budget);
  EXPECT_LE(stream->GetDecodedStream().size(), size_t{4} << 20);
  EXPECT_GE(budget.Decoded, int64_t{4} << 20);
}

TEST_F(FilterChain, PredictorErrorsReachTheCaller) {
  TPDFStream* flate = Stream("<< /Filter /FlateDecode /DecodeParms << /Predictor 2 /Columns -1 >> >>",
                             DeflateString("abc"));
  EXPECT_THROW(flate->GetDecodedStream(), Exception);
  TPDFStream* lzw = Stream("<< /Filter /LZWDecode /DecodeParms << /Predictor 2 /Columns 0 >> >>",
                           LiteralCodes("abc"));
  EXPECT_THROW(lzw->GetDecodedStream(), EDivByZero);
}

TEST_F(FilterChain, DecodingLeavesTheStreamAsItIs) {
  TPDFStream* s = Stream("<< /Filter /ASCIIHexDecode >>", "414243>");
  const std::string dictText = s->Dictionary()->Output();
  const bool changed = s->HasChanged();
  ASSERT_EQ(s->GetDecodedStream(), "ABC");
  EXPECT_EQ(s->Stream(), "414243>");
  EXPECT_EQ(s->Dictionary()->Output(), dictText);
  EXPECT_EQ(s->HasChanged(), changed);
}

TEST_F(FilterChain, DecodedTextStream) {
  EXPECT_EQ(Stream("<< >>", Bytes({0xFE, 0xFF, 0, 'A'}))->GetDecodedTextStream(), u"A");
  EXPECT_EQ(Stream("<< /Filter /ASCIIHexDecode >>", "FEFF00410042")->GetDecodedTextStream(), u"AB");
  EXPECT_EQ(Stream("<< >>", "Az")->GetDecodedTextStream(), u"Az");
}

TEST(ASCIIHexDecoder, FramedHexadecimalText) {
  struct Case {
    std::string Data;
    std::string Expected;
  };
  const Case cases[] = {
      {"<48 65 6c 6C 6f>", "Hello"},
      {"<414>", Bytes({0x41, 0x40})},
      {"<4G>", Bytes({0})},
      {"<zz41>", Bytes({0, 0x41})},
      {"<41>42>", "AB"},
      {"<\t4\r\n1\xff-4.2>", "AB"},
      {"<>", ""},
      {"<", ""},
      {">", ""},
      {"", ""},
      {"4142>", ""},
      {"<4142", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHex(DecodeASCIIHex(c.Data)), ToHex(c.Expected)) << c.Data;
    EXPECT_EQ(TPDFStructure::DecodeHex(c.Data), DecodeASCIIHex(c.Data)) << c.Data;
  }
}

TEST(ASCIIHexDecoder, PairsReadLikeParseIntDef) {
  std::string kept;
  for (char c = '0'; c <= '9'; ++c) kept.push_back(c);
  for (char c = 'A'; c <= 'Z'; ++c) kept.push_back(c);
  for (char hi : kept) {
    for (char lo : kept) {
      const std::string pair{hi, lo};
      const char expected = static_cast<char>(ParseIntDef("$" + pair, 0));
      ASSERT_EQ(DecodeASCIIHex("<" + pair + ">"), std::string(1, expected)) << pair;
      std::string lower = pair;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      ASSERT_EQ(DecodeASCIIHex("<" + lower + ">"), std::string(1, expected)) << lower;
    }
  }
}

TEST(RunLengthDecoder, Runs) {
  struct Case {
    const char* Name;
    std::string Data;
    std::string Expected;
  };
  const Case cases[] = {
      {"copy and repeat", Bytes({2, 'a', 'b', 'c', 0xFE, 'z', 0x80}), "abczzz"},
      {"short copy", Bytes({5, 'a', 'b'}), "ab"},
      {"repeat without byte", Bytes({'\x01', 'a', 'b', 0x81}), "ab"},
      {"no end byte", Bytes({0, 'a', 0xFF, 'b'}), "abb"},
      {"longest runs", Bytes({0x81, 'r', 0x7F}) + std::string(128, 'c'), std::string(128, 'r') + std::string(128, 'c')},
      {"after the end", Bytes({0, 'a', 0x80, 0, 'b'}), "a"},
      {"empty", "", ""},
      {"end only", Bytes({0x80}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeRunLength(c.Data), c.Expected) << c.Name;
}

TEST(RunLengthDecoder, OutputStopsAtTheBound) {
  // One literal byte, then runs of 128 that pass the bound: the last run is cut.
  std::string data = Bytes({0, 'y'});
  for (size_t i = 0; i < kMaxRunLengthOutputSize / 128 + 1; ++i) data.append("\x81x", 2);
  data += Bytes({0, 'z'});
  const std::string out = DecodeRunLength(data);
  ASSERT_EQ(out.size(), kMaxRunLengthOutputSize);
  EXPECT_EQ(out[0], 'y');
  EXPECT_TRUE(AllBytesAre(out, 'x', 1));
}

}  // namespace
}  // namespace quorvane
