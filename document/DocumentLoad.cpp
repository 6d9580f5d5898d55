// Loading a file into a document: the whole file as one byte string, the
// header and its version, the cross-reference import, the password test and
// the page-tree set-up, with one more attempt for files that have other data
// before their header.
#include <algorithm>

#include "document/DocumentScan.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"
#include "objects/ExtraFiles.h"
#include "objects/ExtraStrings.h"
#include "platform/Memory.h"

namespace quorvane {

namespace {

// Positions and lengths are 32-bit and a position may stand one past the
// last byte, so the largest image that can be read is one byte short of
// INT32_MAX. Larger streams are refused before anything is read.
constexpr Int64 kMaxSourceSize = Int64{INT32_MAX} - 1;
// The header, the PostScript form and the linearization dictionary are
// looked for in the file's first bytes only.
constexpr Integer kHeadSize = 1024;

class ESourceTooLarge : public Exception {
public:
  ESourceTooLarge() : Exception("The file is too large") {}
};

class EMissingTrailer : public Exception {
public:
  EMissingTrailer() : Exception("The cross-reference data has no trailer") {}
};

inline bool IsVersionChar(char C) { return (C >= '0' && C <= '9') || C == '.'; }
inline bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

// The version run at the front of W, when it has at most one dot.
bool TakeVersion(std::string_view W, AnsiString& Version) {
  size_t run = 0;
  while (run < W.size() && IsVersionChar(W[run])) ++run;
  const std::string_view v = W.substr(0, run);
  if (!IsNumericString(v)) return false;
  Version = AnsiString(v);
  return true;
}

}  // namespace

TPDFReadBudget ReadBudgetFor(int64_t SourceSize) {
  TPDFReadBudget budget;
  const int64_t size = std::max<int64_t>(SourceSize, 0);
  budget.Objects = kObjectBudgetBase + kObjectBudgetPerByte * size;
  budget.Decoded = kDecodeBudgetBase + kDecodeBudgetPerByte * size;
  return budget;
}

void TPDFDocument::PrepareSource(Int64 Size) {
  if (Size > kMaxSourceSize) throw ESourceTooLarge();
  FBudget = ReadBudgetFor(Size);
  FScanner.reset();
  FSource.clear();
  FSource.reserve(static_cast<size_t>(Size));
  AdviseLargeBuffer(FSource.data(), static_cast<size_t>(Size));
}

TQPLLoadResult TPDFDocument::LoadFromStream(TStream& InStream, const WideString& Password) {
  FPDFAModePossible = false;
  try {
    const Int64 size = InStream.Size();
    SourceFileSize = static_cast<Cardinal>(size);
    PrepareSource(size);
    FSource.resize(static_cast<size_t>(size));
    if (size > 0) {
      InStream.SetPosition(0);
      InStream.ReadBuffer(FSource.data(), size);
    }
    return LoadSource(Password);
  } catch (...) {
    ResetDocument();
    return lrError;
  }
}

TQPLLoadResult TPDFDocument::LoadFromString(const AnsiString& Source, const WideString& Password) {
  FPDFAModePossible = false;
  SourceFileSize = static_cast<Cardinal>(Source.size());
  try {
    PrepareSource(static_cast<Int64>(Source.size()));
    FSource.assign(Source);
    return LoadSource(Password);
  } catch (...) {
    ResetDocument();
    return lrError;
  }
}

TQPLLoadResult TPDFDocument::LoadFromFile(const WideString& FileName, const WideString& Password) {
  FPDFAModePossible = false;
  std::unique_ptr<TRividADAWideFileStream> stream = OpenWideFileStream(FileName, kFileModeReadShareRead);
  return LoadFromStream(*stream, Password);
}

TQPLLoadResult TPDFDocument::LoadSource(const WideString& Password) {
  TQPLLoadResult r = ParseSource(Password);
  if (r == lrError) {
    // Other data before the header, or a header at the front that fails with
    // a whole file after it: one more attempt on the data from the first
    // "%PDF-" after the first byte on.
    const size_t at = FSource.find("%PDF-", 1);
    if (at != AnsiString::npos) {
      XRefObjLoaded->Clear();
      FSource.erase(0, at);
      FScanner.reset();
      r = ParseSource(Password);
    }
  }
  if (r != lrOkay) ResetDocument();
  return r;
}

TQPLLoadResult TPDFDocument::ParseSource(const WideString& Password) {
  TQPLLoadResult result = lrError;
  if (!ReadHeader()) return lrError;
  if (!ImportXRef()) return lrError;
  if (!FTrailer) throw EMissingTrailer();

  TPDFObject* encrypt = FTrailer->FindValueByKeyName("Encrypt", false);
  if (encrypt && (encrypt->SpyType == TPDFObject::kSpyDictionary || encrypt->SpyType == TPDFObject::kSpyIndRef)) {
    TryPassword(WideString());
    FUserPasswordBlank = FIsUserPassword;
    TryPassword(Password);
    FOwnerPasswordBlank = FIsOwnerPassword && FIsUserPassword;
    if (!FIsUserPassword && !FIsOwnerPassword) {
      result = lrWrongPassword;
    } else if (!FTrailer->FindValueByKeyName("ID", false)) {
      Decrypt();
      GetID();
    }
  }

  FNoPagesDict = false;
  // The root is looked up once: a second lookup would find the same
  // dictionary, the objects it reads being parsed already.
  TPDFDictionary* pages = result != lrWrongPassword ? PagesDict() : nullptr;
  if (pages) {
    result = lrOkay;
    delete FPageTree;
    FPageTree = nullptr;
    FPageTree = new TPDFPageTree(pages, FImages, FImageLists, FTextLists, FIncludedFonts);
    FPageTree->SetOnDecrypt([this](Integer ObjNum, Integer GenNum) { PageTreeDecrypt(ObjNum, GenNum); });
    FPageTree->SetOnDeleteObj([this](Integer ObjNum, Integer GenNum) { PageTreeDeleteObj(ObjNum, GenNum); });
    FPageTree->SetOnFindPage([this](TPDFIndRef* PageRef) { return FindPage(PageRef); });
    FPageTree->SetPage(1);
    ProbeLinearized();
  } else {
    FNoPagesDict = true;
  }
  return result;
}

bool TPDFDocument::ReadHeader() {
  const std::string_view source(FSource);
  const std::string_view head = source.substr(0, kHeadSize);
  const Integer a = FindSubString("%PDF-", head);
  if (a > 0) {
    const std::string_view w = SubStringView(source, a + 5, 10);
    return !w.empty() && TakeVersion(w, FVersion);
  }
  const Integer b = FindSubString("%!PS-Adobe-", head);
  if (b == 0) return false;
  const std::string_view w = SubStringView(source, b + 11, 20);
  const Integer c = FindSubString("PDF-", w);
  if (c == 0) return false;
  const std::string_view w2 = SubStringView(w, c + 4, 10);
  return !w2.empty() && TakeVersion(w2, FVersion);
}

void TPDFDocument::ProbeLinearized() {
  const std::string_view head = std::string_view(FSource).substr(0, kHeadSize);
  if (FindSubString("/Linearized", head) == 0) {
    FLinearized = false;
    return;
  }
  const Integer p = FindSubString(" obj", head);
  if (p == 0) return;
  // Backwards from the byte before " obj": the generation, then the number.
  Integer i = p - 1;
  auto run = [&](std::string_view& Digits) {
    while (i >= 1 && !IsDigitChar(head[static_cast<size_t>(i - 1)])) --i;
    const Integer end = i;
    while (i >= 1 && IsDigitChar(head[static_cast<size_t>(i - 1)])) --i;
    Digits = head.substr(static_cast<size_t>(i), static_cast<size_t>(end - i));
    return !Digits.empty();
  };
  std::string_view gen, num;
  if (!run(gen) || !run(num)) return;
  TPDFIndObj* o = FindObj(ParseIntDef(num, 0), ParseIntDef(gen, 0));
  if (!o) return;
  TPDFObject* obj = o->Obj();
  if (!obj || obj->SpyType != TPDFObject::kSpyDictionary) return;
  TPDFDictionary* dict = static_cast<TPDFDictionary*>(obj);
  if (!dict->FindValueByKeyName("Linearized", false)) return;
  FLinearized = true;
  dict->Clear();
}

}  // namespace quorvane
