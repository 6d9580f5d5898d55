#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "document/ZerazoPDFLibraryXRef.h"
#include "tests/PlainStream.h"

namespace quorvane {
namespace {

using Events = std::vector<std::string>;

std::string Num(Int64 Value) { return std::to_string(Value); }

// A classic table entry of 20 bytes.
std::string Entry(Int64 Offset, int Generation, char Type) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%010lld %05d %c\r\n", static_cast<long long>(Offset), Generation,
                Type);
  return Text;
}

// Dictionary text as the object writer lays it out: one entry per line.
std::string Dict(std::initializer_list<std::string> Lines) {
  std::string Text = "<<\n";
  for (const std::string& Line : Lines) Text += Line + "\n";
  return Text + ">>\n";
}

std::string Item(Integer O, Int64 N, Integer G, char T) {
  return "item " + Num(O) + " " + Num(N) + " " + Num(G) + " " + std::string(1, T);
}
std::string Read(Int64 Pos) { return "read " + Num(Pos); }
std::string Trailer(const std::string& Text) { return "trailer " + Text; }

// Big-endian bytes of Value in Width bytes.
std::string Be(uint64_t Value, int Width) {
  std::string Bytes;
  for (int I = Width - 1; I >= 0; --I) Bytes.push_back(static_cast<char>((Value >> (8 * I)) & 0xFF));
  return Bytes;
}

// Records every event call with its arguments.
struct Recorder {
  Events Log;
  void Attach(TPDFXRefReader& Reader) {
    Reader.SetOnXRefItem([this](Integer O, Int64 N, Integer G, char T) { Log.push_back(Item(O, N, G, T)); });
    Reader.SetOnXRefTrailer([this](const AnsiString& Text) { Log.push_back(Trailer(Text)); });
    Reader.SetOnXRefRead([this](Int64 Pos) { Log.push_back(Read(Pos)); });
  }
};

struct Outcome {
  bool Result;
  Events Log;
};

Outcome ReadFrom(const std::string& Image, Int64 Start, const TXRefLimits& Limits = TXRefLimits()) {
  TStringViewStream Stream(Image);
  TPDFXRefReader Reader(Stream, Limits);
  Recorder Rec;
  Rec.Attach(Reader);
  const bool Result = Reader.ReadXRef(Start);
  return {Result, Rec.Log};
}

std::string Repeat(const std::string& Text, int Count) {
  std::string Result;
  for (int I = 0; I < Count; ++I) Result += Text;
  return Result;
}

using testing::TPlainStream;

// ---------------------------------------------------------------------------
// Finding the start

TEST(XRefReader, FindXRefPos) {
  const std::string Body = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n";
  std::string FarEOF = Body + "startxref\n4321\n%%EOF\n" + std::string(5000, ' ');
  // "%%EOF" straddling the first two 1024-byte windows from the end.
  std::string StraddleEOF = Body + "startxref\n99\n%%EOF" + std::string(1021, '.');
  // "startxref" straddling the first two windows before the marker.
  std::string StraddleKey = Body + "startxref\n77" + std::string(1017, '\n') + "%%EOF\n";
  struct Case {
    const char* Name;
    std::string Image;
    Int64 Expected;
  } Cases[] = {
      {"plain", Body + "startxref\n1234\n%%EOF\n", 1234},
      {"the later of two keywords", Body + "startxref\n11\nstartxref\n22\n%%EOF\n", 22},
      {"comment after the number", Body + "startxref\n1234 % note\n%%EOF\n", 1234},
      {"last line of blanks", Body + "startxref\n1234\n   \n%%EOF\n", 0},
      {"CR line ends", Body + "startxref\r1234\r%%EOF\r", 1234},
      {"marker cut after %%E", Body + "startxref\n1234\n%%E", 1234},
      {"marker cut after %%EO", Body + "startxref\n1234\n%%EO", 1234},
      {"last of two markers", Body + "startxref\n5\n%%EOF\nstartxref\n6\n%%EOF\n", 6},
      {"marker far from the end", FarEOF, 4321},
      {"marker across two windows", StraddleEOF, 99},
      {"keyword across two windows", StraddleKey, 77},
      {"no marker", Body + "startxref\n1234\n", 0},
      {"no keyword", Body + "1234\n%%EOF\n", 0},
      {"not a number", Body + "startxref\nabc\n%%EOF\n", 0},
      {"nothing between keyword and marker", Body + "startxref%%EOF", 0},
      {"file shorter than 10 bytes", "%%EOF", 0},
      {"empty file", "", 0},
  };
  for (const Case& C : Cases) {
    TStringViewStream Stream(C.Image);
    TPDFXRefReader Reader(Stream);
    EXPECT_EQ(Reader.FindXRefPos(), C.Expected) << C.Name;
  }
}

// ---------------------------------------------------------------------------
// Classic tables

// A small file with one table; returns its image and fills the positions.
std::string OneTable(Int64& Obj1, Int64& XRef) {
  std::string F = "%PDF-1.4\n";
  Obj1 = static_cast<Int64>(F.size());
  F += "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  XRef = static_cast<Int64>(F.size());
  F += "xref\n0 2\n" + Entry(0, 65535, 'f') + Entry(Obj1, 0, 'n');
  F += "trailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n" + Num(XRef) + "\n%%EOF\n";
  return F;
}

TEST(XRefReader, ClassicTable) {
  Int64 Obj1, X;
  const std::string F = OneTable(Obj1, X);
  TStringViewStream Stream(F);
  TPDFXRefReader Reader(Stream);
  Recorder Rec;
  Rec.Attach(Reader);
  ASSERT_EQ(Reader.FindXRefPos(), X);
  EXPECT_TRUE(Reader.ReadXRef(X));
  EXPECT_EQ(Rec.Log, (Events{Read(X), Item(0, 0, 65535, 'f'), Item(1, Obj1, 0, 'n'),
                             Trailer(Dict({"/Size 2", "/Root 1 0 R"}))}));
  EXPECT_FALSE(Reader.HasXRefStream());
  EXPECT_EQ(Reader.LastStartPos(), -1);
}

