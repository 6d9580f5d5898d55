// The page tree: counting and finding pages, and setting up the selected
// page's content streams.
#include "document/ZerazoPDFLibraryPageTree.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_set>

#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

namespace {

// The size of a blank page, US Letter in points.
constexpr double kBlankPageWidth = 612.0;
constexpr double kBlankPageHeight = 792.0;

template <class T>
T* As(TPDFObject* Obj, char Kind) {
  return Obj && Obj->SpyType == Kind ? static_cast<T*>(Obj) : nullptr;
}

// A reference is replaced by the object it stands for.
TPDFObject* Resolve(TPDFObject* Obj) {
  auto* ref = As<TPDFIndRef>(Obj, TPDFObject::kSpyIndRef);
  return ref ? ref->Obj() : Obj;
}

// The pages nodes a walk has entered. Short paths are searched in place; a
// long one (only a hostile tree is more than a few levels deep) moves into a
// hash set, so that a path of a million nodes costs linear time.
class TNodePath {
public:
  // False when Node is on the path already.
  bool Enter(const TPDFDictionary* Node) {
    if (FCount < FShort.size()) {
      if (std::find(FShort.begin(), FShort.begin() + FCount, Node) != FShort.begin() + FCount) return false;
      FShort[FCount++] = Node;
      return true;
    }
    if (FLong.empty()) FLong.insert(FShort.begin(), FShort.end());
    return FLong.insert(Node).second;
  }

private:
  std::array<const TPDFDictionary*, 16> FShort{};
  size_t FCount = 0;
  std::unordered_set<const TPDFDictionary*> FLong;
};

}  // namespace

TPDFPageTree::TPDFPageTree(TPDFDictionary* APages, TObjectList* AImages, TObjectList* AImageLists,
                           TObjectList* ATextLists, TObjectList* AIncludedFonts)
    : FImages(AImages), FImageLists(AImageLists), FTextLists(ATextLists), FIncludedFonts(AIncludedFonts) {
  try {
    RenderFontCol = new TPDFFontCollection;
    RenderFontCol->FInstallFonts = true;
    TextExtractFontCol = new TPDFFontCollection;
    TextExtractFontCol->FInstallFonts = true;
    FPainter = new TPDFPainter(this);
    FPainter->FOnChange = [this](TObject* Sender) { PainterChange(Sender); };
    FAnnots = new TPDFAnnots;
    FAnnots->OnFindPage = [this](TPDFIndRef* PageRef) { return FindPage(PageRef); };
    if (APages) {
      FStructure = APages->Owner();
      FPagesDict = APages;
      SetPage(1);
    } else {
      FPage = 0;
    }
    FPainter->PDFPrecNum = FStructure ? FStructure->PDFPrecNum : 4;
  } catch (...) {
    FreeOwned();
    throw;
  }
}

TPDFPageTree::~TPDFPageTree() { FreeOwned(); }

void TPDFPageTree::FreeOwned() noexcept {
  delete FPainter;
  FPainter = nullptr;
  delete FAnnots;
  FAnnots = nullptr;
  delete RenderFontCol;
  RenderFontCol = nullptr;
  delete TextExtractFontCol;
  TextExtractFontCol = nullptr;
}

// ---------------------------------------------------------------------------
// Counting and finding pages

Integer TPDFPageTree::PageCount() {
  const Integer n = FPagesDict ? std::max(FPagesDict->IntValue("Count", 0), 0) : 0;
  if (FKnownPages.size() > static_cast<size_t>(n)) FKnownPages.resize(static_cast<size_t>(n));
  return n;
}

TPDFDictionary* TPDFPageTree::KnownPage(Integer PageNum) const {
  if (PageNum < 1 || static_cast<size_t>(PageNum) > FKnownPages.size()) return nullptr;
  return FKnownPages[static_cast<size_t>(PageNum - 1)];
}

void TPDFPageTree::RememberPage(Integer PageNum, TPDFDictionary* Page) {
  if (PageNum < 1 || PageNum > kMaxKnownPages) return;
  const size_t slot = static_cast<size_t>(PageNum - 1);
  if (slot >= FKnownPages.size()) {
    // Slots past the end read as empty already.
    if (!Page) return;
    FKnownPages.resize(slot + 1, nullptr);
  }
  FKnownPages[slot] = Page;
}

