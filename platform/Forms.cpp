// The part of the form layer that every platform shares: ownership, the order
// of controls and the guarded click.
#include "platform/Forms.h"

#include <algorithm>

namespace quorvane {

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Last made, first freed; each one takes itself off the list.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) std::erase(FOwner->FComponents, this);
}

void TControl::Click() {
  if (!OnClick) return;
  try {
    OnClick(this);
  } catch (const std::exception& E) {
    Application->ShowException(E);
  } catch (...) {
    Application->ShowException(Exception("Unknown exception"));
  }
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

std::vector<TControl*> TForm::Controls() const {
  std::vector<TControl*> Result;
  for (TComponent* Component : Components())
    if (auto* Control = dynamic_cast<TControl*>(Component)) Result.push_back(Control);
  return Result;
}

std::vector<TControl*> TForm::TabOrdered() const {
  std::vector<TControl*> Result = Controls();
  std::erase_if(Result, [](const TControl* C) { return C->TabOrder == kNoTabStop; });
  std::stable_sort(Result.begin(), Result.end(),
                   [](const TControl* A, const TControl* B) { return A->TabOrder < B->TabOrder; });
  return Result;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

namespace {
TApplication TheApplication;
}  // namespace

TApplication* Application = &TheApplication;

}  // namespace quorvane