TEST(XRefReader, TableShapes) {
  const std::string Head = "%PDF-1.4\n% some comment line\n";
  const Int64 X = static_cast<Int64>(Head.size());
  const std::string Tail = "trailer\n<< /Size 9 >>\n%%EOF\n";
  const Events TrailerEvent = {Trailer(Dict({"/Size 9"}))};
  struct Case {
    const char* Name;
    std::string Table;
    Events Items;
  } Cases[] = {
      {"subsections",
       "xref\n0 1\n" + Entry(0, 65535, 'f') + "3 2\n" + Entry(300, 0, 'n') + Entry(400, 2, 'n'),
       {Item(0, 0, 65535, 'f'), Item(3, 300, 0, 'n'), Item(4, 400, 2, 'n')}},
      {"announced from 1 with the head of the free list",
       "xref\n1 3\n" + Entry(0, 65535, 'f') + Entry(100, 0, 'n') + Entry(200, 0, 'n'),
       {Item(0, 0, 65535, 'f'), Item(1, 100, 0, 'n'), Item(2, 200, 0, 'n')}},
      {"announced from 1 without the free list head",
       "xref\n1 2\n" + Entry(100, 0, 'n') + Entry(200, 0, 'n'),
       {Item(1, 100, 0, 'n'), Item(2, 200, 0, 'n')}},
      {"offset that is no number, hexadecimal generation, type as it stands",
       "xref\n5 2\n00000abc00 0x001 x\r\n0000000077 -0001 n\r\n",
       {Item(5, 0, 1, 'x'), Item(6, 77, -1, 'n')}},
      {"entries of 19 bytes with LF",
       "xref\n0 2\n0000000000 65535 f\n0000000123 00000 n\n",
       {Item(0, 0, 65535, 'f'), Item(1, 123, 0, 'n')}},
      {"header with extra blanks", "xref\n 7   1 \n" + Entry(10, 0, 'n'), {Item(7, 10, 0, 'n')}},
      {"empty table", "xref\n", {}},
      {"count 0 ends the subsections", "xref\n0 0\n", {}},
  };
  for (const Case& C : Cases) {
    const Outcome Got = ReadFrom(Head + C.Table + Tail, X);
    Events Expected = {Read(X)};
    Expected.insert(Expected.end(), C.Items.begin(), C.Items.end());
    Expected.insert(Expected.end(), TrailerEvent.begin(), TrailerEvent.end());
    EXPECT_TRUE(Got.Result) << C.Name;
    EXPECT_EQ(Got.Log, Expected) << C.Name;
  }
}

TEST(XRefReader, FindingTheKeyword) {
  Int64 Obj1, X;
  const std::string F = OneTable(Obj1, X);
  const Events Table = {Item(0, 0, 65535, 'f'), Item(1, Obj1, 0, 'n'),
                        Trailer(Dict({"/Size 2", "/Root 1 0 R"}))};
  auto With = [&Table](Int64 Start) {
    Events E = {Read(Start)};
    E.insert(E.end(), Table.begin(), Table.end());
    return E;
  };

  // A start a few bytes into the keyword, and one up to 10 bytes before it.
  for (Int64 Start : {X, X + 2, X - 9}) {
    const Outcome Got = ReadFrom(F, Start);
    EXPECT_TRUE(Got.Result) << Start;
    EXPECT_EQ(Got.Log, With(Start)) << Start;
  }

  // A start in a run of NUL and LF bytes before the keyword: found by a retry.
  std::string Padded = F.substr(0, static_cast<size_t>(X));
  const Int64 Run = static_cast<Int64>(Padded.size());
  for (int I = 0; I < 150; ++I) Padded += std::string("\0\n", 2);
  Padded += F.substr(static_cast<size_t>(X));
  Outcome Got = ReadFrom(Padded, Run);
  EXPECT_TRUE(Got.Result);
  EXPECT_EQ(Got.Log, With(Run));

  // A run longer than the first retry reads is found by a later one.
  std::string LongRun = F.substr(0, static_cast<size_t>(X)) + std::string(5000, '\0') +
                        F.substr(static_cast<size_t>(X));
  Got = ReadFrom(LongRun, X);
  EXPECT_TRUE(Got.Result);
  EXPECT_EQ(Got.Log, With(X));
}

TEST(XRefReader, SectionsThatFail) {
  const std::string Pad(40, ' ');
  struct Case {
    const char* Name;
    std::string Image;
    Int64 Start;
  } Cases[] = {
      {"only the xref of startxref", Pad + "startxref\n123\n%%EOF" + Pad, 40},
      {"obj before xref", Pad + "1 0 obj xref\n0 1\n" + Entry(0, 65535, 'f') + Pad, 40},
      {"nothing at the start", Pad + Pad + Pad, 40},
      {"start beyond the end", Pad, 5000},
      {"table without trailer", Pad + "xref\n0 1\n" + Entry(0, 65535, 'f') + Pad, 40},
      {"trailer that is no dictionary", Pad + "xref\n0 0\ntrailer\n[ 1 2 ] << >>\n" + Pad, 40},
      {"trailer without closing brackets", Pad + "xref\n0 0\ntrailer\n<< /Size 1\n" + Pad, 40},
      {"stream dictionary of another type",
       Pad + "5 0 obj\n<< /Type /ObjStm /Size 1 >>\nstream\r\n\x01\nendstream" + Pad, 40},
      {"stream dictionary without a numeric /Size",
       Pad + "5 0 obj\n<< /Type /XRef /Size /A >>\nstream\r\n\x01\nendstream" + Pad, 40},
  };
  for (const Case& C : Cases) {
    const Outcome Got = ReadFrom(C.Image, C.Start);
    EXPECT_FALSE(Got.Result) << C.Name;
    if (std::string(C.Name) == "table without trailer")
      EXPECT_EQ(Got.Log, (Events{Read(40), Item(0, 0, 65535, 'f'), Read(-40)})) << C.Name;
    else
      EXPECT_EQ(Got.Log, (Events{Read(C.Start), Read(-C.Start)})) << C.Name;
  }

  // A failure at position 0 sends 0, the value of its start notice.
  const Outcome Zero = ReadFrom(Pad, 0);
  EXPECT_FALSE(Zero.Result);
  EXPECT_EQ(Zero.Log, (Events{Read(0), Read(0)}));
}

