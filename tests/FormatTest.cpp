#include <gtest/gtest.h>

#include "platform/Format.h"

namespace quorvane {
namespace {

TEST(Format, FloatToText) { EXPECT_EQ(FloatToText(1.5, '.'), "1.5"); }

}  // namespace
}  // namespace quorvane