TPDFDictionary* TPDFPageTree::GetPage(Integer PageNum) {
  const Integer count = PageCount();
  if (PageNum < 1 || PageNum > count) return nullptr;
  FParentNode = FPagesDict;
  FResultPointer = nullptr;
  TPDFDictionary* result = nullptr;
  if (auto* kids = As<TPDFArray>(FPagesDict->FindValueByKeyName("Kids", true), TPDFObject::kSpyArray)) {
    bool walk = true;
    // One kid per page: the page's reference is the item at its number.
    if (kids->Count() == count) {
      if (auto* ref = As<TPDFIndRef>(kids->GetItem(PageNum - 1), TPDFObject::kSpyIndRef)) {
        ++FWalkSteps;
        FPagePointerArray = kids;
        FPagePointer = ref;
        PageObjNum = ref->ObjNum;
        PageGenNum = ref->GenNum;
        auto* d = As<TPDFDictionary>(ref->Obj(), TPDFObject::kSpyDictionary);
        walk = d != nullptr;
        if (d && (d->DictType() == "Page" || d->FindValueByKeyName("Contents", false))) {
          result = d;
          FResultPointer = ref;
          walk = false;
        }
      }
    }
    if (walk) result = WalkKids(kids, 0, PageNum);
  }
  RememberPage(PageNum, result);
  return result;
}

TPDFDictionary* TPDFPageTree::WalkKids(TPDFArray* Kids, int64_t Counter, Integer Target) {
  // Descending into a node ends the level it leaves with the node's result,
  // so the walk is a loop over levels: it keeps only the current kids array.
  TNodePath path;
  path.Enter(FParentNode);
  TPDFDictionary* result = nullptr;
  TPDFArray* kids = Kids;
  int64_t counter = Counter;
  for (Integer i = 0; i < kids->Count(); ++i) {
    ++FWalkSteps;
    auto* ref = As<TPDFIndRef>(kids->GetItem(i), TPDFObject::kSpyIndRef);
    if (!ref) continue;
    FPagePointerArray = kids;
    FPagePointer = ref;
    PageObjNum = ref->ObjNum;
    PageGenNum = ref->GenNum;
    auto* d = As<TPDFDictionary>(ref->Obj(), TPDFObject::kSpyDictionary);
    if (!d) {
      // Not counted: a later page or descent replaces it as the result.
      if (FBlankPages < kMaxBlankPages && !BudgetSpent()) result = NewBlankPage(kids, i);
      continue;
    }
    AnsiString type = d->DictType();
    if (type.empty() && d->FindValueByKeyName("Kids", false)) type = "Pages";
    if (type == "Pages") {
      const int64_t c = d->IntValue("Count", 0);
      if (counter + c < Target) {
        counter += c;
        continue;
      }
      auto* k = As<TPDFArray>(d->FindValueByKeyName("Kids", true), TPDFObject::kSpyArray);
      if (!k || !path.Enter(d)) continue;
      FParentNode = d;
      kids = k;
      result = nullptr;
      FResultPointer = nullptr;
      i = -1;
    } else if (type == "Page") {
      if (counter + 1 == Target) {
        FResultPointer = ref;
        return d;
      }
      ++counter;
    }
  }
  return result;
}

TPDFDictionary* TPDFPageTree::NewBlankPage(TPDFArray* Kids, Integer Index) {
  TPDFStructure& s = *FStructure;
  TPDFDictionary* page = s.NewDictionary();
  page->Add("Type", s.NewCommonName("Page"));
  page->Add("Parent", s.NewIndirectRef(FParentNode->IndObjNum(), FParentNode->IndGenNum()));
  page->Add("Resources", s.NewDictionary());
  page->Add("MediaBox", s.NewDoubleArray({0.0, 0.0, kBlankPageWidth, kBlankPageHeight}));
  page->Add("CropBox", s.NewDoubleArray({0.0, 0.0, kBlankPageWidth, kBlankPageHeight}));
  page->Add("Rotate", s.NewNumeric(0));
  Integer n = 0, g = 0;
  if (const TNewIndObjEvent& event = s.OnNewIndObj()) event(this, n, g, page);
  TPDFIndRef* ref = s.NewIndirectRef(n, g);
  Kids->Replace(Index, ref);
  ++FBlankPages;
  FPagePointer = ref;
  FResultPointer = ref;
  PageObjNum = n;
  PageGenNum = g;
  return page;
}

bool TPDFPageTree::BudgetSpent() const {
  const TPDFReadBudget* budget = FStructure ? FStructure->Budget() : nullptr;
  return budget && budget->ObjectsSpent();
}

TPDFIndRef* TPDFPageTree::GetPageRef(Integer PageNum) { return GetPage(PageNum) ? FResultPointer : nullptr; }

Integer TPDFPageTree::FindPage(TPDFIndRef* PageRef) {
  // The pages found so far, then the document's search.
  if (PageRef)
    for (size_t k = 0; k < FKnownPages.size(); ++k) {
      const TPDFDictionary* page = FKnownPages[k];
      if (page && page->IsIndirect() && page->IndObjNum() == PageRef->ObjNum && page->IndGenNum() == PageRef->GenNum)
        return static_cast<Integer>(k + 1);
    }
  return FOnFindPage ? FOnFindPage(PageRef) : 0;
}

// ---------------------------------------------------------------------------
// The selected page