// The newer table names the older one with /Prev.
std::string TwoTables(Int64& X1, Int64& X2, const std::string& Prev1) {
  std::string F = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n";
  X1 = static_cast<Int64>(F.size());
  F += "xref\n0 2\n" + Entry(0, 65535, 'f') + Entry(9, 0, 'n');
  F += "trailer\n<< /Size 2" + Prev1 + " >>\n";
  F += "2 0 obj\n<< >>\nendobj\n";
  X2 = static_cast<Int64>(F.size());
  F += "xref\n2 1\n" + Entry(X1 - 21, 0, 'n');
  F += "trailer\n<< /Size 3 /Prev " + Num(X1) + " >>\nstartxref\n" + Num(X2) + "\n%%EOF\n";
  return F;
}

TEST(XRefReader, PrevChain) {
  Int64 X1, X2;
  const std::string F = TwoTables(X1, X2, "");
  TStringViewStream Stream(F);
  TPDFXRefReader Reader(Stream);
  Recorder Rec;
  Rec.Attach(Reader);
  EXPECT_TRUE(Reader.ReadXRef(X2));
  EXPECT_EQ(Rec.Log, (Events{Read(X2), Item(2, X1 - 21, 0, 'n'),
                             Trailer(Dict({"/Size 3", "/Prev " + Num(X1)})), Read(X1),
                             Item(0, 0, 65535, 'f'), Item(1, 9, 0, 'n'), Trailer(Dict({"/Size 2"}))}));
  EXPECT_EQ(Reader.LastStartPos(), X1);

  // A section already read returns at once, without any notice.
  Rec.Log.clear();
  EXPECT_TRUE(Reader.ReadXRef(X1));
  EXPECT_TRUE(Reader.ReadXRef(X2));
  EXPECT_EQ(Rec.Log, Events{});
}

TEST(XRefReader, PrevLoop) {
  Int64 X1 = 0, X2 = 0;
  // The older table points back at the newer one; the first round finds
  // the positions, which a three-digit number keeps.
  TwoTables(X1, X2, " /Prev 000");
  const std::string F = TwoTables(X1, X2, " /Prev " + Num(X2));
  const std::string T1 = Trailer(Dict({"/Size 2", "/Prev " + Num(X2)}));
  const std::string T2 = Trailer(Dict({"/Size 3", "/Prev " + Num(X1)}));
  const Outcome Got = ReadFrom(F, X2);
  EXPECT_FALSE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(X2), Item(2, X1 - 21, 0, 'n'), T2, Read(X1), Item(0, 0, 65535, 'f'),
                             Item(1, 9, 0, 'n'), T1, T1, T1, T1, T1, Read(-X1), T2, T2, T2, T2,
                             Read(-X2)}));
}

TEST(XRefReader, PrevEqualToTheLastFollowed) {
  const std::string Pad(40, ' ');
  struct Case {
    const char* Name;
    std::string Prev;
  } Cases[] = {{"names its own start", "40"}, {"names -1, the initial value", "-1"}};
  for (const Case& C : Cases) {
    const std::string F = Pad + "xref\n0 0\ntrailer\n<< /Prev " + C.Prev + " >>\n" + Pad;
    const std::string T = Trailer(Dict({"/Prev " + C.Prev}));
    const Outcome Got = ReadFrom(F, 40);
    EXPECT_FALSE(Got.Result) << C.Name;
    EXPECT_EQ(Got.Log, (Events{Read(40), T, T, T, T, T, Read(-40)})) << C.Name;
  }
}

TEST(XRefReader, EventHandlerExceptions) {
  Int64 Obj1, X;
  const std::string F = OneTable(Obj1, X);
  TStringViewStream Stream(F);

  // Thrown while an entry is handled: the section fails, no trailer is read.
  TPDFXRefReader Reader(Stream);
  Recorder Rec;
  Rec.Attach(Reader);
  Reader.SetOnXRefItem([&Rec](Integer O, Int64 N, Integer G, char T) {
    Rec.Log.push_back(Item(O, N, G, T));
    if (O == 1) throw std::runtime_error("handler");
  });
  EXPECT_FALSE(Reader.ReadXRef(X));
  EXPECT_EQ(Rec.Log, (Events{Read(X), Item(0, 0, 65535, 'f'), Item(1, Obj1, 0, 'n'), Read(-X)}));

  // Thrown by the trailer handler: passed to the caller.
  TPDFXRefReader Other(Stream);
  Other.SetOnXRefTrailer([](const AnsiString&) { throw std::runtime_error("handler"); });
  EXPECT_THROW(Other.ReadXRef(X), std::runtime_error);
}

TEST(XRefReader, Offset) {
  Int64 Obj1, X;
  const std::string F = OneTable(Obj1, X);
  const std::string Shifted = std::string(7, '#') + F;
  TStringViewStream Stream(Shifted);
  TPDFXRefReader Reader(Stream);
  Recorder Rec;
  Rec.Attach(Reader);
  Reader.SetOffset(7);
  EXPECT_EQ(Reader.Offset(), 7);
  EXPECT_TRUE(Reader.ReadXRef(X));
  EXPECT_EQ(Rec.Log, (Events{Read(X), Item(0, 0, 65535, 'f'), Item(1, Obj1, 0, 'n'),
                             Trailer(Dict({"/Size 2", "/Root 1 0 R"}))}));
}

// ---------------------------------------------------------------------------
// Cross-reference streams

