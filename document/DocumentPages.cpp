// The page tree's handlers on the document's side and the kit's lookups.
#include <unordered_set>
#include <vector>

#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"

namespace quorvane {

void TPDFDocument::PageTreeDecrypt(Integer ObjNum, Integer GenNum) {
  TPDFIndObj* o = FindObj(ObjNum, GenNum);
  if (!o || o->Decrypted()) return;
  o->Decrypt();
  DecryptReferences(o->Obj());
}

void TPDFDocument::DecryptReferences(TPDFObject* Obj) {
  // Depth first, entries and items in order, as a recursion would take them,
  // but on a stack of our own: reference chains can be as long as the file.
  // A document that cannot decrypt never flags its objects as decrypted, so
  // the objects and containers met are remembered and not entered twice;
  // entering them again would change nothing.
  std::vector<TPDFObject*> pending{Obj};
  std::unordered_set<const void*> met;
  while (!pending.empty()) {
    TPDFObject* obj = pending.back();
    pending.pop_back();
    if (!obj) continue;
    switch (obj->SpyType) {
      case TPDFObject::kSpyDictionary: {
        if (!met.insert(obj).second) break;
        const auto& entries = static_cast<TPDFDictionary*>(obj)->Entries;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) pending.push_back(it->Value);
        break;
      }
      case TPDFObject::kSpyArray: {
        if (!met.insert(obj).second) break;
        auto* array = static_cast<TPDFArray*>(obj);
        for (Integer i = array->Count() - 1; i >= 0; --i) pending.push_back(array->GetItem(i));
        break;
      }
      case TPDFObject::kSpyIndRef: {
        const auto* ref = static_cast<TPDFIndRef*>(obj);
        TPDFIndObj* o = FindObj(ref->ObjNum, ref->GenNum);
        if (!o || o->Decrypted() || !met.insert(o).second) break;
        o->Decrypt();
        pending.push_back(o->Obj());
        break;
      }
      default:
        break;
    }
  }
}

void TPDFDocument::PageTreeDeleteObj(Integer ObjNum, Integer GenNum) {
  for (Integer i = 0; i < FIndObjList.Count(); ++i) {
    const TPDFIndObj* o = FIndObjList[i];
    if (o->ObjNum() == ObjNum && o->GenNum() == GenNum) {
      FIndObjList.Delete(i);
      break;
    }
  }
  BuildObjectIndex();
}

Integer TPDFDocument::FindPage(TPDFIndRef* PageRef) {
  if (!PageRef) return 0;
  TPDFPageTree& tree = *FPageTree;
  const Int64 start = tree.FWalkSteps;
  const Integer count = tree.PageCount();
  for (Integer page = 1; page <= count; ++page) {
    if (tree.FWalkSteps - start >= kMaxPageSearchSteps) return 0;
    const TPDFIndRef* ref = tree.GetPageRef(page);
    if (ref && ref->ObjNum == PageRef->ObjNum && ref->GenNum == PageRef->GenNum) return page;
  }
  return 0;
}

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
