// The page tree. Not built yet beyond construction and the page count.
#include "document/ZerazoPDFLibraryPageTree.h"

#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

TPDFPageTree::TPDFPageTree(TPDFDictionary* APages, TObjectList* AImages, TObjectList* AImageLists,
                           TObjectList* ATextLists, TObjectList* AIncludedFonts)
    : FImages(AImages), FImageLists(AImageLists), FTextLists(ATextLists), FIncludedFonts(AIncludedFonts) {
  RenderFontCol = new TPDFFontCollection;
  TextExtractFontCol = new TPDFFontCollection;
  FPainter = new TPDFPainter(this);
  FAnnots = new TPDFAnnots;
  if (APages) {
    FStructure = APages->Owner();
    FPagesDict = APages;
  }
}

TPDFPageTree::~TPDFPageTree() {
  delete FPainter;
  delete FAnnots;
  delete RenderFontCol;
  delete TextExtractFontCol;
}

Integer TPDFPageTree::PageCount() {
  if (!FPagesDict) return 0;
  const Integer n = FPagesDict->IntValue("Count", 0);
  return n < 0 ? 0 : n;
}

TPDFDictionary* TPDFPageTree::GetPage(Integer) { return nullptr; }
void TPDFPageTree::SetPage(Integer) {}
TPDFTextList* TPDFPageTree::GetTextList(Integer, TPDFTextFunnel*) { return nullptr; }
TPDFIndRef* TPDFPageTree::GetPageRef(Integer) { return nullptr; }
Integer TPDFPageTree::FindPage(TPDFIndRef*) { return 0; }
void TPDFPageTree::PainterChange(TObject*) {}
void TPDFPageTree::Build(TPDFDictionary*) {}

}  // namespace quorvane