struct StreamFile {
  std::string Image;
  Int64 Start;    // the object header of the stream
  Int64 DataPos;  // its first data byte
};

// Object 5 as a cross-reference stream with the given dictionary entries
// (besides /Type and /Size) and data; /Length is added unless the entries
// hold one.
StreamFile XRefStreamFile(const std::string& Entries, const std::string& Data, int Size = 3,
                          const std::string& Before = "") {
  StreamFile S;
  S.Image = "%PDF-1.5\n1 0 obj\n<< /Type /Catalog >>\nendobj\n" + Before;
  S.Start = static_cast<Int64>(S.Image.size());
  std::string Dictionary = "<< /Type /XRef /Size " + Num(Size) + " " + Entries;
  if (Entries.find("/Length") == std::string::npos) Dictionary += " /Length " + Num(static_cast<Int64>(Data.size()));
  Dictionary += " >>";
  S.Image += "5 0 obj\n" + Dictionary + "\nstream\r\n";
  S.DataPos = static_cast<Int64>(S.Image.size());
  S.Image += Data + "\nendstream\nendobj\nstartxref\n" + Num(S.Start) + "\n%%EOF\n";
  return S;
}

// The text of the dictionary XRefStreamFile writes with /Size 3: /Type and
// /Size, the given lines, then /Length.
std::string StreamDict(const std::vector<std::string>& Lines, size_t Length) {
  std::string Text = "<<\n/Type /XRef\n/Size 3\n";
  for (const std::string& Line : Lines) Text += Line + "\n";
  return Text + "/Length " + Num(static_cast<Int64>(Length)) + "\n>>\n";
}

TEST(XRefReader, CrossReferenceStreams) {
  const std::string Three = Be(0, 1) + Be(0, 2) + Be(255, 1) +   // free
                            Be(1, 1) + Be(9, 2) + Be(0, 1) +     // in use at 9
                            Be(2, 1) + Be(5, 2) + Be(3, 1);      // in object stream 5
  struct Case {
    const char* Name;
    std::string Entries;
    std::string Data;
    Events Items;
    std::vector<std::string> DictLines;  // between /Size and /Length
  } Cases[] = {
      {"without /Index: objects 0 to /Size - 1", "/W [1 2 1]", Three,
       {Item(0, 0, 255, 'f'), Item(1, 9, 0, 'n'), Item(2, 5, 3, 'c')}, {"/W [ 1 2 1 ]"}},
      {"/Index [0 5 7]: objects 0 to 4, the odd item ignored", "/W [1 1 0] /Index [0 5 7]",
       Repeat(Be(1, 1) + Be(20, 1), 7),
       {Item(0, 20, 0, 'n'), Item(1, 20, 0, 'n'), Item(2, 20, 0, 'n'), Item(3, 20, 0, 'n'),
        Item(4, 20, 0, 'n')},
       {"/W [ 1 1 0 ]", "/Index [ 0 5 7 ]"}},
      {"/Index with two subsections", "/W [1 2 1] /Index [2 1 10 2]", Three,
       {Item(2, 0, 255, 'f'), Item(10, 9, 0, 'n'), Item(11, 5, 3, 'c')},
       {"/W [ 1 2 1 ]", "/Index [ 2 1 10 2 ]"}},
      {"/Index item that is no number counts as 0", "/W [1 2 1] /Index [/A 1]", Three,
       {Item(0, 0, 255, 'f')}, {"/W [ 1 2 1 ]", "/Index [ /A 1 ]"}},
      {"/W [0 2 1]: every entry has type 1", "/W [0 2 1]", Be(7, 2) + Be(1, 1) + Be(8, 2) + Be(0, 1),
       {Item(0, 7, 1, 'n'), Item(1, 8, 0, 'n')}, {"/W [ 0 2 1 ]"}},
      {"/W [1 9 1]: field 2 is 0 and reads nothing", "/W [1 9 1]",
       Be(1, 1) + Be(7, 1) + Be(2, 1) + Be(3, 1), {Item(0, 0, 7, 'n'), Item(1, 0, 3, 'c')},
       {"/W [ 1 9 1 ]"}},
      {"negative width reads nothing", "/W [1 -2 1]", Be(0, 1) + Be(4, 1), {Item(0, 0, 4, 'f')},
       {"/W [ 1 -2 1 ]"}},
      {"8-byte offsets and 4-byte generations", "/W [1 8 4]",
       Be(1, 1) + Be(0x100000000ULL, 8) + Be(0x7FFFFFFF, 4) + Be(1, 1) + Be(0xFFFFFFFFFFFFFFFFULL, 8) +
           Be(0xFFFFFFFF, 4),
       {Item(0, 4294967296LL, 2147483647, 'n'), Item(1, -1, -1, 'n')}, {"/W [ 1 8 4 ]"}},
      {"5-byte fields", "/W [1 5 1]", Be(2, 1) + Be(0x0102030405ULL, 5) + Be(6, 1),
       {Item(0, 0x0102030405LL, 6, 'c')}, {"/W [ 1 5 1 ]"}},
      {"an unknown type reads its fields and reports blanks", "/W [1 2 1]",
       Be(7, 1) + Be(300, 2) + Be(4, 1) + Be(1, 1) + Be(9, 2) + Be(0, 1),
       {Item(0, 0, 0, ' '), Item(1, 9, 0, 'n')}, {"/W [ 1 2 1 ]"}},
      {"more widths than three: the rest ignored", "/W [1 1 1 4]", Be(1, 1) + Be(9, 1) + Be(0, 1),
       {Item(0, 9, 0, 'n')}, {"/W [ 1 1 1 4 ]"}},
      {"data shorter than the entries: complete entries stand", "/W [1 2 1]",
       Three.substr(0, 4 + 4 + 3), {Item(0, 0, 255, 'f'), Item(1, 9, 0, 'n')}, {"/W [ 1 2 1 ]"}},
      {"/W with two items: no entries", "/W [1 2]", Three, {}, {"/W [ 1 2 ]"}},
      {"no /W: no entries", "", Three, {}, {}},
  };
  for (const Case& C : Cases) {
    const StreamFile S = XRefStreamFile(C.Entries, C.Data);
    const std::string Expected = StreamDict(C.DictLines, C.Data.size());

    TStringViewStream Stream(S.Image);
    TPDFXRefReader Reader(Stream);
    Recorder Rec;
    Rec.Attach(Reader);
    EXPECT_EQ(Reader.FindXRefPos(), S.Start) << C.Name;
    EXPECT_TRUE(Reader.ReadXRef(S.Start)) << C.Name;
    Events Want = {Read(S.Start)};
    Want.insert(Want.end(), C.Items.begin(), C.Items.end());
    Want.push_back(Trailer(Expected));
    EXPECT_EQ(Rec.Log, Want) << C.Name;
    EXPECT_TRUE(Reader.HasXRefStream()) << C.Name;
  }
}

