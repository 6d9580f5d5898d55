/*
 * Checks the PDF object model, in which a TPDFStructure's factory methods create and register
 * objects and each object renders itself through Output. The tests cover number rounding and
 * formatting, escaping in names and strings, and array and dictionary layout under both OldFormat
 * settings. They also cover reference resolution through the structure's lookup handler, changed
 * flags, and array and dictionary editing. Further tests show which objects purge and removal free
 * from the registry, copies within and across structures, a write-then-Decode round trip, and how
 * streams keep Length and Filter in step with their data. ObjectCount and GetObject expose the
 * registry, so tests count objects to see what was freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {
namespace {

// An object whose writer fails after writing a few bytes.
class TFailingObject : public TPDFObject {
public:
  explicit TFailingObject(TPDFStructure* AOwner) : TPDFObject(AOwner) {}
  // Appends text before throwing, so a caller that recovers must also discard that partial output;
  // the dictionary test checks that "partial" never appears.
  void AppendOutput(AnsiString& Dest) const override {
    Dest += "partial";
    throw Exception("cannot write");
  }
};

// Builds << /A 1 /B 2 >> in S; several tests rely on A coming before B.
TPDFDictionary* DictAB(TPDFStructure& S) {
  TPDFDictionary* D = S.NewDictionary();
  D->Add("A", S.NewNumeric(1));
  D->Add("B", S.NewNumeric(2));
  return D;
}

TEST(ObjectModel, AsIntegerRoundsHalvesToEvenAndKeepsLow32Bits) {
  const struct {
    double Value;
    Integer Expected;
  } Cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-0.5, 0},
      {1.4999, 1},
      {-7.6, -8},
      {1e30, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {4294967297.0, 1},
      {2147483648.0, -2147483647 - 1},
      {4294967295.0, -1},
      {9223372036854775808.0, 0},   // 2^63 does not convert
      {-9223372036854775808.0, 0},  // -2^63 converts; its low 32 bits are 0
      {-9223372036854771712.0, 4096},
  };
  TPDFStructure S;
  // AsInteger rounds halves to the even neighbour (2.5 to 2, 3.5 to 4, -0.5 to 0). It gives 0 for
  // NaN, infinities and values such as 1e30 or 2^63 that do not fit a 64-bit integer. Otherwise it
  // keeps the low 32 bits as a signed value: 2^32 + 1 gives 1, 2^31 gives the minimum, and -2^63 +
  // 4096 gives 4096.
  for (const auto& C : Cases) {
    TPDFNumeric* N = S.NewNumeric(C.Value);
    EXPECT_EQ(N->AsInteger(), C.Expected) << C.Value;
  }
}

TEST(ObjectModel, ScalarOutput) {
  // By default numbers print with at most four decimals and no trailing zeros, and -0.00004
  // becomes "0" without a sign. Names escape '#', delimiters and any byte outside '!'..'~' as #XX
  // in upper-case hex. Literal strings escape parentheses and backslash, and use letter escapes
  // for five control characters; other bytes, NUL and 0xFF included, go out raw. Hex strings use
  // upper-case digits.
  TPDFStructure S;
  const struct {
    TPDFObject* Obj;
    AnsiString Expected;
  } Cases[] = {
      {S.NewNull(), "null"},
      {S.NewBoolean(true), "true"},
      {S.NewBoolean(false), "false"},
      {S.NewNumeric(0), "0"},
      {S.NewNumeric(-3), "-3"},
      {S.NewNumeric(1.5), "1.5"},
      {S.NewNumeric(1.0 / 3), "0.3333"},
      {S.NewNumeric(-0.00004), "0"},
      {S.NewNumeric(1234567), "1234567"},
      {S.NewIndirectRef(12, 0), "12 0 R"},
      {S.NewIndirectRef(-3, -1), "-3 -1 R"},
      {S.NewName("Type"), "/Type"},
      {S.NewName(""), "/"},
      {S.NewName("A B#"), "/A#20B#23"},
      {S.NewName("a/b(c)%[d]{e}<f>"), "/a#2Fb#28c#29#25#5Bd#5D#7Be#7D#3Cf#3E"},
      {S.NewName(AnsiString("\x00\x21\x7E\x7F\x80\xFF", 6)), "/#00!~#7F#80#FF"},
      {S.NewString("a(b)\\\n", smLiteral), "(a\\(b\\)\\\\\\n)"},
      {S.NewString("\b\t\n\f\r", smLiteral), "(\\b\\t\\n\\f\\r)"},
      {S.NewString(AnsiString("\x00\x01\x0B\x7F\xFF)(", 7), smLiteral),
       "(" + AnsiString("\x00\x01\x0B\x7F\xFF", 5) + "\\)\\()"},
      {S.NewString("", smLiteral), "()"},
      {S.NewString(AnsiString("\x00\xFF", 2), smHex), "<00FF>"},
      {S.NewString("Az", smHex), "<417A>"},
      {S.NewString("", smHex), "<>"},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Obj->Output(), C.Expected);
}

TEST(ObjectModel, NumbersUseTheOwnersPrecision) {
  TPDFStructure S;
  TPDFNumeric* N = S.NewNumeric(3.14159);
  EXPECT_EQ(N->Output(), "3.1416");
  // The precision is read from the owner each time Output runs, so changing PDFPrecNum changes the
  // text of a number that already exists; 0 rounds 3.14159 to "3".
  S.PDFPrecNum = 2;
  EXPECT_EQ(N->Output(), "3.14");
  S.PDFPrecNum = 0;
  EXPECT_EQ(N->Output(), "3");
}

TEST(ObjectModel, ArrayOutput) {
  TPDFStructure S;
  EXPECT_EQ(S.NewArray()->Output(), "[ ]");
  EXPECT_EQ(S.NewIntArray({1, 2, 3})->Output(), "[ 1 2 3 ]");
  EXPECT_EQ(S.NewArray({S.NewIntArray({1}), S.NewArray()})->Output(), "[ [ 1 ] [ ] ]");
  TPDFArray* WithDict = S.NewArray({S.NewNumeric(1), DictAB(S), S.NewNumeric(2)});
  // A dictionary item ends in its own newline and gets no space after it, so 2 starts the next
  // line.
  EXPECT_EQ(WithDict->Output(), "[ 1 <<\n/A 1\n/B 2\n>>\n2 ]");
  TPDFArray* WithGap = S.NewArray({S.NewNumeric(1)});
  WithGap->Add(nullptr);
  WithGap->Add(S.NewNumeric(2));
  // The null slot contributes no text but still gets its separating space, hence two spaces.
  EXPECT_EQ(WithGap->Output(), "[ 1  2 ]");
}

TEST(ObjectModel, LongArrayBreaksOnceItsLinePassesEightyCharacters) {
  TPDFStructure S;
  TPDFArray* A = S.NewArray();
  AnsiString Expected = "[ ";
  // Each item takes three characters after the two-character "[ ". After 26 items the line is
  // exactly 80 characters, so the break comes after the 27th item, 36, when the line reaches 83.
  for (Integer I = 10; I <= 59; ++I) {
    A->Add(S.NewNumeric(I));
    Expected += std::to_string(I) + " ";
    if (I == 36) Expected += "\n";  // 2 + 27 x 3 = 83 characters
  }
  Expected += "]";
  EXPECT_EQ(A->Output(), Expected);

  // The second line starts its own count: 60 two-digit items give two breaks.
  TPDFArray* B = S.NewArray();
  for (Integer I = 10; I < 70; ++I) B->Add(S.NewNumeric(I));
  const AnsiString Text = B->Output();
  ASSERT_EQ(std::count(Text.begin(), Text.end(), '\n'), 2);
  // The first line is 83 characters. The second line starts its own count at 84 and breaks 81
  // characters later after its own 27 items, leaving 6 items for the third line.
  EXPECT_EQ(Text.find('\n'), 83u);
  EXPECT_EQ(Text.find('\n', 84), 84u + 81u);
}

TEST(ObjectModel, DictionaryOutputInBothLayouts) {
  const struct {
    bool OldFormat;
    int Shape;  // 0 empty, 1 one entry, 2 two entries, 3 nested, 4 missing value
    const char* Expected;
  } Cases[] = {
      {true, 0, "<<\n>>\n"},
      {true, 1, "<<\n/A 1\n>>\n"},
      {true, 2, "<<\n/A 1\n/B 2\n>>\n"},
      {true, 3, "<<\n/D <<\n/X true\n>>\n/E [ /N (s) ]\n>>\n"},
      {true, 4, "<<\n/A \n>>\n"},
      {false, 0, "<< >>\n"},
      {false, 1, "<< /A 1 >>\n"},
      {false, 2, "<<\n/A 1\n/B 2\n>>\n"},
      {false, 3, "<<\n/D << /X true >>\n/E [ /N (s) ]\n>>\n"},
      {false, 4, "<< /A  >>\n"},
  };
  // OldFormat always writes one entry per line. Otherwise an empty or one-entry dictionary stays
  // on one line, two or more entries go one per line, and a nested one-entry dictionary is written
  // inline. A dictionary's text always ends in a newline, which also ends the enclosing entry's
  // line. A null value writes nothing after the key and its space.
  for (const auto& C : Cases) {
    TPDFStructure S;
    S.OldFormat = C.OldFormat;
    TPDFDictionary* D = S.NewDictionary();
    switch (C.Shape) {
      case 1: D->Add("A", S.NewNumeric(1)); break;
      case 2: D->Add("A", S.NewNumeric(1)); D->Add("B", S.NewNumeric(2)); break;
      case 3: {
        TPDFDictionary* Inner = S.NewDictionary();
        Inner->Add("X", S.NewBoolean(true));
        D->Add("D", Inner);
        D->Add("E", S.NewArray({S.NewName("N"), S.NewString("s", smLiteral)}));
        break;
      }
      case 4: D->Add("A", nullptr); break;
      default: break;
    }
    EXPECT_EQ(D->Output(), AnsiString(C.Expected)) << C.OldFormat << " " << C.Shape;
  }
}

TEST(ObjectModel, DictionaryEntryThatCannotBeWrittenBecomesACommentLine) {
  TPDFStructure S;
  TPDFDictionary* D = S.NewDictionary();
  auto* Failing = new TFailingObject(&S);
  // Registers the hand-made object with S, as factory-made ones are.
  S.AddObject(Failing);
  D->Add("A", S.NewNumeric(1));
  D->Add("Bad", Failing);
  D->Add("C", S.NewNumeric(3));
  // The failing entry's line becomes "% bug ", the text it wrote before throwing is dropped, and
  // the entries around it are kept.
  EXPECT_EQ(D->Output(), "<<\n/A 1\n% bug \n/C 3\n>>\n");
  // Other kinds pass the error on.
  TPDFArray* A = S.NewArray({Failing});
  EXPECT_THROW(A->Output(), Exception);
}

TEST(ObjectModel, StreamOutput) {
  TPDFStructure S;
  TPDFStream* St = S.NewStream(AnsiString("a\nb"), false);
  // The data sits between "stream\n" and "\nendstream", and NewStream adds Length 3 for the three
  // bytes. NewStreamWithDict leaves the given empty dictionary without a Length.
  EXPECT_EQ(St->Output(), "<<\n/Length 3\n>>\nstream\na\nb\nendstream");
  TPDFStream* Empty = S.NewStreamWithDict("", S.NewDictionary());
  EXPECT_EQ(Empty->Output(), "<<\n>>\nstream\n\nendstream");
}

TEST(ObjectModel, DictionaryAddPutsAnExistingKeyInPlace) {
  TPDFStructure S;
  TPDFDictionary* D = DictAB(S);
  TPDFNumeric* NewA = S.NewNumeric(7);
  // Adding an existing key replaces its value in place, keeping its position and the entry count.
  D->Add("A", NewA);
  ASSERT_EQ(D->Count(), 2);
  EXPECT_EQ(D->GetEntry(0).Key->Name(), "A");
  EXPECT_EQ(D->GetEntry(0).Value, NewA);
  EXPECT_EQ(D->GetEntry(1).Key->Name(), "B");
  EXPECT_EQ(D->FindIndexByKeyName("B"), 1);
  // Key lookup is case-sensitive.
  EXPECT_EQ(D->FindIndexByKeyName("b"), -1);
  // An out-of-range entry comes back with a null Key and a null Value.
  EXPECT_EQ(D->GetEntry(2).Key, nullptr);
  EXPECT_EQ(D->GetEntry(-1).Value, nullptr);

  // The dictionary itself is refused, but the flag is set.
  D->SetChanged(false);
  D->Add("Self", D);
  EXPECT_EQ(D->Count(), 2);
  EXPECT_TRUE(D->HasChanged());
}

TEST(ObjectModel, ReferencesResolveThroughTheOwnersHandlerOnce) {
  TPDFStructure S;
  TPDFDictionary* D = S.NewDictionary();
  TPDFIndRef* Ref = S.NewIndirectRef(5, 0);
  D->Add("R", Ref);
  D->Add("N", S.NewNumeric(42));

  // No handler: nothing behind a reference.
  EXPECT_EQ(D->FindValueByKeyName("R", true), nullptr);
  // Passing false returns the stored reference itself without resolving it.
  EXPECT_EQ(D->FindValueByKeyName("R", false), Ref);
  EXPECT_EQ(D->FindValueByKeyName("Missing", true), nullptr);
  EXPECT_EQ(D->IntValue("R", -1), -1);

  TPDFNumeric* Target = S.NewNumeric(9);
  TPDFIndRef* Chain = S.NewIndirectRef(6, 0);
  TObject* SeenSender = nullptr;
  // The handler receives the reference as Sender and an Obj that starts null. Whatever it stores
  // in Obj is returned as is, so a reference it hands back is not resolved again, and leaving Obj
  // null yields nullptr.
  S.SetOnIndObjLookup([&](TObject* Sender, Integer ObjNum, Integer GenNum, TPDFObject*& Obj) {
    SeenSender = Sender;
    EXPECT_EQ(Obj, nullptr);
    if (ObjNum == 5 && GenNum == 0) Obj = Target;
    if (ObjNum == 7) Obj = Chain;  // a reference is handed back as it is
  });
  EXPECT_EQ(D->FindValueByKeyName("R", true), Target);
  EXPECT_EQ(SeenSender, Ref);
  // IntValue also resolves through the handler and gives 9.
  EXPECT_EQ(D->IntValue("R", -1), 9);
  EXPECT_EQ(S.NewIndirectRef(7, 0)->Obj(), Chain);
  EXPECT_EQ(S.NewIndirectRef(8, 0)->Obj(), nullptr);
}

TEST(ObjectModel, DictionaryValueReaders) {
  TPDFStructure S;
  TPDFDictionary* D = S.NewDictionary();
  D->Add("Type", S.NewName("Page"));
  D->Add("S", S.NewString("raw\x01", smHex));
  D->Add("A", S.NewIntArray({1, 2}));
  D->Add("N", S.NewNumeric(2.5));
  D->Add("B", S.NewBoolean(true));
  D->Add("R", S.NewIndirectRef(3, 0));
  TPDFDictionary* TypeRef = S.NewDictionary();
  TypeRef->Add("Type", S.NewIndirectRef(3, 0));
  // Every lookup answers with a new Font name, so resolving the reference under R gives "Font".
  S.SetOnIndObjLookup([&](TObject*, Integer, Integer, TPDFObject*& Obj) { Obj = S.NewName("Font"); });

  const struct {
    const char* Key;
    const char* String;
    Integer Int;
  } Cases[] = {
      {"Type", "Page", -1}, {"S", "raw\x01", -1}, {"A", "[ 1 2 ]", -1}, {"N", "", 2},
      {"B", "", -1},        {"R", "Font", -1},    {"Missing", "", -1},
  };
  // StringValue gives a name's text, a string's raw bytes and an array's Output, and it resolves
  // references. It gives "" for numbers, booleans and missing keys. IntValue gives a number's
  // AsInteger, so 2.5 rounds to 2, and gives the default for anything else.
  for (const auto& C : Cases) {
    EXPECT_EQ(D->StringValue(C.Key), C.String) << C.Key;
    EXPECT_EQ(D->IntValue(C.Key, -1), C.Int) << C.Key;
  }
  // DictType reads the name stored under Type.
  EXPECT_EQ(D->DictType(), "Page");
  EXPECT_EQ(TypeRef->DictType(), "");  // a reference under Type is not followed
  EXPECT_EQ(S.NewDictionary()->DictType(), "");
}

TEST(ObjectModel, ChangedFlags) {
  TPDFStructure S;
  // Factory numbers start changed, but references do not, and a fresh boolean stays unchanged even
  // after SetTo. Empty arrays and dictionaries stay unchanged after ReserveItems, RemoveKeys or
  // deleting an absent key.
  const struct {
    const char* What;
    std::function<TPDFObject*()> Make;
    bool Expected;
  } Cases[] = {
      {"fresh boolean set", [&] { auto* B = S.NewBoolean(false); B->SetTo(true); return B; }, false},
      {"numeric set", [&] { auto* N = S.NewNumeric(1); N->SetChanged(false); N->SetTo(2); return N; }, true},
      {"factory numeric", [&] { return S.NewNumeric(1); }, true},
      {"factory reference", [&] { return S.NewIndirectRef(1, 0); }, false},
      {"reference shifted", [&] { auto* R = S.NewIndirectRef(1, 0); R->ShiftIndRef(3); return R; }, false},
      {"reference copied", [&] { auto* R = S.NewIndirectRef(1, 0); R->CopyRef(S.NewIndirectRef(2, 0)); return R; }, true},
      {"reference copied from nil", [&] { auto* R = S.NewIndirectRef(1, 0); R->CopyRef(nullptr); return R; }, false},
      {"owned", [&] { auto* N = S.NewNull(); N->Own(3, 0); return N; }, false},
      {"array reserve", [&] { auto* A = S.NewArray(); A->ReserveItems(4); return A; }, false},
      {"array item changed", [&] { auto* N = S.NewNumeric(1); auto* A = S.NewArray({N}); A->SetChanged(false); return A; }, true},
      {"array items clean", [&] { auto* N = S.NewNumeric(1); N->SetChanged(false); auto* A = S.NewArray({N}); A->SetChanged(false); return A; }, false},
      {"array with gap", [&] { auto* A = S.NewArray(); A->Add(nullptr); A->SetChanged(false); return A; }, false},
      {"dict remove keys", [&] { auto* D = S.NewDictionary(); D->RemoveKeys(); return D; }, false},
      {"dict delete absent", [&] { auto* D = S.NewDictionary(); D->DeleteEntryByKeyName("X"); return D; }, false},
      {"dict delete present", [&] { auto* D = DictAB(S); D->SetChanged(false); for (auto& E : D->Entries) E.Value->SetChanged(false); D->DeleteEntryByKeyName("A"); return D; }, true},
      {"dict changed key only", [&] { auto* D = DictAB(S); D->SetChanged(false); for (auto& E : D->Entries) E.Value->SetChanged(false); D->Entries[0].Key->SetChanged(true); return D; }, false},
      {"dict changed value", [&] { auto* D = DictAB(S); D->SetChanged(false); return D; }, true},
      {"dict add dict nothing new", [&] { auto* E = S.NewDictionary(); E->AddDict(E); E->AddDict(S.NewDictionary()); return E; }, false},
      {"dict shifted", [&] { auto* D = S.NewDictionary(); D->ShiftIndRef(1); return D; }, true},
      {"empty array shifted", [&] { auto* A = S.NewArray(); A->ShiftIndRef(1); return A; }, false},
      {"stream own flag only", [&] { auto* St = S.NewStream(AnsiString("x"), false); St->SetChanged(false); return St; }, false},
  };
  // Arrays and dictionaries also report a changed value they hold, but a changed key alone does
  // not count, and a stream reports only its own flag. ShiftIndRef marks a dictionary but not a
  // reference or an empty array. CopyRef marks a reference only when it is given one to copy.
  for (const auto& C : Cases) EXPECT_EQ(C.Make()->HasChanged(), C.Expected) << C.What;
}

TEST(ObjectModel, RenameKeyChangesASharedKeyEverywhere) {
  TPDFStructure S;
  TPDFDictionary* D1 = S.NewDictionary();
  TPDFDictionary* D2 = S.NewDictionary();
  D1->Add("Type", S.NewName("X"));
  D2->Add("Type", S.NewName("Y"));
  // Both dictionaries use the same key object for "Type", so renaming it through D1 renames it in
  // D2 as well.
  ASSERT_EQ(D1->GetEntry(0).Key, D2->GetEntry(0).Key);
  D1->RenameKey("Type", "Kind");
  EXPECT_EQ(D1->FindIndexByKeyName("Kind"), 0);
  EXPECT_EQ(D2->FindIndexByKeyName("Kind"), 0);
  EXPECT_EQ(D2->FindIndexByKeyName("Type"), -1);
  // Renaming through the key's own text works as well.
  D1->RenameKey(D1->GetEntry(0).Key->Name(), "Sort");
  EXPECT_EQ(D2->GetEntry(0).Key->Name(), "Sort");
}

TEST(ObjectModel, ArrayEditing) {
  TPDFStructure S;
  TPDFNumeric* N[6];
  for (int I = 0; I < 6; ++I) N[I] = S.NewNumeric(I);
  auto Text = [](const TPDFArray* A) { return A->Output(); };

  TPDFArray* A = S.NewArray();
  // ReserveItems grows Items with spare null slots at the end. Count covers only the filled slots,
  // and Reserved counts the spares left after adds use them up.
  A->ReserveItems(3);
  EXPECT_EQ(A->Items.size(), 3u);
  EXPECT_EQ(A->Count(), 0);
  A->Add(N[0]);
  A->Add(N[1]);
  EXPECT_EQ(A->Items.size(), 3u);
  EXPECT_EQ(A->Reserved, 1);
  A->ReserveItems(1);  // enough spare slots already
  EXPECT_EQ(A->Items.size(), 3u);
  A->Insert(0, N[2]);  // takes the last spare slot
  EXPECT_EQ(A->Items.size(), 3u);
  A->Insert(3, N[3]);  // at the end: grows
  A->Insert(5, N[4]);  // beyond Count: nothing
  // A negative index is ignored as well.
  A->Insert(-1, N[4]);
  EXPECT_EQ(Text(A), "[ 2 0 1 3 ]");
  EXPECT_EQ(A->GetItem(4), nullptr);
  EXPECT_EQ(A->GetItem(-1), nullptr);
  EXPECT_EQ(A->GetItem(3), N[3]);

  // Move takes the item out and reinserts it at the target index, so moving 2 from 0 to 3 gives 0
  // 1 3 2. A target equal to Count is ignored.
  A->Move(0, 3);
  EXPECT_EQ(Text(A), "[ 0 1 3 2 ]");
  A->Move(3, 1);
  EXPECT_EQ(Text(A), "[ 0 2 1 3 ]");
  A->Move(0, 4);
  EXPECT_EQ(Text(A), "[ 0 2 1 3 ]");

  // Deleting leaves a spare null slot at the end rather than shrinking Items. Index 3, now equal
  // to Count, is ignored.
  A->Delete(1);
  EXPECT_EQ(Text(A), "[ 0 1 3 ]");
  EXPECT_EQ(A->Reserved, 1);
  EXPECT_EQ(A->Items.back(), nullptr);
  A->Delete(3);
  EXPECT_EQ(A->Count(), 3);

  A->ReplaceNoKill(0, N[5]);
  A->Replace(2, N[4]);
  // Index 3 equals Count, so this Replace does nothing.
  A->Replace(3, N[4]);
  EXPECT_EQ(Text(A), "[ 5 1 4 ]");

  // By output: the first item with the same text, not the identical object.
  TPDFNumeric* Another4 = S.NewNumeric(4);
  A->Add(Another4);
  A->DeleteObj(Another4, true);
  EXPECT_EQ(A->Count(), 3);
  EXPECT_EQ(A->GetItem(2), Another4);
  // With false only the identical object matches, so a fresh numeric 1 removes nothing while N[1]
  // is removed.
  A->DeleteObj(S.NewNumeric(1), false);
  EXPECT_EQ(Text(A), "[ 5 1 4 ]");
  A->DeleteObj(N[1], false);
  EXPECT_EQ(Text(A), "[ 5 4 ]");
  // A null object removes nothing.
  A->DeleteObj(nullptr, true);
  EXPECT_EQ(A->Count(), 2);

  // HasMatchingChild compares the whole output text, so "4 " does not match "4".
  EXPECT_TRUE(A->HasMatchingChild("4"));
  EXPECT_FALSE(A->HasMatchingChild("4 "));
  EXPECT_EQ(A->ItemIndexMatch(S.NewNumeric(4)), 1);
  EXPECT_EQ(A->ItemIndexMatch(S.NewNumeric(9)), -1);
  EXPECT_TRUE(A->AllItemsNumeric());
  // An empty array counts as all-numeric.
  EXPECT_TRUE(S.NewArray()->AllItemsNumeric());
  A->Add(S.NewNull());
  EXPECT_FALSE(A->AllItemsNumeric());
  // HasChild compares by identity, and N[1] was removed earlier.
  EXPECT_TRUE(A->HasChild(N[5]));
  EXPECT_FALSE(A->HasChild(N[1]));

  const Integer Before = S.ObjectCount();
  // Clear drops the spare slots too.
  A->Clear();
  EXPECT_EQ(A->Count(), 0);
  EXPECT_EQ(A->Reserved, 0);
  EXPECT_TRUE(A->Items.empty());
  EXPECT_EQ(S.ObjectCount(), Before);  // the items were held while asked for
}

TEST(ObjectModel, DictionaryRemovalKeepsHeldObjectsRegistered) {
  TPDFStructure S;
  TPDFDictionary* D = S.NewDictionary();
  TPDFArray* Kids = S.NewIntArray({1, 2});
  D->Add("Kids", Kids);
  D->Add("Own", S.NewNumeric(3));
  D->Add("Type", S.NewName("Pages"));
  const Integer Count = S.ObjectCount();

  // PurgeKey removes the entry but frees none of its objects from the structure, and an absent key
  // is ignored.
  D->PurgeKey("Missing");
  D->PurgeKey("Kids");
  D->PurgeKey("Type");
  EXPECT_EQ(D->Count(), 1);
  EXPECT_EQ(D->GetEntry(0).Key->Name(), "Own");
  EXPECT_EQ(S.ObjectCount(), Count);
  // Nothing holds the array any more: it can go now, its items stay.
  S.RemoveObject(Kids);
  EXPECT_EQ(S.ObjectCount(), Count - 1);

  // Clearing the dictionary also leaves the registry count unchanged.
  D->Clear();
  EXPECT_EQ(D->Count(), 0);
  EXPECT_EQ(S.ObjectCount(), Count - 1);
}

TEST(ObjectModel, PurgeFreesOnlyWhatNothingHolds) {
  TPDFStructure S;
  TPDFDictionary* D = S.NewDictionary();   // 0
  TPDFArray* A = S.NewIntArray({1});       // numeric 1, array 2
  D->Add("A", A);                          // key 3
  EXPECT_EQ(S.ObjectCount(), 4);
  D->Purge();
  // The dictionary goes; its key, the array and the array's item were held.
  EXPECT_EQ(S.ObjectCount(), 3);
  // Removing index 0 shifts the rest down, so the number made second is now first and the array is
  // second.
  EXPECT_EQ(S.GetObject(0)->SpyType, TPDFObject::kSpyNumeric);
  EXPECT_EQ(S.GetObject(1), A);
  // With the dictionary gone nothing holds the array, so its purge frees it while its number
  // stays.
  A->Purge();
  EXPECT_EQ(S.ObjectCount(), 2);
}

TEST(ObjectModel, SameOwnerAssignAndAddDict) {
  TPDFStructure S;
  TPDFDictionary* Src = DictAB(S);
  TPDFDictionary* D = S.NewDictionary();
  TPDFNumeric* Own = S.NewNumeric(9);
  D->Add("B", Own);
  D->Add("C", S.NewNumeric(3));
  D->SetChanged(false);

  TPDFDictionary* Copy = S.NewDictionary();
  // Within one structure, Assign shares the source's key and value objects instead of making new
  // ones.
  Copy->Assign(Src);
  ASSERT_EQ(Copy->Count(), 2);
  EXPECT_EQ(Copy->GetEntry(0).Key, Src->GetEntry(0).Key);
  EXPECT_EQ(Copy->GetEntry(1).Value, Src->GetEntry(1).Value);

  // AddDict appends only keys that D lacks: B keeps its own value 9, and A is appended after C.
  D->AddDict(Src);
  EXPECT_EQ(D->Output(), "<<\n/B 9\n/C 3\n/A 1\n>>\n");
  EXPECT_EQ(D->FindValueByKeyName("B", false), Own);
  EXPECT_TRUE(D->HasChanged());

  TPDFDictionary* Empty = S.NewDictionary();
  Empty->Assign(nullptr);
  // Assigning from null still marks the dictionary changed.
  EXPECT_TRUE(Empty->HasChanged());
}

TEST(ObjectModel, CopiesAcrossStructuresGoThroughTheText) {
  TPDFStructure From;
  TPDFDictionary* Src = DictAB(From);
  Src->Add("S", From.NewString("a)b", smLiteral));

  TPDFStructure To;
  TPDFDictionary* D = To.NewDictionary();
  D->Add("B", To.NewNumeric(9));
  // Src belongs to another structure, so its entries are rebuilt as objects owned by To; the
  // existing B is kept, and A and S are appended.
  D->AddDict(Src);
  EXPECT_EQ(D->Output(), "<<\n/B 9\n/A 1\n/S (a\\)b)\n>>\n");
  EXPECT_EQ(D->GetEntry(1).Key->Owner(), &To);

  TPDFDictionary* Copy = To.NewDictionary();
  // Assign across structures gives the same text, with values owned by To, as the check on S
  // shows.
  Copy->Assign(Src);
  EXPECT_EQ(Copy->Output(), Src->Output());
  EXPECT_EQ(Copy->GetEntry(2).Value->Owner(), &To);
}

TEST(ObjectModel, WrittenTextParsesBackToTheSameText) {
  for (bool OldFormat : {true, false}) {
    TPDFStructure S;
    S.OldFormat = OldFormat;
    TPDFDictionary* D = S.NewDictionary();
    D->Add("Type", S.NewName("A B#/()"));
    // The string is twelve bytes long and ends in a NUL, which the explicit length keeps.
    D->Add("Lit", S.NewString(AnsiString("(x)\\\r\n\t\b\f\x01\xFF\0", 12), smLiteral));
    D->Add("Hex", S.NewString(AnsiString("\0\xAB", 2), smHex));
    D->Add("Num", S.NewNumeric(-12.3456));
    D->Add("Ref", S.NewIndirectRef(12, 3));
    D->Add("Null", S.NewNull());
    D->Add("Bool", S.NewBoolean(false));
    TPDFArray* Long = S.NewArray();
    // Forty references, each at least six characters with its space, push the array past the line
    // limit, so the wrapped layout must parse back too.
    for (int I = 0; I < 40; ++I) Long->Add(S.NewIndirectRef(I, 0));
    TPDFDictionary* Inner = S.NewDictionary();
    Inner->Add("K", S.NewArray({S.NewDictionary(), S.NewArray()}));
    Long->Add(Inner);
    D->Add("Long", Long);
    const AnsiString Text = D->Output();
    TPDFStructure T;
    T.OldFormat = OldFormat;
    TPDFObject* Back = T.Decode(Text);
    ASSERT_EQ(Back->SpyType, TPDFObject::kSpyDictionary);
    EXPECT_EQ(Back->Output(), Text);
    // An object produced by Decode starts unchanged.
    EXPECT_FALSE(Back->HasChanged());
  }
}

TEST(ObjectModel, StreamLengthFilterAndDictionary) {
  TPDFStructure S;
  TPDFStream* St = S.NewStream(AnsiString("hello"), false);
  TPDFObject* Length = St->Dictionary()->FindValueByKeyName("Length", false);
  ASSERT_NE(Length, nullptr);
  St->SetStream("hi");
  // An existing number is set in place.
  EXPECT_EQ(St->Dictionary()->FindValueByKeyName("Length", false), Length);
  EXPECT_EQ(St->Dictionary()->Output(), "<<\n/Length 2\n>>\n");

  // A reference under Length is replaced by a number.
  St->Dictionary()->Add("Length", S.NewIndirectRef(4, 0));
  St->Dictionary()->Add("DecodeParms", S.NewDictionary());
  // Deflating stores compressed bytes, sets Length to their count and appends Filter /FlateDecode
  // after the existing entries.
  St->SetTo("abcabcabcabc", true);
  const AnsiString Stored = St->Stream();
  EXPECT_EQ(InflateString(Stored), "abcabcabcabc");
  EXPECT_EQ(St->Dictionary()->Output(),
            "<<\n/Length " + std::to_string(Stored.size()) + "\n/DecodeParms <<\n>>\n/Filter /FlateDecode\n>>\n");
  // Storing without deflation removes Filter but leaves DecodeParms.
  St->SetTo("plain", false);
  EXPECT_EQ(St->Dictionary()->Output(), "<<\n/Length 5\n/DecodeParms <<\n>>\n>>\n");

  TPDFDictionary* Given = S.NewDictionary();
  TPDFStream* Full = S.NewStreamWithDict("raw", Given);
  EXPECT_EQ(Full->Dictionary(), Given);
  // NewStreamWithDict adds no Length to the given dictionary, and the new stream starts unchanged.
  EXPECT_EQ(Given->Count(), 0);
  EXPECT_EQ(Full->Stream(), "raw");
  EXPECT_FALSE(Full->HasChanged());

  TObject* Link = S.NewNull();
  Full->SetLinkedObject(Link);
  EXPECT_EQ(Full->LinkedObject(), Link);
}

TEST(ObjectModel, StreamReadFromStream) {
  const struct {
    const char* Data;
    bool Deflate;
    bool WithFilter;
    const char* Dict;  // nullptr: check by inflating
  } Cases[] = {
      {"abc", false, true, "<<\n/Length 3\n>>\n"},
      {"abc", true, false, nullptr},
      {"", true, true, "<<\n/Filter /X\n/Length 0\n>>\n"},
  };
  // Each case starts with no Length. Without deflation an existing Filter is removed and Length is
  // appended. Deflating "abc" stores bytes that inflate back and sets Filter to FlateDecode. In
  // the empty deflate case the /X filter stays, and Length 0 follows it.
  for (const auto& C : Cases) {
    TPDFStructure S;
    TPDFStream* St = S.NewStream(AnsiString(), false);
    if (C.WithFilter) St->Dictionary()->Add("Filter", S.NewName("X"));
    St->Dictionary()->DeleteEntryByKeyName("Length");
    St->SetChanged(false);
    TMemoryStream M{AnsiString(C.Data)};
    // The position is left at the end, yet the whole content ends up in the stream.
    M.SetPosition(M.Size());
    St->ReadFromStream(M, C.Deflate);
    EXPECT_TRUE(St->HasChanged());
    if (C.Dict != nullptr) {
      EXPECT_EQ(St->Dictionary()->Output(), C.Dict);
      EXPECT_EQ(St->Stream(), C.Data);
    } else {
      EXPECT_EQ(InflateString(St->Stream()), C.Data);
      EXPECT_EQ(St->Dictionary()->StringValue("Filter"), "FlateDecode");
      EXPECT_EQ(St->Dictionary()->IntValue("Length", -1), static_cast<Integer>(St->Stream().size()));
    }
  }
}

TEST(ObjectModel, StreamSetDictAndPurge) {
  TPDFStructure S;
  TPDFStream* St = S.NewStream(AnsiString("x"), false);  // dict 0, number 1, key 2, stream 3
  ASSERT_EQ(S.ObjectCount(), 4);
  TPDFDictionary* Old = St->Dictionary();
  St->SetDict(Old);  // the same dictionary stays
  EXPECT_EQ(St->Dictionary(), Old);
  EXPECT_EQ(S.ObjectCount(), 4);

  TPDFDictionary* New = S.NewDictionary();
  St->SetDict(New);  // the old dictionary is held by nothing: freed
  EXPECT_EQ(St->Dictionary(), New);
  // One dictionary was added and one freed, so the count stays 4. The old dictionary's number and
  // key stay registered, with the number now at index 0.
  EXPECT_EQ(S.ObjectCount(), 4);
  EXPECT_EQ(S.GetObject(0)->SpyType, TPDFObject::kSpyNumeric);

  // A stream held by an array survives its purge; its dictionary does not.
  TPDFArray* Holder = S.NewArray({St});
  St->Purge();
  // Purge freed the dictionary and cleared the stream's pointer to it.
  EXPECT_EQ(St->Dictionary(), nullptr);
  EXPECT_TRUE(Holder->HasChild(St));
  EXPECT_FALSE(St->HasChild(New));
  // With no dictionary, Output writes an empty one.
  EXPECT_EQ(St->Output(), "<<\n>>\nstream\nx\nendstream");
  St->SetStream("yz");
  St->SetTo("w", true);
  St->ShiftIndRef(1);
  // Edits on a stream without a dictionary still store the data, so SetTo with deflation leaves
  // the compressed "w".
  EXPECT_EQ(St->Stream(), DeflateString("w"));
}

TEST(ObjectModel, StreamDictionaryFreedDirectlyLeavesNoDanglingPointer) {
  TPDFStructure S;
  TPDFStream* St = S.NewStreamWithDict("d", S.NewDictionary());
  // Freeing the dictionary through the structure also clears the stream's pointer, leaving the
  // stream as the only registered object.
  S.RemoveObject(St->Dictionary());
  EXPECT_EQ(St->Dictionary(), nullptr);
  EXPECT_EQ(S.ObjectCount(), 1);
}

TEST(ObjectModel, ShiftIndRefReachesNestedReferences) {
  TPDFStructure S;
  TPDFDictionary* D = S.NewDictionary();
  TPDFIndRef* InArray = S.NewIndirectRef(1, 0);
  TPDFIndRef* InDict = S.NewIndirectRef(2, 0);
  D->Add("Kids", S.NewArray({InArray}));
  D->Add("Parent", InDict);
  TPDFStream* St = S.NewStreamWithDict("", D);
  // The offset reaches references inside the stream's dictionary and inside arrays within it, so 1
  // becomes 11 and 2 becomes 12.
  St->ShiftIndRef(10);
  EXPECT_EQ(InArray->Output(), "11 0 R");
  EXPECT_EQ(InDict->Output(), "12 0 R");
  // Shifting leaves a reference's own changed flag alone, while the stream reports changed.
  EXPECT_FALSE(InDict->HasChanged());
  EXPECT_TRUE(St->HasChanged());
}

}  // namespace
}  // namespace quorvane
