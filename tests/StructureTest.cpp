/*
 * Tests for the object registry TPDFStructure. Factories register each new object after any
 * objects it makes for itself, and the Objects vector grows to keep spare slots, which hold
 * nullptr. Common names are shared through a name lookup that follows registration order, removal
 * and renames. RemoveObject refuses objects that are still held and frees the rest. Clear and the
 * destructor free everything, and ShiftIndRef and ReplaceIndRef renumber every registered
 * reference.
 */
#include <gtest/gtest.h>

#include "objects/ExtraLists.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {
namespace {

// Counts how many of its kind are alive, so that freeing can be observed.
class TCountedObject : public TPDFObject {
public:
  // Increments the caller's counter on construction and decrements it in the destructor, so Alive
  // equals the number of these objects not yet deleted; the counter must outlive every instance.
  explicit TCountedObject(TPDFStructure* AOwner, int& Alive) : TPDFObject(AOwner), FAlive(Alive) {
    ++FAlive;
  }
  ~TCountedObject() override { --FAlive; }
  void AppendOutput(AnsiString& Dest) const override { Dest += "counted"; }

private:
  int& FAlive;
};

TEST(Structure, NewStructureState) {
  TPDFStructure S;
  EXPECT_EQ(S.ObjectCount(), 0);
  EXPECT_EQ(S.GetObjectCount(), 0);
  EXPECT_TRUE(S.Objects.empty());
  EXPECT_EQ(S.Reserved, 0);
  EXPECT_EQ(S.PDFPrecision, "0.0000");
  EXPECT_EQ(S.PDFPrecNum, 4);
  EXPECT_TRUE(S.OldFormat);
  EXPECT_FALSE(S.OnIndObjLookup());
  EXPECT_FALSE(S.OnNewIndObj());
  EXPECT_EQ(S.GetObject(0), nullptr);
}

// Spare slots are Objects.size() minus ObjectCount(), kept in Reserved. A registration that finds
// fewer than 100 spare grows the vector to the current count plus 1000 and then takes one slot.
// For example, 901 registrations leave 99 spare, so the 902nd grows to 901 + 1000 = 1901 slots and
// leaves 999 spare.
TEST(Structure, RegistryGrowsToRestoreAThousandSpareSlots) {
  const struct {
    int Registrations;
    size_t Slots;
    Integer Reserved;
  } Cases[] = {
      {1, 1000, 999},   {900, 1000, 100}, {901, 1000, 99},   {902, 1901, 999},
      {1802, 1901, 99}, {1803, 2802, 999},
  };
  for (const auto& C : Cases) {
    TPDFStructure S;
    for (int I = 0; I < C.Registrations; ++I) S.NewNull();
    EXPECT_EQ(S.Objects.size(), C.Slots) << C.Registrations;
    EXPECT_EQ(S.Reserved, C.Reserved) << C.Registrations;
    EXPECT_EQ(S.ObjectCount(), C.Registrations);
    // Slots past the registered objects stay nullptr.
    EXPECT_EQ(S.Objects[C.Slots - 1], nullptr);
  }
  TPDFStructure S;
  // ReserveObjects only ever grows the vector, so the later call with 20 leaves 50 slots.
  S.ReserveObjects(50);
  EXPECT_EQ(S.Objects.size(), 50u);
  S.ReserveObjects(20);
  EXPECT_EQ(S.Objects.size(), 50u);
  S.NewNull();  // 50 spare slots are too few
  EXPECT_EQ(S.Objects.size(), 1000u);
}

// Every factory registers what it builds, and container factories register their items before the
// container.
TEST(Structure, FactoriesFillAndRegisterLast) {
  TPDFStructure S;
  TPDFArray* Ints = S.NewIntArray({1, -2});
  // The two numerics take slots 0 and 1, so the array is the third object.
  ASSERT_EQ(S.ObjectCount(), 3);
  EXPECT_EQ(S.GetObject(2), Ints);
  EXPECT_EQ(S.GetObject(0), Ints->GetItem(0));
  EXPECT_EQ(Ints->Output(), "[ 1 -2 ]");
  EXPECT_EQ(S.NewDoubleArray({0.5, 2.25})->Output(), "[ 0.5 2.25 ]");

  TPDFNull* N = S.NewNull();
  // A nullptr item is still counted, so the array holds three entries.
  TPDFArray* Objs = S.NewArray({N, nullptr, Ints});
  EXPECT_EQ(Objs->Count(), 3);
  EXPECT_EQ(Objs->GetItem(2), Ints);

  // These checks pin the changed flag that each factory leaves, which differs from kind to kind.
  EXPECT_FALSE(S.NewBoolean(true)->HasChanged());
  EXPECT_TRUE(S.NewNumeric(1)->HasChanged());
  EXPECT_TRUE(S.NewName("X")->HasChanged());
  // NewName never marks its name common, even when another name with the same text exists.
  EXPECT_FALSE(S.NewName("X")->Common());
  EXPECT_FALSE(S.NewIndirectRef(1, 2)->HasChanged());
  EXPECT_FALSE(S.NewDictionary()->HasChanged());
  TPDFString* Hex = S.NewString("ab", smHex);
  EXPECT_EQ(Hex->StringMode, smHex);
  EXPECT_TRUE(Hex->HasChanged());
  TPDFString* Text = S.NewTextString(u"Hi\u20AC");
  // Characters that fit PDFDocEncoding are stored as single bytes; the euro sign becomes 0xA0.
  EXPECT_EQ(Text->AsString(), "Hi\xA0");
  EXPECT_EQ(Text->AsTextString(), u"Hi\u20AC");
  Text->StringMode = smHex;
  // U+0416 has no single-byte code, so the text is stored as UTF-16BE after the FE FF mark, and
  // the mode reverts to literal.
  Text->SetToTextString(u"\u0416");
  EXPECT_EQ(Text->AsString(), "\xFE\xFF\x04\x16");
  EXPECT_EQ(Text->StringMode, smLiteral);
  Text->SetTo("raw");
  EXPECT_EQ(Text->AsString(), "raw");

  // A stream: its dictionary first, then what SetTo adds, the stream last.
  const Integer Before = S.ObjectCount();
  // The stream's dictionary is registered first, then any objects that SetTo adds such as the
  // Filter name, and the stream itself last. With compression on, the stored bytes are deflated.
  TPDFStream* St = S.NewStream(AnsiString("data"), true);
  EXPECT_EQ(S.GetObject(S.ObjectCount() - 1), St);
  EXPECT_EQ(S.GetObject(Before), St->Dictionary());
  EXPECT_EQ(InflateString(St->Stream()), "data");
  EXPECT_EQ(St->Dictionary()->StringValue("Filter"), "FlateDecode");

  // Raw bytes are kept with embedded zeros, and Length counts all three of them.
  TPDFStream* FromBytes = S.NewStream(TQPLByteArray{'a', 0, 'b'}, false);
  EXPECT_EQ(FromBytes->Stream(), AnsiString("a\0b", 3));
  EXPECT_EQ(FromBytes->Dictionary()->IntValue("Length", -1), 3);
  // The bullet character maps to PDFDocEncoding byte 0x80.
  TPDFStream* TextStream = S.NewTextStream(u"\u2022", false);
  EXPECT_EQ(TextStream->Stream(), "\x80");
}

// A text in the common list yields one shared object. Any other text gets a fresh object on each
// call, but that object is still flagged common.
TEST(Structure, CommonNamesAreSharedAndOtherKeysAreNot) {
  TPDFStructure S;
  TPDFName* Type1 = S.NewCommonName("Type");
  TPDFName* Type2 = S.NewCommonName("Type");
  EXPECT_EQ(Type1, Type2);
  EXPECT_TRUE(Type1->Common());

  TPDFName* Foo1 = S.NewCommonName("Foo");
  TPDFName* Foo2 = S.NewCommonName("Foo");
  EXPECT_NE(Foo1, Foo2);
  EXPECT_TRUE(Foo1->Common());
  EXPECT_TRUE(Foo2->Common());

  // Any registered name with a common text is taken, the first one first, and
  // is shared from then on.
  TPDFStructure T;
  // Only the first "Length" name is adopted by NewCommonName and flagged common; the second stays
  // a plain name.
  TPDFName* Parsed = T.NewName("Length");
  T.NewName("Length");
  EXPECT_FALSE(Parsed->Common());
  EXPECT_EQ(T.NewCommonName("Length"), Parsed);
  EXPECT_TRUE(Parsed->Common());
}

TEST(Structure, CommonNameTest) {
  const struct {
    const char* Text;
    bool Common;
  } Cases[] = {
      {"MediaBox", true}, {"RividADA", true}, {"Page", true},         {"Pages", true},
      {"Type1", true},    {"type", false},    {"Typ", false},         {"", false},
      {"Box", false},     {"Foo", false},     {"Type][Subtype", true}, {"[Type]", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsCommonName(C.Text), C.Common) << C.Text;
  // The common-name table holds exactly 255 entries, and matching is case sensitive.
  EXPECT_EQ(CommonNames.size(), 255u);
}

// FindName returns the earliest registered name that currently has the given text, or nullptr when
// none has it.
TEST(Structure, FindNameFollowsRegistrationOrderThroughChanges) {
  TPDFStructure S;
  TPDFName* First = S.NewName("K");
  TPDFName* Second = S.NewName("K");
  EXPECT_EQ(S.FindName("K"), First);
  EXPECT_EQ(S.FindName("L"), nullptr);

  // Registered after the last search.
  TPDFName* Late = S.NewName("L");
  EXPECT_EQ(S.FindName("L"), Late);

  // The first one goes: the next one with that text is found.
  S.RemoveObject(First);
  EXPECT_EQ(S.FindName("K"), Second);

  // A rename moves a name between texts.
  Second->SetTo("L");
  EXPECT_EQ(S.FindName("K"), nullptr);
  EXPECT_EQ(S.FindName("L"), Second);  // registered before Late
  Late->SetTo("K");
  EXPECT_EQ(S.FindName("K"), Late);

  // Removing a name that is not the first of its text keeps the others found.
  TPDFName* Third = S.NewName("L");
  EXPECT_EQ(S.FindName("L"), Second);
  S.RemoveObject(Third);
  TPDFName* Fourth = S.NewName("M");
  EXPECT_EQ(S.FindName("M"), Fourth);
  EXPECT_EQ(S.FindName("L"), Second);

  // Clear also empties the name lookup, so names registered afterwards are found again from
  // scratch.
  S.Clear();
  EXPECT_EQ(S.FindName("K"), nullptr);
  TPDFName* Fresh = S.NewName("K");
  EXPECT_EQ(S.FindName("K"), Fresh);
}

// "Type" is made whenever I % 7 == 3, so the first one comes at I = 3. Each thousandth step checks
// that the shared name is still that first one.
TEST(Structure, CommonKeyAfterManyParsedNamesIsTheFirstOne) {
  TPDFStructure S;
  TPDFName* First = nullptr;
  for (int I = 0; I < 5000; ++I) {
    TPDFName* N = S.NewName(I % 7 == 3 ? "Type" : "K" + std::to_string(I % 50));
    if (First == nullptr && N->Name() == "Type") First = N;
    if (I % 1000 == 999) {
      EXPECT_EQ(S.NewCommonName("Type"), First);
    }
  }
  TPDFDictionary* D = S.NewDictionary();
  D->Add("Type", S.NewName("Page"));
  // Adding with a string key uses the shared common name, so the key is the first "Type" name
  // registered.
  EXPECT_EQ(D->GetEntry(0).Key, First);
}

// In each case the object count must stay unchanged. The object is refused because it is common,
// held by a registered container, or not registered in S.
TEST(Structure, RemoveObjectRefusals) {
  enum TKind { kCommonName, kDictValue, kDictKey, kArrayItem, kStreamDictValue,
               kUnreferencedHolder, kSelfHolder, kOtherStructure, kNil };
  const struct {
    const char* What;
    TKind Kind;
  } Cases[] = {
      {"common name", kCommonName},
      {"dictionary value", kDictValue},
      {"dictionary key made by NewName", kDictKey},
      {"array item", kArrayItem},
      {"value in a stream's dictionary", kStreamDictValue},
      {"held by a container nothing refers to", kUnreferencedHolder},
      {"array holding itself", kSelfHolder},
      {"object of another structure", kOtherStructure},
      {"nil", kNil},
  };
  for (const auto& C : Cases) {
    TPDFStructure S;
    TPDFStructure Other;
    TPDFObject* Target = nullptr;
    switch (C.Kind) {
      case kCommonName: Target = S.NewCommonName("Anything"); break;
      case kDictValue: Target = S.NewNumeric(1); S.NewDictionary()->Add("V", Target); break;
      case kDictKey: {
        auto* Key = S.NewName("K");
        S.NewDictionary()->PutEntry(Key, S.NewNull());
        Target = Key;
        break;
      }
      case kArrayItem: Target = S.NewNull(); S.NewArray({Target}); break;
      case kStreamDictValue:
        Target = S.NewNumeric(1);
        S.NewStream(AnsiString("x"), false)->Dictionary()->Add("V", Target);
        break;
      case kUnreferencedHolder: {
        Target = S.NewNull();
        S.NewArray({S.NewArray({Target})});
        break;
      }
      case kSelfHolder: {
        auto* A = S.NewArray();
        A->Add(A);
        Target = A;
        break;
      }
      case kOtherStructure: S.NewNull(); Target = Other.NewNull(); break;
      case kNil: S.NewNull(); break;
    }
    const Integer Count = S.ObjectCount();
    S.RemoveObject(Target);
    EXPECT_EQ(S.ObjectCount(), Count) << C.What;
    // The other structure is never touched; it holds one object only in the case that registered
    // there.
    EXPECT_EQ(Other.ObjectCount(), C.Kind == kOtherStructure ? 1 : 0);
  }
  // Removing nullptr from an empty structure must not allocate slots.
  TPDFStructure Empty;
  Empty.RemoveObject(nullptr);
  EXPECT_EQ(Empty.ObjectCount(), 0);
  EXPECT_TRUE(Empty.Objects.empty());
}

// Removing an object deletes it and moves every later object down one slot. Five adds leave 995
// spare slots, so one removal gives 996.
TEST(Structure, RemoveObjectFreesAndKeepsTheOrder) {
  int Alive = 0;  // outlives the structure, which frees the rest
  TPDFStructure S;
  TPDFObject* Objs[5];
  for (auto*& O : Objs) {
    O = new TCountedObject(&S, Alive);
    S.AddObject(O);
  }
  S.RemoveObject(Objs[1]);
  EXPECT_EQ(Alive, 4);
  ASSERT_EQ(S.ObjectCount(), 4);
  EXPECT_EQ(S.Reserved, 996);
  EXPECT_EQ(S.GetObject(0), Objs[0]);
  EXPECT_EQ(S.GetObject(1), Objs[2]);
  EXPECT_EQ(S.GetObject(3), Objs[4]);
  EXPECT_EQ(S.Objects[4], nullptr);
  S.RemoveObject(Objs[4]);
  EXPECT_EQ(S.ObjectCount(), 3);
  EXPECT_EQ(Alive, 3);

  // A child of a container that is gone can go as well.
  TPDFNull* Child = S.NewNull();
  TPDFArray* A = S.NewArray({Child});
  S.RemoveObject(Child);
  EXPECT_EQ(S.ObjectCount(), 5);
  S.RemoveObject(A);
  S.RemoveObject(Child);
  EXPECT_EQ(S.ObjectCount(), 3);
}

// Clear frees every object and restores Reserved, OldFormat and the precision to their defaults.
// Both handlers stay installed.
TEST(Structure, ClearFreesEverythingAndKeepsTheHandlers) {
  int Alive = 0;
  int Lookups = 0;
  TPDFStructure S;
  S.SetOnIndObjLookup([&](TObject*, Integer, Integer, TPDFObject*&) { ++Lookups; });
  S.SetOnNewIndObj([](TObject*, Integer& ObjNum, Integer& GenNum, TPDFObject*) {
    ObjNum = 7;
    GenNum = 1;
  });
  for (int I = 0; I < 1500; ++I) S.AddObject(new TCountedObject(&S, Alive));
  S.NewDictionary()->Add("Type", S.NewName("Catalog"));
  S.OldFormat = false;
  S.PDFPrecNum = 2;
  S.PDFPrecision = "0.00";
  S.Clear();
  EXPECT_EQ(Alive, 0);
  EXPECT_EQ(S.ObjectCount(), 0);
  EXPECT_TRUE(S.Objects.empty());
  EXPECT_EQ(S.Reserved, 0);
  EXPECT_TRUE(S.OldFormat);
  EXPECT_EQ(S.PDFPrecNum, 4);
  EXPECT_EQ(S.PDFPrecision, "0.0000");
  ASSERT_TRUE(S.OnIndObjLookup());
  ASSERT_TRUE(S.OnNewIndObj());
  // NewIndirectRef calls the lookup handler once. This handler leaves the object unset, so the
  // reference stays unresolved.
  EXPECT_EQ(S.NewIndirectRef(1, 0)->Obj(), nullptr);
  EXPECT_EQ(Lookups, 1);
  Integer ObjNum = 0, GenNum = 0;
  S.OnNewIndObj()(&S, ObjNum, GenNum, nullptr);
  EXPECT_EQ(ObjNum, 7);
  EXPECT_EQ(GenNum, 1);
}

// The destructor frees every registered object, including the stream and its dictionary, the array
// and the reference.
TEST(Structure, DestructorFreesEveryObject) {
  int Alive = 0;
  {
    TPDFStructure S;
    for (int I = 0; I < 2500; ++I) S.AddObject(new TCountedObject(&S, Alive));
    TPDFStream* St = S.NewStream(AnsiString("x"), true);
    S.NewArray({St, S.NewIndirectRef(1, 0)});
  }
  EXPECT_EQ(Alive, 0);
}

// ShiftIndRef adds the offset to the object number of every registered reference, including one
// held in an array, without marking the array changed. For example, 3 1 with +10 and true gives
// "13 0 R", and a shift of 0 with false leaves "1 5 R" as it was.
TEST(Structure, ShiftIndRefReachesEveryRegisteredReference) {
  TPDFStructure S;
  TPDFIndRef* Loose = S.NewIndirectRef(3, 1);
  TPDFIndRef* Held = S.NewIndirectRef(4, 2);
  TPDFArray* A = S.NewArray({Held});
  A->SetChanged(false);
  S.ShiftIndRef(10, true);
  EXPECT_EQ(Loose->Output(), "13 0 R");
  EXPECT_EQ(Held->Output(), "14 0 R");
  EXPECT_FALSE(A->HasChanged());
  S.ShiftIndRef(-20, false);
  EXPECT_EQ(Loose->Output(), "-7 0 R");
  TPDFIndRef* Gen = S.NewIndirectRef(1, 5);
  S.ShiftIndRef(0, false);
  EXPECT_EQ(Gen->Output(), "1 5 R");
}

// A reference whose text "n g R" appears in the list gets the base plus its index: "8 1 R" at
// index 0 becomes 100 and "12 0 R" at index 2 becomes 102. A reference that is not listed becomes
// "0 0 R".
TEST(Structure, ReplaceIndRefRenumbersByPosition) {
  TPDFStructure S;
  TPDFIndRef* Listed = S.NewIndirectRef(12, 0);
  TPDFIndRef* Other = S.NewIndirectRef(5, 3);
  TPDFIndRef* First = S.NewIndirectRef(8, 1);
  TRividADAStringList Added;
  Added.Add("8 1 R");
  Added.Add("x");
  Added.Add("12 0 R");
  S.ReplaceIndRef(&Added, 100);
  EXPECT_EQ(Listed->Output(), "102 0 R");
  EXPECT_EQ(Other->Output(), "0 0 R");
  EXPECT_EQ(First->Output(), "100 0 R");
}

}  // namespace
}  // namespace quorvane
