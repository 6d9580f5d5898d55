/*
 * Tests the platform layer: memory and view streams, stream copying, owning object lists,
 * date-time encoding, locale collation, code-page conversion, and GUID creation with COM set-up.
 * Each test stands alone, and Tracked adds one to a shared counter when it is destroyed, so the
 * list test can count which objects were freed.
 */
#include <gtest/gtest.h>

#include "platform/Base.h"
#include "platform/Clock.h"
#include "platform/Com.h"
#include "platform/Locale.h"

using namespace quorvane;

namespace {

struct Tracked : TObject {
  explicit Tracked(int* counter) : counter(counter) {}
  ~Tracked() override { ++*counter; }
  int* counter;
};

}  // namespace

TEST(MemoryStream, WriteSeekReadAndShortReadRaises) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  // Seeking two back from the end of five bytes lands at 3, so a read of four returns only the two
  // bytes left; ReadBuffer instead raises when it gets fewer bytes than asked, as at position 4
  // with two asked.
  EXPECT_EQ(s.Seek(-2, soEnd), 3);
  char buf[4] = {0};
  EXPECT_EQ(s.Read(buf, 4), 2);
  EXPECT_EQ(std::string(buf, 2), "lo");
  s.SetPosition(4);
  EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
  s.SetPosition(7);  // writing past the end fills the gap with zeros
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.DataString(), std::string("hello\0\0!", 8));
  // Shrinking below the position also pulls the position back to the new end.
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.DataString(), "he");
}

TEST(StringViewStream, ReadsWithoutCopyAndRefusesWrites) {
  const std::string data = "abcdef";
  TStringViewStream s(data);
  EXPECT_EQ(s.Data().data(), data.data());
  char buf[3];
  s.Seek(2, soBeginning);
  s.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "cde");
  EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
  // The position stays at 5, where reading three bytes from 2 left it.
  EXPECT_EQ(s.Seek(-1, soBeginning), 5);  // a seek before the start is refused
}

TEST(StreamCopy, CopyFromWithZeroCountCopiesWholeSource) {
  TMemoryStream src(std::string(200000, 'q'));
  src.SetPosition(100);
  TMemoryStream dst;
  // A count of zero copies from the source's start, not its position 100, so all 200000 bytes
  // arrive.
  EXPECT_EQ(dst.CopyFrom(src, 0), 200000);
  EXPECT_EQ(dst.DataString(), src.DataString());
}

TEST(ObjectList, OwningListFreesOnDeleteReplaceAndDestroy) {
  int freed = 0;
  {
    TObjectList list(true);
    auto* a = new Tracked(&freed);
    list.Add(a);
    list.Add(new Tracked(&freed));
    list.Add(new Tracked(&freed));
    // Delete frees the second object; SetItem then frees the object it replaces, and Extract
    // removes the third without freeing it, so the test deletes it itself.
    list.Delete(1);
    EXPECT_EQ(freed, 1);
    list.SetItem(0, new Tracked(&freed));
    EXPECT_EQ(freed, 2);
    TObject* b = list.Items(1);
    EXPECT_EQ(list.Extract(b), b);
    delete b;
    EXPECT_EQ(freed, 3);
    EXPECT_THROW(list.Items(5), EListError);
  }
  // Destroying the list frees the one object it still holds, the replacement.
  EXPECT_EQ(freed, 4);

  int kept = 0;
  Tracked t(&kept);
  {
    TObjectList list(false);
    list.Add(&t);
  }
  EXPECT_EQ(kept, 0);
}

TEST(Clock, DateTimeEncodingMatchesThePlatformForm) {
  struct Case { TSystemTime t; double value; };
  // Values count days from 1899-12-30 with the fraction as time of day: 2000-01-01 is day 36526,
  // and 18:00 adds 0.75.
  const Case cases[] = {
      {{1899, 12, 0, 30, 0, 0, 0, 0}, 0.0},
      {{2000, 1, 0, 1, 0, 0, 0, 0}, 36526.0},
      {{2000, 1, 0, 1, 18, 0, 0, 0}, 36526.75},
      {{1899, 12, 0, 29, 6, 0, 0, 0}, -1.25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.t), c.value);
    const TSystemTime back = DecodeDateTime(c.value);
    EXPECT_EQ(back.wYear, c.t.wYear);
    EXPECT_EQ(back.wMonth, c.t.wMonth);
    EXPECT_EQ(back.wDay, c.t.wDay);
    EXPECT_EQ(back.wHour, c.t.wHour);
  }
  EXPECT_EQ(DecodeDateTime(36526.0).wDayOfWeek, 6);  // a Saturday
  // One day, one second and five milliseconds: 86400000 + 1000 + 5.
  EXPECT_EQ(SystemTimeToUnixMs({1970, 1, 0, 2, 0, 0, 1, 5}), 86401005);
}

TEST(Locale, CollationResultsAndDigitKeys) {
  // Results are 1, 2 and 3 for less, equal and greater; the last argument set makes case ignored.
  EXPECT_EQ(CompareStringLocale("0000000042", "0000000100", false), 1);
  EXPECT_EQ(CompareStringLocale("0000000100", "0000000100", false), 2);
  EXPECT_EQ(CompareStringLocale("b", "a", false), 3);
  EXPECT_EQ(CompareStringLocale("ABC", "abc", true), 2);
  EXPECT_NE(CompareStringLocale("ABC", "abc", false), 2);
  EXPECT_EQ(CompareStringLocale(std::string("a\0b", 3), std::string("a\0c", 3), false), 1);
  EXPECT_EQ(CompareStringLocale("", "", false), 2);
}

TEST(Locale, AnsiCodePageIsWindows1252) {
  // Characters outside the code page become '?', while the euro sign maps to 0x80.
  EXPECT_EQ(WideToAnsi(u"A\u20AC\u00E9\u4E2D"), "A\x80\xE9?");
  EXPECT_EQ(WideToAnsi(u"\U0001F600"), "?");
  // One default character for each pair, and for each lone surrogate.
  EXPECT_EQ(WideToAnsi(u"a\U0001F600\U0001F600\u00E9\xD800" u"b\xDC00"), "a??\xE9?b?");
  EXPECT_EQ(AnsiToWide("\x80\x9F\xFF"), u"\u20AC\u0178\u00FF");
}

TEST(Com, GuidsAreNewEachTime) {
  TGUID a{}, b{};
  ASSERT_TRUE(CreateGUID(a));
  ASSERT_TRUE(CreateGUID(b));
  EXPECT_NE(a, b);
  EXPECT_TRUE(ComInitialize());
  ComUninitialize();
}
