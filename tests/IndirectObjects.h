// A stand-in for a document's object table: the structure's two events and a
// balancer's resolve through it, so that trees can be built by hand.
#pragma once

#include <map>

#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane::testing {

class TIndirectObjects {
public:
  TIndirectObjects() {
    S.SetOnIndObjLookup([this](TObject*, Integer ObjNum, Integer, TPDFObject*& Obj) { Obj = Find(ObjNum); });
    S.SetOnNewIndObj([this](TObject*, Integer& ObjNum, Integer& GenNum, TPDFObject* Obj) {
      ObjNum = Register(Obj);
      GenNum = 0;
    });
  }

  // The next object number, now standing for Obj.
  Integer Register(TPDFObject* Obj) {
    Objects[FNext] = Obj;
    return FNext++;
  }
  TPDFIndRef* RefTo(TPDFObject* Obj) { return S.NewIndirectRef(Register(Obj), 0); }
  TPDFObject* Find(Integer ObjNum) const {
    const auto It = Objects.find(ObjNum);
    return It == Objects.end() ? nullptr : It->second;
  }
  TPDFDictionary* Dict(const TPDFIndRef* Ref) const { return dynamic_cast<TPDFDictionary*>(Find(Ref->ObjNum)); }

  TPDFStructure S;
  std::map<Integer, TPDFObject*> Objects;

private:
  Integer FNext = 1;
};

}  // namespace quorvane::testing
