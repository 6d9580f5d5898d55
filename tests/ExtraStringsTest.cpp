#include <gtest/gtest.h>

#include "objects/ExtraStrings.h"

namespace quorvane {
namespace {

TEST(ExtraStrings, FindSubString) { EXPECT_EQ(FindSubString("b", "abc"), 2); }

}  // namespace
}  // namespace quorvane