std::string Deflate(const std::string& Data) {
  uLongf Size = compressBound(static_cast<uLong>(Data.size()));
  std::string Packed(Size, '\0');
  compress2(reinterpret_cast<Bytef*>(Packed.data()), &Size, reinterpret_cast<const Bytef*>(Data.data()),
            static_cast<uLong>(Data.size()), 9);
  Packed.resize(Size);
  return Packed;
}

TEST(XRefReader, CompressedStreams) {
  const std::string Rows = Be(0, 1) + Be(0, 2) + Be(255, 1) + Be(1, 1) + Be(9, 2) + Be(0, 1) +
                           Be(2, 1) + Be(5, 2) + Be(3, 1);
  // The PNG Up predictor on rows of 4 bytes: a filter byte 2, then each byte
  // minus the byte above it.
  std::string Up;
  for (size_t Row = 0; Row < Rows.size(); Row += 4) {
    Up.push_back(2);
    for (size_t I = 0; I < 4; ++I)
      Up.push_back(static_cast<char>(Rows[Row + I] - (Row == 0 ? 0 : Rows[Row - 4 + I])));
  }
  struct Case {
    const char* Name;
    std::string Entries;
    std::string Data;
    std::vector<std::string> DictLines;
  } Cases[] = {
      {"FlateDecode", "/W [1 2 1] /Filter /FlateDecode", Deflate(Rows), {"/W [ 1 2 1 ]", "/Filter /FlateDecode"}},
      {"FlateDecode with the PNG predictor",
       "/W [1 2 1] /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>", Deflate(Up),
       {"/W [ 1 2 1 ]", "/Filter /FlateDecode", "/DecodeParms <<\n/Predictor 12\n/Columns 4\n>>"}},
  };
  for (const Case& C : Cases) {
    const StreamFile S = XRefStreamFile(C.Entries, C.Data);
    const std::string Expected = StreamDict(C.DictLines, C.Data.size());
    const Outcome Got = ReadFrom(S.Image, S.Start);
    EXPECT_TRUE(Got.Result) << C.Name;
    EXPECT_EQ(Got.Log, (Events{Read(S.Start), Item(0, 0, 255, 'f'), Item(1, 9, 0, 'n'), Item(2, 5, 3, 'c'),
                               Trailer(Expected)}))
        << C.Name;
  }
}

TEST(XRefReader, StreamDataThatCannotBeFound) {
  // The section still counts: its trailer event fires, with no entries.
  const std::string Data = Be(1, 1) + Be(9, 2) + Be(0, 1);
  const std::string Head = "5 0 obj\n<< /Type /XRef /Size 1 /W [1 2 1] ";
  struct Case {
    const char* Name;
    std::string Text;
    const char* Length;
  } Cases[] = {
      {"/Length as a reference", Head + "/Length 6 0 R >>\nstream\r\n" + Data + "\nendstream\n",
       "/Length 6 0 R"},
      {"no line end after stream", Head + "/Length 4 >>\nstream  x" + Data + "\nendstream\n",
       "/Length 4"},
      {"no stream keyword", Head + "/Length 4 >>\nendobj\n", "/Length 4"},
      {"/Length 0", Head + "/Length 0 >>\nstream\r\n" + Data + "\nendstream\n", "/Length 0"},
      {"negative /Length", Head + "/Length -4 >>\nstream\r\n" + Data + "\nendstream\n",
       "/Length -4"},
  };
  for (const Case& C : Cases) {
    const Outcome Got = ReadFrom(std::string(20, ' ') + C.Text, 20);
    EXPECT_TRUE(Got.Result) << C.Name;
    EXPECT_EQ(Got.Log, (Events{Read(20), Trailer(Dict({"/Type /XRef", "/Size 1", "/W [ 1 2 1 ]", C.Length}))}))
        << C.Name;
  }
}

TEST(XRefReader, StreamLineEnds) {
  const std::string Data = Be(1, 1) + Be(9, 2) + Be(0, 1);
  const std::string Head = std::string(20, ' ') + "5 0 obj\n<< /Type /XRef /Size 1 /W [1 2 1] /Length 4";
  const std::string Tail = Data + "\nendstream\nendobj\n";
  const std::vector<std::string> Breaks = {"\r\n", "\r", "\n", " \t\f\r\n", std::string("\0\n", 2)};
  for (const std::string& Break : Breaks) {
    const Outcome Got = ReadFrom(Head + " >>\nstream" + Break + Tail, 20);
    EXPECT_TRUE(Got.Result);
    ASSERT_EQ(Got.Log.size(), 3u);
    EXPECT_EQ(Got.Log[1], Item(0, 9, 0, 'n')) << Break;
  }
  // The parser stops at a key that is no name and consumes the first ">>";
  // the second one lies before the keyword and is passed over.
  const Outcome Got = ReadFrom(Head + " /D 1 2 >> >>\nstream\n" + Tail, 20);
  EXPECT_EQ(Got.Log, (Events{Read(20), Item(0, 9, 0, 'n'),
                             Trailer(Dict({"/Type /XRef", "/Size 1", "/W [ 1 2 1 ]", "/Length 4", "/D 1"}))}));
}