void TPDFPageTree::SetPage(Integer Value) {
  GotPageWidth = false;
  GotPageHeight = false;
  FPageWidth = 0.0;
  FPageHeight = 0.0;
  const Integer count = PageCount();
  const Integer n = Value >= 1 && Value <= count ? Value : FPage;
  FCanDraw = false;
  TPDFDictionary* known = KnownPage(n);
  FPageDict = known ? known : GetPage(n);
  if (FPageDict) {
    FPage = n;
    SetUpContents();
  }
  if (FOnPageAccess) FOnPageAccess(FPageDict);
}

TPDFStream* TPDFPageTree::NewContentStream(bool Layer, TPDFIndRef*& Ref) {
  TPDFStructure& s = *FStructure;
  TPDFStream* stream = s.NewStream(AnsiString(), false);
  if (Layer) stream->Dictionary()->Add("LC", s.NewCommonName("vUVI"));
  Integer n = 0, g = 0;
  if (const TNewIndObjEvent& event = s.OnNewIndObj()) event(this, n, g, stream);
  Ref = s.NewIndirectRef(n, g);
  return stream;
}

void TPDFPageTree::SetUpContents() {
  TPDFStructure& s = *FStructure;
  FPageContent.clear();
  TPDFObject* c = FPageDict->FindValueByKeyName("Contents", false);
  if (auto* annots = As<TPDFArray>(FPageDict->FindValueByKeyName("Annots", true), TPDFObject::kSpyArray))
    FAnnots->Attach(annots);
  else
    FAnnots->Clear();

  TPDFArray* contents = nullptr;
  TPDFIndRef* ref = nullptr;
  if (!c) {
    NewContentStream(true, ref);
    contents = s.NewArray();
    FPageDict->Add("Contents", contents);
    contents->Add(ref);
  } else if (auto* cref = As<TPDFIndRef>(c, TPDFObject::kSpyIndRef)) {
    contents = As<TPDFArray>(cref->Obj(), TPDFObject::kSpyArray);
    if (!contents) {
      contents = s.NewArray({cref});
      FPageDict->Add("Contents", contents);
    }
  } else {
    // A stream written in place (or anything else) is left as it is.
    contents = As<TPDFArray>(c, TPDFObject::kSpyArray);
    if (!contents) return;
  }

  // The kit draws into the last stream when it is its own and small enough.
  const Integer count = contents->Count();
  auto* last = As<TPDFStream>(count > 0 ? Resolve(contents->GetItem(count - 1)) : nullptr, TPDFObject::kSpyStream);
  bool add = !last;
  if (last) {
    const TPDFDictionary* dict = last->Dictionary();
    const auto* lc = dict ? As<TPDFName>(dict->FindValueByKeyName("LC", false), TPDFObject::kSpyName) : nullptr;
    if (!FUseUnsafeLayers && !(lc && lc->Name() == "vUVI"))
      add = true;
    else
      add = last->Stream().size() > kMaxDrawingLayerSize && !LayersCombined;
  }
  if (add) {
    NewContentStream(true, ref);
    contents->Add(ref);
  }

  FPageContent.reserve(static_cast<size_t>(contents->Count()));
  for (Integer i = 0; i < contents->Count(); ++i) {
    auto* stream = As<TPDFStream>(Resolve(contents->GetItem(i)), TPDFObject::kSpyStream);
    if (!stream) {
      // Once the budget is spent the item stays as it is, without a stream
      // in the page content; the last item is a stream already.
      if (BudgetSpent()) continue;
      stream = NewContentStream(false, ref);
      contents->Replace(i, ref);
    }
    FPageContent.push_back(stream);
  }

  FPainter->PDFPrecNum = s.PDFPrecNum;
  TNotifyEvent onChange = std::move(FPainter->FOnChange);
  FPainter->FOnChange = nullptr;
  FPainter->Clear();
  FPainter->FOnChange = std::move(onChange);
  FPainter->SetSource(FPageContent.back()->GetDecodedStream());
  FLayer = static_cast<Integer>(FPageContent.size());
  FCanDraw = true;
}

void TPDFPageTree::PainterChange(TObject*) {
  if (FLayer > 0 && FPageContent.size() >= static_cast<size_t>(FLayer))
    FPageContent[static_cast<size_t>(FLayer - 1)]->SetTo(FPainter->Source(), false);
}

// ---------------------------------------------------------------------------
// Text extraction

TPDFTextList* TPDFPageTree::GetTextList(Integer ExtractOptions, TPDFTextFunnel* Funnel) {
  if (ExtractOptions != 3 && ExtractOptions != 4) return nullptr;
  auto renderer = std::make_unique<TPDFRenderer>(TextExtractFontCol);
  renderer->FDestination = rdTextFunnel;
  renderer->FPageDict = FPageDict;
  if (Funnel) renderer->SetFunnel(Funnel);
  renderer->Run();
  std::unique_ptr<TPDFTextList> list(renderer->Funnel()->TakeTextList());
  if (!list || !FTextLists) return nullptr;
  FTextLists->Add(list.get());
  return list.release();
}

}  // namespace quorvane
