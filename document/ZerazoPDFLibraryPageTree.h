// A document's view of its page tree: the page count, the page dictionary of a
// page number, and the selected page with its content streams.
//
// Page numbers count from 1. Every dictionary, array and stream the tree
// refers to belongs to the document's structure; the tree owns only the kit's
// painter, annotation accessor and font collections. Selecting a page sets up
// its content streams and may add objects to the document, in memory only.
//
// A page lookup skips subtrees by their /Count, so it resolves only the nodes
// on the path to the page and the items before it at each level; a root whose
// /Kids holds exactly /Count items is answered directly. The walk goes down
// one node at a time in a loop (descending ends the level it leaves), so a
// deep tree costs no stack; a pages node that is already on the walk's path
// (a /Kids cycle) is passed over, as one whose /Kids is not an array.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Pages found by a lookup are remembered by number up to this one; pages
// above it are still found, but looked up anew each time. Real documents
// stay far below a million pages, while a hostile /Count of 2^31 - 1 (or a
// tree whose nodes share their kids, which multiplies its /Count cheaply)
// would otherwise size the cache at 16 GiB. The cache grows with the
// highest page remembered, never with /Count alone: at most 8 MiB of slots
// on a 64-bit build.
inline constexpr Integer kMaxKnownPages = 1 << 20;

// The content stream the kit draws into is the page's last one while it
// holds at most this many stored bytes; a larger one gets a new, empty
// stream after it, so that redrawing never rewrites a big stream.
inline constexpr size_t kMaxDrawingLayerSize = 500000;

// Kids that refer to nothing (or to no dictionary) are replaced by blank
// pages, each a new indirect object of some sixteen objects, about 1.5 KB.
// Damaged files miss a handful of pages; a kids array of references to
// nothing, a few bytes each in the file (or in a compressed object stream),
// would otherwise turn into gigabytes. A page tree makes at most this many
// blank pages, and none once its structure's read budget is spent; after
// that such kids are passed over, as items that are not references, and
// stay as they are.
inline constexpr Integer kMaxBlankPages = 1 << 20;

// The document's page search (TPDFDocument::FindPage) looks pages up one
// number after another, each lookup walking from the root. It gives up, with
// 0, once its lookups have examined this many kids items: enough to search
// a 30,000-page tree of 64 kids per node through, page by page (about 70
// items a lookup), in well under a second, while a hostile /Count (2^31 - 1
// pages to try, or a kids array that does not hold /Count items, which makes
// every lookup count its way from the first kid) would otherwise keep it
// busy for hours.
inline constexpr int64_t kMaxPageSearchSteps = int64_t{1} << 22;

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
  // The selected page's content streams, one per /Contents item (less the
  // items left without a stream once the read budget is spent).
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
  // The document's page search counts the walk's steps.
  friend class TPDFDocument;

  void PainterChange(TObject* Sender);
  // Frees what the tree owns.
  void FreeOwned() noexcept;
  // The kids walk of GetPage: the items of Kids in order, counting pages from
  // Counter, until the page Target is found or the walk runs out of items.
  TPDFDictionary* WalkKids(TPDFArray* Kids, int64_t Counter, Integer Target);
  // A blank page in place of item Index of Kids, which refers to nothing or
  // to no dictionary; it is registered as a new indirect object.
  TPDFDictionary* NewBlankPage(TPDFArray* Kids, Integer Index);
  // The content set-up of the selected page.
  void SetUpContents();
  // A new empty content stream registered as an indirect object (with
  // /LC /vUVI when Layer); Ref receives a new reference to it.
  TPDFStream* NewContentStream(bool Layer, TPDFIndRef*& Ref);
  // The structure's read budget has nothing left for new objects.
  bool BudgetSpent() const;
  // The remembered page PageNum, nullptr when none.
  TPDFDictionary* KnownPage(Integer PageNum) const;
  void RememberPage(Integer PageNum, TPDFDictionary* Page);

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
  // Slot k for page k + 1, up to the highest page remembered (at most
  // kMaxKnownPages); never longer than the last PageCount read.
  std::vector<TPDFDictionary*> FKnownPages;
  TFindPageEvent FOnFindPage;
  TPDFRenderer* FRenderer = nullptr;
  // The kids-array reference of the last lookup's result.
  TPDFIndRef* FResultPointer = nullptr;
  // Kids items examined by every lookup so far (the flat answer counts one).
  int64_t FWalkSteps = 0;
  // Blank pages made so far.
  Integer FBlankPages = 0;
};

}  // namespace quorvane