TEST(XRefReader, OwnEntry) {
  // Object 5 listed at offset 5 while the file holds no "5" there: the entry
  // is reported at the stream's first data byte. Object 1 at offset 1 is
  // left alone: the rule covers only the stream's own number.
  const std::string Data = Be(1, 1) + Be(1, 2) + Be(0, 1) + Be(1, 1) + Be(5, 2) + Be(0, 1);
  StreamFile S = XRefStreamFile("/W [1 2 1] /Index [1 1 5 1]", Data);
  Outcome Got = ReadFrom(S.Image, S.Start);
  ASSERT_EQ(Got.Log.size(), 4u);
  EXPECT_EQ(Got.Log[1], Item(1, 1, 0, 'n'));
  EXPECT_EQ(Got.Log[2], Item(5, S.DataPos, 0, 'n'));

  // When the file does hold the number at that offset, the entry stands.
  S.Image[5] = '5';
  Got = ReadFrom(S.Image, S.Start);
  ASSERT_EQ(Got.Log.size(), 4u);
  EXPECT_EQ(Got.Log[2], Item(5, 5, 0, 'n'));

  // A stream whose own number is not known (generation other than 0) keeps
  // the entry as it stands.
  std::string Other = XRefStreamFile("/W [1 2 1] /Index [1 1 5 1]", Data).Image;
  const size_t Header = Other.find("5 0 obj");
  Other.replace(Header, 7, "5 1 obj");
  Got = ReadFrom(Other, static_cast<Int64>(Header));
  ASSERT_EQ(Got.Log.size(), 4u);
  EXPECT_EQ(Got.Log[2], Item(5, 5, 0, 'n'));
}

TEST(XRefReader, StreamPrevChainAndLoop) {
  // An old stream at A and a new one at B with /Prev A; with Loop the old one
  // names B in turn. Numbers have ten digits so that positions stay put.
  auto Make = [](bool Loop, Int64& A, Int64& B) {
    char Number[16];
    auto Old = [](const char* Prev) {
      return "4 0 obj\n<< /Type /XRef /Size 1 /W [1 2 1] /Prev " + std::string(Prev) + " /Length 4 >>\nstream\n" +
             Be(1, 1) + Be(100, 2) + Be(0, 1) + "\nendstream\nendobj\n";
    };
    std::string F = "%PDF-1.5\n% padding line\n";
    A = static_cast<Int64>(F.size());
    const Int64 BAt = A + static_cast<Int64>(Old("0000000000").size());
    std::snprintf(Number, sizeof Number, "%010lld", static_cast<long long>(Loop ? BAt : 0));
    F += Old(Number);
    B = static_cast<Int64>(F.size());
    std::snprintf(Number, sizeof Number, "%010lld", static_cast<long long>(A));
    F += "6 0 obj\n<< /Type /XRef /Size 2 /W [1 2 1] /Index [1 1] /Prev " + std::string(Number) +
         " /Length 4 >>\nstream\n" + Be(1, 1) + Be(200, 2) + Be(0, 1) + "\nendstream\nendobj\n";
    EXPECT_EQ(B, BAt);
    return F;
  };
  Int64 A, B;
  std::string F = Make(false, A, B);
  const std::string TB = Trailer(Dict({"/Type /XRef", "/Size 2", "/W [ 1 2 1 ]", "/Index [ 1 1 ]",
                                       "/Prev " + Num(A), "/Length 4"}));
  Outcome Got = ReadFrom(F, B);
  EXPECT_TRUE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(B), Item(1, 200, 0, 'n'), TB, Read(A), Item(0, 100, 0, 'n'),
                             Trailer(Dict({"/Type /XRef", "/Size 1", "/W [ 1 2 1 ]", "/Prev 0", "/Length 4"}))}));

  // The old stream names the new one: every section on the loop fails.
  F = Make(true, A, B);
  Got = ReadFrom(F, B);
  EXPECT_FALSE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(B), Item(1, 200, 0, 'n'), TB, Read(A), Item(0, 100, 0, 'n'),
                             Trailer(Dict({"/Type /XRef", "/Size 1", "/W [ 1 2 1 ]", "/Prev " + Num(B),
                                           "/Length 4"})),
                             Read(-A), Read(-B)}));
}

// ---------------------------------------------------------------------------
// Hybrid files

TEST(XRefReader, HybridFile) {
  std::string F = "%PDF-1.5\n";
  const Int64 O1 = static_cast<Int64>(F.size());
  F += "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const Int64 X1 = static_cast<Int64>(F.size());
  F += "xref\n0 2\n" + Entry(0, 65535, 'f') + Entry(O1, 0, 'n') + "trailer\n<< /Size 2 /Root 1 0 R >>\n";
  const Int64 O2 = static_cast<Int64>(F.size());
  F += "2 0 obj\n<< /Kind /Page >>\nendobj\n";
  const Int64 S = static_cast<Int64>(F.size());
  const std::string Data = Be(1, 1) + Be(O2, 2) + Be(0, 1) + Be(1, 1) + Be(S, 2) + Be(0, 1);
  const std::string StreamDict = "<< /Type /XRef /Size 4 /W [1 2 1] /Index [2 2] /Prev " + Num(X1) +
                                 " /Length 8 >>";
  F += "3 0 obj\n" + StreamDict + "\nstream\n" + Data + "\nendstream\nendobj\n";
  const Int64 X2 = static_cast<Int64>(F.size());
  F += "xref\n0 1\n" + Entry(0, 65535, 'f') + "trailer\n<< /Size 4 /Root 1 0 R /XRefStm " + Num(S) +
       " /Prev " + Num(X1) + " >>\nstartxref\n" + Num(X2) + "\n%%EOF\n";

  const Events Expected = {
      Read(X2), Item(0, 0, 65535, 'f'),
      Trailer(Dict({"/Size 4", "/Root 1 0 R", "/XRefStm " + Num(S), "/Prev " + Num(X1)})), Read(S),
      Item(2, O2, 0, 'n'), Item(3, S, 0, 'n'),
      Trailer(Dict({"/Type /XRef", "/Size 4", "/W [ 1 2 1 ]", "/Index [ 2 2 ]", "/Prev " + Num(X1),
                    "/Length 8"})),
      Read(X1), Item(0, 0, 65535, 'f'), Item(1, O1, 0, 'n'), Trailer(Dict({"/Size 2", "/Root 1 0 R"}))};

  // Streams over memory are read in place, any other stream through reads:
  // the events are the same.
  TStringViewStream View(F);
  TMemoryStream Memory(F);
  TPlainStream Plain(F);
  for (TStream* Stream : {static_cast<TStream*>(&View), static_cast<TStream*>(&Memory),
                          static_cast<TStream*>(&Plain)}) {
    TPDFXRefReader Reader(*Stream);
    Recorder Rec;
    Rec.Attach(Reader);
    ASSERT_EQ(Reader.FindXRefPos(), X2);
    EXPECT_TRUE(Reader.ReadXRef(X2));
    EXPECT_EQ(Rec.Log, Expected);
    EXPECT_TRUE(Reader.HasXRefStream());
    EXPECT_EQ(Reader.LastStartPos(), X1);
  }
}

