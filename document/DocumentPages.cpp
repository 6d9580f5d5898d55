// The page tree's handlers on the document's side and the kit's lookups.
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"

namespace quorvane {

void TPDFDocument::PageTreeDecrypt(Integer, Integer) {}
void TPDFDocument::DecryptReferences(TPDFObject*) {}
void TPDFDocument::PageTreeDeleteObj(Integer, Integer) {}
Integer TPDFDocument::FindPage(TPDFIndRef*) { return 0; }

Integer TPDFDocument::ImageCount() const { return FImages->Count(); }

TPDFImage* TPDFDocument::Image(Integer Index) const {
  if (Index < 0 || Index >= FImages->Count()) return nullptr;
  return static_cast<TPDFImage*>(FImages->Items(Index));
}

Integer TPDFDocument::FontCount() const { return FFonts->Count(); }

TPDFFont* TPDFDocument::GetFont(Integer FontIndex) const {
  if (FontIndex < 0 || FontIndex >= FFonts->Count()) return nullptr;
  return dynamic_cast<TPDFFont*>(FFonts->Items(FontIndex));
}

bool TPDFDocument::IsFont(const TPDFFont* Font) const { return Font && FFonts->IndexOf(Font) >= 0; }

bool TPDFDocument::IsTextList(const TPDFTextList* TextList) const {
  return TextList && FTextLists->IndexOf(TextList) >= 0;
}

}  // namespace quorvane
