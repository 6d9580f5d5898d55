#include "platform/Kit.h"

namespace quorvane {

void TPDFPainter::Clear() {
  FSource.clear();
  ++FClearCount;
}

void TPDFPainter::SetSource(AnsiString Value) {
  FSource = std::move(Value);
  ++FSetSourceCount;
}

void TPDFPainter::Append(const AnsiString& Operators) {
  FSource += Operators;
  if (FOnChange) FOnChange(this);
}

void TPDFAnnots::Attach(TPDFArray* Annots) { FAnnots = Annots; }

void TPDFAnnots::Clear() { FAnnots = nullptr; }

TPDFTextList* TPDFTextFunnel::TakeTextList() {
  TPDFTextList* List = FTextList;
  FTextList = nullptr;
  return List;
}

TPDFRenderer::~TPDFRenderer() {
  // A list still in the private funnel was never taken by a caller, and the funnel declares no
  // destructor of its own, so the list is freed here first; a funnel given through SetFunnel is
  // neither freed nor emptied.
  if (FOwnFunnel) delete FOwnFunnel->TakeTextList();
  delete FOwnFunnel;
}

TPDFTextFunnel* TPDFRenderer::Funnel() {
  if (FFunnel) return FFunnel;
  if (!FOwnFunnel) FOwnFunnel = new TPDFTextFunnel;
  return FOwnFunnel;
}

void TPDFRenderer::Run() {
  TPDFTextFunnel* Target = Funnel();
  // Deleting first means repeated runs do not leave old lists behind; a list already taken through
  // TakeTextList has been nulled, so this deletes nothing.
  delete Target->FTextList;
  Target->FTextList = new TPDFTextList;
}

}  // namespace quorvane