// ---------------------------------------------------------------------------
// Hostile input

TEST(XRefReader, ChainDepthLimit) {
  // Tables chained by /Prev, the newest last in the file.
  auto Chain = [](int Sections, std::vector<Int64>& Starts) {
    std::string F = "%PDF-1.4\n";
    Starts.clear();
    for (int I = 0; I < Sections; ++I) {
      Starts.push_back(static_cast<Int64>(F.size()));
      F += "xref\n" + Num(I) + " 1\n" + Entry(I, 0, 'n') + "trailer\n<< /Size " + Num(I + 1);
      if (I > 0) F += " /Prev " + Num(Starts[I - 1]);
      F += " >>\n";
    }
    return F;
  };
  std::vector<Int64> X;
  std::string F = Chain(kXRefMaxChainDepth, X);
  Outcome Got = ReadFrom(F, X.back());
  EXPECT_TRUE(Got.Result);
  EXPECT_EQ(Got.Log.size(), static_cast<size_t>(3 * kXRefMaxChainDepth));

  // One section more: the oldest lies too deep and fails, and so does every
  // newer one, each with its own notice.
  F = Chain(kXRefMaxChainDepth + 1, X);
  Got = ReadFrom(F, X.back());
  EXPECT_FALSE(Got.Result);
  Events Failures;
  for (const std::string& E : Got.Log)
    if (E.rfind("read -", 0) == 0) Failures.push_back(E);
  ASSERT_EQ(Failures.size(), static_cast<size_t>(kXRefMaxChainDepth + 1));
  EXPECT_EQ(Failures.front(), Read(-X.front()));
  EXPECT_EQ(Failures.back(), Read(-X.back()));

  // With a small limit the whole sequence is short enough to state.
  F = Chain(3, X);
  TXRefLimits Limits;
  Limits.MaxChainDepth = 2;
  Got = ReadFrom(F, X[2], Limits);
  const std::string T1 = Trailer(Dict({"/Size 2", "/Prev " + Num(X[0])}));
  const std::string T2 = Trailer(Dict({"/Size 3", "/Prev " + Num(X[1])}));
  EXPECT_FALSE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(X[2]), Item(2, 2, 0, 'n'), T2, Read(X[1]), Item(1, 1, 0, 'n'), T1,
                             Read(X[0]), Read(-X[0]), T1, T1, T1, T1, Read(-X[1]), T2, T2, T2, T2,
                             Read(-X[2])}));
}

TEST(XRefReader, EntryLimit) {
  // A table of five entries with room for three.
  const std::string Pad(20, ' ');
  std::string F = Pad + "xref\n0 5\n";
  for (int I = 0; I < 5; ++I) F += Entry(100 + I, 0, 'n');
  F += "trailer\n<< /Size 5 >>\n";
  TXRefLimits Limits;
  Limits.MaxEntries = 3;
  Outcome Got = ReadFrom(F, 20, Limits);
  EXPECT_FALSE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(20), Item(0, 100, 0, 'n'), Item(1, 101, 0, 'n'), Item(2, 102, 0, 'n'),
                             Read(-20)}));

  // Widths that are all 0 read no data: the limit ends a huge /Size.
  const StreamFile S = XRefStreamFile("/W [0 0 0]", "x", 2000000000);
  Limits.MaxEntries = 1000;
  Got = ReadFrom(S.Image, S.Start, Limits);
  EXPECT_FALSE(Got.Result);
  ASSERT_EQ(Got.Log.size(), 1003u);
  EXPECT_EQ(Got.Log[1], Item(0, 0, 0, 'n'));
  EXPECT_EQ(Got.Log[1000], Item(999, 0, 0, 'n'));
  EXPECT_EQ(Got.Log[1001], Trailer(Dict({"/Type /XRef", "/Size 2000000000", "/W [ 0 0 0 ]", "/Length 1"})));
  EXPECT_EQ(Got.Log[1002], Read(-S.Start));
}

TEST(XRefReader, ReadBudget) {
  Int64 Obj1, X;
  const std::string F = OneTable(Obj1, X);
  // No budget: every read gives nothing and the section fails.
  TXRefLimits Limits;
  Limits.ReadBudgetBase = 0;
  Limits.ReadBudgetPerByte = 0;
  const Outcome Got = ReadFrom(F, X, Limits);
  EXPECT_FALSE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(X), Read(-X)}));
}

