#include <gtest/gtest.h>

#include "objects/ZerazoPDFLibraryFlate.h"
#include "platform/Resources.h"

namespace quorvane {
namespace {

TEST(Resources, TheLibraryCarriesBothDataResources) {
  std::string_view GlyphList, Font;
  ASSERT_TRUE(LoadResourceData(15902, GlyphList));
  ASSERT_TRUE(LoadResourceData(15903, Font));
  // Both are zlib streams (RFC 1950 header, best compression).
  EXPECT_EQ(static_cast<uint8_t>(GlyphList[0]), 0x78);
  EXPECT_EQ(InflateString(GlyphList).size(), 62992u);
  EXPECT_EQ(InflateString(Font).size(), 48692u);
  // Found again, the same bytes in place.
  std::string_view Again;
  ASSERT_TRUE(LoadResourceData(15902, Again));
  EXPECT_EQ(Again.data(), GlyphList.data());
}

TEST(Resources, AnUnknownNumberIsNotFound) {
  for (Integer Id : {0, 1, 15901, 15904, -1}) {
    std::string_view Data = "old";
    EXPECT_FALSE(LoadResourceData(Id, Data)) << Id;
    EXPECT_TRUE(Data.empty()) << Id;
  }
}

}  // namespace
}  // namespace quorvane
