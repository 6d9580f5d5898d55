// TPDFRectangle: a four-number array read as a rectangle.
#include <utility>

#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

// Nothing is set unless the array holds exactly four numeric items; on a null array, another count
// or a non-numeric item, the constructor returns before FArray or any corner is assigned.
TPDFRectangle::TPDFRectangle(TPDFArray* AArray) {
  if (AArray == nullptr || AArray->Count() != 4) return;
  TPDFNumeric* N[4];
  for (Integer I = 0; I < 4; ++I) {
    N[I] = dynamic_cast<TPDFNumeric*>(AArray->GetItem(I));
    if (N[I] == nullptr) return;
  }
  FArray = AArray;
  FLLX = N[0];
  FLLY = N[1];
  FURX = N[2];
  FURY = N[3];
  // Swapping the pointers orders the corners without touching the array: [10 20 0 5] gives FLLX 0,
  // FURX 10, FLLY 5 and FURY 20.
  if (FLLX->AsDouble() > FURX->AsDouble()) std::swap(FLLX, FURX);
  if (FLLY->AsDouble() > FURY->AsDouble()) std::swap(FLLY, FURY);
}

double TPDFRectangle::GetDimension(TPDFDimension Dimension) const {
  switch (Dimension) {
    case pdLeft: return Left();
    case pdTop: return Top();
    case pdWidth: return Width();
    case pdHeight: return Height();
    case pdRight: return Right();
    case pdBottom: return Bottom();
  }
  return 0.0;
}

}  // namespace quorvane