TEST(XRefReader, DecodedBytesAreChargedToTheBudget) {
  // 100,000 entries of 4 bytes inflate to 400,000 bytes from a few hundred.
  // A stream may decode half of what the budget has left: with 1 MiB the
  // whole table, with 600 KB about 300,000 bytes of it.
  std::string Rows;
  for (int I = 0; I < 100000; ++I) Rows += Be(1, 1) + Be(9, 2) + Be(0, 1);
  const StreamFile S = XRefStreamFile("/W [1 2 1] /Filter /FlateDecode", Deflate(Rows), 100000);
  auto Reported = [&S](Int64 Base) {
    TXRefLimits Limits;
    Limits.ReadBudgetBase = Base;
    Limits.ReadBudgetPerByte = 0;
    TStringViewStream Stream(S.Image);
    TPDFXRefReader Reader(Stream, Limits);
    Int64 Entries = 0;
    Reader.SetOnXRefItem([&Entries](Integer, Int64, Integer, char) { ++Entries; });
    Reader.ReadXRef(S.Start);
    return Entries;
  };
  EXPECT_EQ(Reported(Int64{1} << 20), 100000);
  const Int64 Cut = Reported(600000);
  EXPECT_LT(Cut, 300000 / 4);
  EXPECT_GT(Cut, 290000 / 4);
}

TEST(XRefReader, RereadingTheSameTableIsBounded) {
  // One large table behind a long run of NUL bytes, and a tree of small
  // sections whose /XRefStm and /Prev lead to thousands of distinct starts
  // inside that run: each of them would read the whole large table again.
  const int Big = 20000;
  const int Leaves = 8192;
  std::string F = "%PDF-1.4\n";
  const Int64 RunStart = static_cast<Int64>(F.size());
  F += std::string(Leaves + 16, '\0');
  F += "xref\n0 " + Num(Big) + "\n";
  for (int I = 0; I < Big; ++I) F += Entry(I, 0, 'n');
  F += "trailer\n<< /Size " + Num(Big) + " >>\n";
  // Node k (heap numbering from 1) names 2k and 2k + 1; nodes from Leaves on
  // stand for starts inside the run. Fixed-width numbers fix the positions.
  const char* Layout = "xref\n0 0\ntrailer\n<< /XRefStm %010lld /Prev %010lld >>\n";
  const Int64 NodeSize = 60;
  const Int64 Base = static_cast<Int64>(F.size());
  auto Target = [&](int Node) {
    return Node < Leaves ? Base + NodeSize * (Node - 1) : RunStart + (Node - Leaves);
  };
  char Buffer[128];
  for (int K = 1; K < Leaves; ++K) {
    ASSERT_EQ(std::snprintf(Buffer, sizeof Buffer, Layout, static_cast<long long>(Target(2 * K)),
                            static_cast<long long>(Target(2 * K + 1))),
              NodeSize);
    F += Buffer;
  }

  TStringViewStream Stream(F);
  TPDFXRefReader Reader(Stream);
  Int64 Entries = 0;
  Reader.SetOnXRefItem([&Entries](Integer, Int64, Integer, char) { ++Entries; });
  EXPECT_FALSE(Reader.ReadXRef(Target(1)));
  // Every pass over the large table spends 20 bytes of the budget per entry,
  // so a few hundred passes are made instead of thousands.
  const Int64 Budget = kXRefReadBudgetBase + kXRefReadBudgetPerByte * static_cast<Int64>(F.size());
  EXPECT_LE(Entries, Budget / 20);
  EXPECT_GE(Entries, 2 * Big);
}

TEST(XRefReader, HugeCountsAndWindowsThatNeverComplete) {
  const std::string Pad(20, ' ');
  // A table announcing 2147483647 entries holds two: both reported, then the
  // table runs out and, without a trailer, the section fails.
  Outcome Got = ReadFrom(Pad + "xref\n0 2147483647\n" + Entry(0, 65535, 'f') + Entry(17, 0, 'n'), 20);
  EXPECT_FALSE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(20), Item(0, 0, 65535, 'f'), Item(1, 17, 0, 'n'), Read(-20)}));

  // A first object number near the top of the Integer range wraps.
  Got = ReadFrom(Pad + "xref\n2147483647 2\n" + Entry(1, 0, 'n') + Entry(2, 0, 'n') + "trailer\n<< >>\n", 20);
  EXPECT_TRUE(Got.Result);
  EXPECT_EQ(Got.Log, (Events{Read(20), Item(2147483647, 1, 0, 'n'), Item(-2147483647 - 1, 2, 0, 'n'),
                             Trailer("<<\n>>\n")}));

  // A huge /Size and a huge /Index count with data for two entries.
  const std::string Two = Be(1, 1) + Be(9, 2) + Be(0, 1) + Be(1, 1) + Be(10, 2) + Be(0, 1);
  for (const char* Entries : {"/W [1 2 1]", "/W [1 2 1] /Index [0 2147483647]"}) {
    const StreamFile S = XRefStreamFile(Entries, Two, 2000000000);
    Got = ReadFrom(S.Image, S.Start);
    EXPECT_TRUE(Got.Result) << Entries;
    ASSERT_EQ(Got.Log.size(), 4u) << Entries;
    EXPECT_EQ(Got.Log[1], Item(0, 9, 0, 'n')) << Entries;
    EXPECT_EQ(Got.Log[2], Item(1, 10, 0, 'n')) << Entries;
  }

  // Dictionaries whose window never completes grow to the end of the file.
  const std::string Filler(300000, 'z');
  for (const char* Dictionary : {"<< /Type /XRef /Size 1 /W [1 2 1] >>\n",
                                 "<< /Type /XRef /Size 1 /W [1 2 1] /Index ] [ >>\n"}) {
    const std::string Image = Pad + "5 0 obj\n" + Dictionary + Filler;
    Got = ReadFrom(Image, 20);
    EXPECT_TRUE(Got.Result) << Dictionary;
    ASSERT_EQ(Got.Log.size(), 2u) << Dictionary;
    EXPECT_EQ(Got.Log[0], Read(20));
  }
}

}  // namespace
}  // namespace quorvane
