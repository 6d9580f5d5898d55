// A document whose load steps and fields tests may reach, and helpers to
// describe what a document holds.
#pragma once

#include <string>

#include "document/ZerazoPDFLibraryDocument.h"

namespace quorvane::testing {

class TTestDocument : public TPDFDocument {
public:
  using TPDFDocument::AddIndObj;
  using TPDFDocument::FBudget;
  using TPDFDocument::BuildObjectIndex;
  using TPDFDocument::BuildObjectList;
  using TPDFDocument::FIndObjIndex;
  using TPDFDocument::FIndObjKey;
  using TPDFDocument::FIndObjList;
  using TPDFDocument::FObjectStreams;
  using TPDFDocument::FSource;
  using TPDFDocument::FXRefPos;
  using TPDFDocument::ImportXRef;
  using TPDFDocument::ParseSource;
  using TPDFDocument::ReadHeader;
  using TPDFDocument::ResetDocument;
  using TPDFDocument::XRefObjLoaded;
  using TPDFDocument::XRefPosList;
  using TPDFDocument::XRefTable;

  // The image as the load would hold it, then the cross-reference import.
  bool Import(const std::string& Image) {
    FSource = Image;
    return ImportXRef();
  }
};

// Output text with every run of white space made one blank, trimmed:
// "<< /A 5 /B [ 1 2 ] >>".
inline std::string Compact(const std::string& Text) {
  std::string result;
  bool blank = false;
  for (char c : Text) {
    const bool white = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (white) {
      blank = !result.empty();
      continue;
    }
    if (blank) result += ' ';
    blank = false;
    result += c;
  }
  return result;
}

// The object of number ObjNum as compact Output text ("" when there is none).
inline std::string ObjText(TPDFDocument& Doc, Integer ObjNum) {
  TPDFIndObj* o = Doc.FindObj(ObjNum, 0);
  TPDFObject* obj = o ? o->Obj() : nullptr;
  return obj ? Compact(obj->Output()) : std::string();
}

}  // namespace quorvane::testing
