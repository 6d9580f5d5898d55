/*
 * Checks that TPDFRectangle reads a four-number array with its corners put in order and writes
 * each setter's value into whichever item currently holds that side. Any other array, or null,
 * gives no rectangle: its getters return zero and its setters do nothing.
 */
#include <gtest/gtest.h>

#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {
namespace {

TEST(Rectangle, CornersAreOrderedAndSidesWriteIntoTheArray) {
  TPDFStructure S;
  // x runs 100 then 0 and y runs 0 then 100, so left is item 2, right is item 0, bottom is item 1
  // and top is item 3.
  TPDFArray* Box = S.NewIntArray({100, 0, 0, 100});
  TPDFRectangle R(Box);
  ASSERT_TRUE(R.IsRectangle());
  const struct {
    TPDFDimension Dimension;
    double Value;
  } Cases[] = {{pdLeft, 0}, {pdTop, 100}, {pdWidth, 100}, {pdHeight, 100}, {pdRight, 100}, {pdBottom, 0}};
  for (const auto& C : Cases) EXPECT_EQ(R.GetDimension(C.Dimension), C.Value) << C.Dimension;
  // A dimension value past the six named ones reads as 0.
  EXPECT_EQ(R.GetDimension(static_cast<TPDFDimension>(6)), 0.0);
  R.SetLeft(10);  // Left is item 2 since the corners were swapped
  EXPECT_EQ(Box->Output(), "[ 100 0 10 100 ]");
  EXPECT_EQ(R.Width(), 90);
  R.SetTop(50.5);
  R.SetBottom(-5);
  R.SetRight(200);
  // Height is now 50.5 - (-5) = 55.5.
  EXPECT_EQ(Box->Output(), "[ 200 -5 10 50.5 ]");
  EXPECT_EQ(R.Height(), 55.5);
}

TEST(Rectangle, AnythingButFourNumbersIsRejected) {
  TPDFStructure S;
  TPDFArray* Arrays[] = {
      S.NewIntArray({0, 0, 612}),
      S.NewIntArray({0, 0, 612, 792, 1}),
      S.NewArray({S.NewNumeric(0), S.NewNumeric(0), S.NewIndirectRef(4, 0), S.NewNumeric(792)}),
      S.NewArray({S.NewNumeric(0), S.NewNumeric(0), S.NewName("W"), S.NewNumeric(792)}),
      nullptr,
  };
  for (TPDFArray* A : Arrays) {
    TPDFRectangle R(A);
    EXPECT_FALSE(R.IsRectangle());
    R.SetLeft(5);  // does nothing
    EXPECT_EQ(R.Left(), 0.0);
    EXPECT_EQ(R.GetDimension(pdWidth), 0.0);
  }
  // The ignored SetLeft left the three-item array untouched.
  EXPECT_EQ(Arrays[0]->Output(), "[ 0 0 612 ]");
}

}  // namespace
}  // namespace quorvane
