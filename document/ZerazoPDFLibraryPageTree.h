// A document's view of its page tree: the page count, the page dictionary of a
// page number, and the selected page with its content streams.
//
// Page numbers count from 1. Every dictionary, array and stream the tree
// refers to belongs to the document's structure; the tree owns only the kit's
// painter, annotation accessor and font collections. Selecting a page sets up
// its content streams and may add objects to the document, in memory only.
#pragma once

#include <functional>
#include <vector>

#include "platform/Base.h"
#include "platform/Kit.h"

namespace quorvane {

class TPDFArray;
class TPDFDictionary;
class TPDFIndRef;
class TPDFStream;
class TPDFStructure;

using TPDFPageAccessEvent = std::function<void(TPDFDictionary* Page)>;
using TPDFDecryptEvent = std::function<void(Integer ObjNum, Integer GenNum)>;
using TPDFDeleteObjEvent = std::function<void(Integer ObjNum, Integer GenNum)>;
using TFindPageEvent = std::function<Integer(TPDFIndRef* PageRef)>;

class TPDFPageTree : public TObject {
public:
  // With APages (the page-tree root) page 1 is selected. The lists are the
  // document's and are not owned. An exception frees what was built.
  TPDFPageTree(TPDFDictionary* APages, TObjectList* AImages, TObjectList* AImageLists,
               TObjectList* ATextLists, TObjectList* AIncludedFonts);
  ~TPDFPageTree() override;

  // The root's /Count, 0 when missing, negative or without a root.
  Integer PageCount();
  // The page dictionary of PageNum, nullptr when there is none.
  TPDFDictionary* GetPage(Integer PageNum);
  Integer Page() const { return FPage; }
  // Selects page Value and sets up its content streams; a number out of
  // range keeps the current page.
  void SetPage(Integer Value);
  TPDFDictionary* ThisPage() const { return FPageDict; }
  const std::vector<TPDFStream*>& PageContent() const { return FPageContent; }
  Integer Layer() const { return FLayer; }
  bool CanDraw() const { return FCanDraw; }
  TPDFDictionary* PagesDict() const { return FPagesDict; }
  TPDFStructure* Structure() const { return FStructure; }
  TPDFPainter* Painter() const { return FPainter; }
  TPDFAnnots* Annots() const { return FAnnots; }
  TPDFRenderer* Renderer() const { return FRenderer; }
  bool UseUnsafeLayers() const { return FUseUnsafeLayers; }
  void SetUseUnsafeLayers(bool Value) { FUseUnsafeLayers = Value; }

  // Text extraction through the kit's renderer; nullptr unless ExtractOptions
  // is 3 or 4. The text list joins the document's text lists.
  TPDFTextList* GetTextList(Integer ExtractOptions, TPDFTextFunnel* Funnel);
  // The kids-array reference of page PageNum, nullptr when there is none.
  TPDFIndRef* GetPageRef(Integer PageNum);
  // The kit's own page search: the number of the page PageRef names, 0 when
  // none; asks OnFindPage when it finds nothing.
  Integer FindPage(TPDFIndRef* PageRef);

  const TPDFPageAccessEvent& OnPageAccess() const { return FOnPageAccess; }
  void SetOnPageAccess(TPDFPageAccessEvent Value) { FOnPageAccess = std::move(Value); }
  const TPDFDecryptEvent& OnDecrypt() const { return FOnDecrypt; }
  void SetOnDecrypt(TPDFDecryptEvent Value) { FOnDecrypt = std::move(Value); }
  const TPDFDeleteObjEvent& OnDeleteObj() const { return FOnDeleteObj; }
  void SetOnDeleteObj(TPDFDeleteObjEvent Value) { FOnDeleteObj = std::move(Value); }
  const TFindPageEvent& OnFindPage() const { return FOnFindPage; }
  void SetOnFindPage(TFindPageEvent Value) { FOnFindPage = std::move(Value); }

  Integer PageObjNum = 0;
  Integer PageGenNum = 0;
  double DefaultPageWidth = 612.0;
  double DefaultPageHeight = 792.0;
  bool LayersCombined = false;
  bool GotPageWidth = false;
  bool GotPageHeight = false;
  TPDFFontCollection* RenderFontCol = nullptr;
  TPDFFontCollection* TextExtractFontCol = nullptr;

private:
  void PainterChange(TObject* Sender);
  void Build(TPDFDictionary* APages);

  TPDFIndRef* FPagePointer = nullptr;
  TPDFArray* FPagePointerArray = nullptr;
  Integer FLayer = 0;
  TPDFStructure* FStructure = nullptr;
  TPDFDictionary* FPagesDict = nullptr;
  Integer FPage = 0;
  TPDFDictionary* FParentNode = nullptr;
  TPDFDictionary* FPageDict = nullptr;
  std::vector<TPDFStream*> FPageContent;
  TPDFPainter* FPainter = nullptr;
  TPDFPageAccessEvent FOnPageAccess;
  TPDFDecryptEvent FOnDecrypt;
  TPDFDeleteObjEvent FOnDeleteObj;
  bool FCanDraw = false;
  TObjectList* FImages = nullptr;
  TObjectList* FImageLists = nullptr;
  TObjectList* FTextLists = nullptr;
  TObjectList* FIncludedFonts = nullptr;
  double FPageWidth = 0.0;
  double FPageHeight = 0.0;
  double FUserUnit = 1.0;
  bool FUseUnsafeLayers = false;
  TPDFAnnots* FAnnots = nullptr;
  std::vector<TPDFDictionary*> FKnownPages;
  TFindPageEvent FOnFindPage;
  TPDFRenderer* FRenderer = nullptr;
};

}  // namespace quorvane
