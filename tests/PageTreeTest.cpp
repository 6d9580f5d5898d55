#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"
#include "tests/DocumentTestSupport.h"
#include "tests/PdfBuilder.h"

namespace quorvane {
namespace {

using testing::TPdfBuilder;

// Object 1 is the catalog, object 2 the page-tree root; the other objects
// are given as (number, body) pairs, streams as (number, entries, data).
struct TObj {
  int Num;
  std::string Body;
  std::string Data = {};
  bool IsStream = false;
};

TObj Stream(int Num, std::string Entries, std::string Data) { return {Num, std::move(Entries), std::move(Data), true}; }

std::string FileOf(const std::string& Root, const std::vector<TObj>& Objects) {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, Root);
  for (const TObj& o : Objects) {
    if (o.IsStream)
      b.Stream(o.Num, o.Body, o.Data);
    else
      b.Object(o.Num, o.Body);
  }
  return b.Finish("/Root 1 0 R");
}

// A file of objects 1 .. Count written in order, object N's body from
// Body(N), without going through a map: the hostile files hold a million
// objects and more.
std::string BigFile(int Count, const std::function<void(int, std::string&)>& Body) {
  std::string f = "%PDF-1.4\n";
  std::vector<Int64> offsets(static_cast<size_t>(Count) + 1, 0);
  for (int n = 1; n <= Count; ++n) {
    offsets[static_cast<size_t>(n)] = static_cast<Int64>(f.size());
    f += std::to_string(n) + " 0 obj\n";
    Body(n, f);
    f += "\nendobj\n";
  }
  const size_t xref = f.size();
  f += "xref\n0 " + std::to_string(Count + 1) + "\n" + TPdfBuilder::Entry(0, 65535, 'f');
  for (int n = 1; n <= Count; ++n) f += TPdfBuilder::Entry(offsets[static_cast<size_t>(n)], 0, 'n');
  f += "trailer\n<< /Size " + std::to_string(Count + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
       "\n%%EOF\n";
  return f;
}

const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";

std::string Refs(int From, int To) {
  std::string s;
  for (int n = From; n <= To; ++n) s += std::to_string(n) + " 0 R ";
  return s;
}

template <class T>
T* As(TPDFObject* Obj, char Kind) {
  return Obj && Obj->SpyType == Kind ? static_cast<T*>(Obj) : nullptr;
}

TPDFDictionary* DictOf(TPDFDocument& Doc, int Num) {
  TPDFIndObj* o = Doc.FindObj(Num, 0);
  return o ? As<TPDFDictionary>(o->Obj(), TPDFObject::kSpyDictionary) : nullptr;
}

// The object number of a page dictionary, 0 for none.
int NumOf(const TPDFDictionary* Page) { return Page ? Page->IndObjNum() : 0; }

// "/Key value" for every entry, one line.
std::string Entries(const TPDFDictionary* Dict) {
  if (!Dict) return "(none)";
  std::string s;
  for (const TPDFEntry& e : Dict->Entries) {
    if (!s.empty()) s += ' ';
    s += "/" + e.Key->Name() + " " + e.Value->Output();
  }
  return s;
}

Integer SizeOf(TPDFDocument& Doc) { return Doc.Trailer()->IntValue("Size", -1); }

std::string Deflate(const std::string& Data) {
  uLongf size = compressBound(static_cast<uLong>(Data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(Data.data()),
            static_cast<uLong>(Data.size()), 6);
  out.resize(size);
  return out;
}

// Parsed objects of the file, numbered up to Last.
int DecodedCount(const TPDFDocument& Doc, int Last) {
  int n = 0;
  for (Integer i = 0; i < Doc.IndObjList().Count(); ++i) {
    const TPDFIndObj* o = Doc.IndObjList()[i];
    n += o->Decoded() && o->ObjNum() <= Last ? 1 : 0;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Counting pages

TEST(PageTree, PageCount) {
  struct Case {
    const char* Name;
    std::string Root;
    std::vector<TObj> Objects;
    Integer Expected;
  } Cases[] = {
      {"no /Count", "<< /Type /Pages /Kids [3 0 R] >>", {}, 0},
      {"negative", "<< /Type /Pages /Count -3 /Kids [3 0 R] >>", {}, 0},
      {"not a number", "<< /Type /Pages /Count /Three /Kids [3 0 R] >>", {}, 0},
      {"through a reference", "<< /Type /Pages /Count 4 0 R /Kids [3 0 R] >>", {{4, "1"}}, 1},
      {"largest", "<< /Type /Pages /Count 2147483647 /Kids [3 0 R] >>", {}, 2147483647},
  };
  for (const Case& c : Cases) {
    std::vector<TObj> objects = c.Objects;
    objects.push_back({3, "<< /Type /Page /Parent 2 0 R /Contents [] >>"});
    TPDFDocument doc;
    ASSERT_EQ(doc.LoadFromString(FileOf(c.Root, objects), u""), lrOkay) << c.Name;
    EXPECT_EQ(doc.PageCount(), c.Expected) << c.Name;
  }
}

TEST(PageTree, WithoutCountNothingIsSelectedOrAdded) {
  const std::string file = FileOf("<< /Type /Pages /Kids [3 0 R] >>", {{3, "<< /Type /Page /Parent 2 0 R >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  const TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(tree.Page(), 0);
  EXPECT_EQ(tree.ThisPage(), nullptr);
  EXPECT_FALSE(tree.CanDraw());
  EXPECT_EQ(doc.ObjCount(), 3);
  EXPECT_EQ(SizeOf(doc), 4);
  EXPECT_EQ(doc.FindObj(3, 0)->Decoded(), false);
}

// ---------------------------------------------------------------------------
// Finding pages

// A tree and the object numbers GetPage gives for pages 0, 1, 2 ... (0 for
// none). Pages 10 .. 19 are page dictionaries, 20 .. 29 pages nodes.
struct TTreeCase {
  const char* Name;
  std::string Root;
  std::vector<TObj> Objects;
  std::vector<int> Expected;
};

const std::string P = "<< /Type /Page >>";

void ExpectPages(const std::vector<TTreeCase>& Cases) {
  for (const TTreeCase& c : Cases) {
    TPDFDocument doc;
    ASSERT_EQ(doc.LoadFromString(FileOf(c.Root, c.Objects), u""), lrOkay) << c.Name;
    TPDFPageTree& tree = *doc.PageTree();
    std::vector<int> found;
    for (Integer n = 0; n < static_cast<Integer>(c.Expected.size()); ++n) found.push_back(NumOf(tree.GetPage(n)));
    EXPECT_EQ(found, c.Expected) << c.Name;
  }
}

TEST(PageTree, GetPage) {
  ExpectPages({
      {"flat",
       "<< /Type /Pages /Count 3 /Kids [10 0 R 11 0 R 12 0 R] >>",
       {{10, P}, {11, P}, {12, P}},
       {0, 10, 11, 12, 0}},
      // Only the flat answer takes a dictionary without /Type that has
      // /Contents as a page: the walk would pass it over.
      {"flat answer without walking",
       "<< /Type /Pages /Count 3 /Kids [10 0 R 11 0 R 12 0 R] >>",
       {{10, P}, {11, "<< /Contents [] >>"}, {12, P}},
       {0, 10, 11, 12, 0}},
      {"flat item of another type falls back to the walk",
       "<< /Type /Pages /Count 2 /Kids [20 0 R 10 0 R] >>",
       {{20, "<< /Type /Pages /Count 1 /Kids [11 0 R] >>"}, {10, P}, {11, P}},
       {0, 11, 10, 0}},
      {"flat item that is no dictionary gives nothing",
       "<< /Type /Pages /Count 2 /Kids [10 0 R 11 0 R] >>",
       {{10, P}, {11, "42"}},
       {0, 10, 0, 0}},
      {"flat item that is no reference falls back to the walk",
       "<< /Type /Pages /Count 2 /Kids [<< /Type /Page >> 10 0 R] >>",
       {{10, P}},
       {0, 10, 10, 0}},
      {"node skipped by its count or entered",
       "<< /Type /Pages /Count 3 /Kids [20 0 R 12 0 R] >>",
       {{20, "<< /Type /Pages /Count 2 /Kids [10 0 R 11 0 R] >>"}, {10, P}, {11, P}, {12, P}},
       {0, 10, 11, 12, 0}},
      // Page 2 descends into the node, which has one page only: nothing,
      // and page 12 after the node is not tried.
      {"node whose count is too large",
       "<< /Type /Pages /Count 4 /Kids [20 0 R 12 0 R] >>",
       {{20, "<< /Type /Pages /Count 3 /Kids [10 0 R] >>"}, {10, P}, {12, P}},
       {0, 10, 0, 0, 12, 0}},
      {"node without /Type but with /Kids",
       "<< /Type /Pages /Count 2 /Kids [20 0 R 12 0 R] >>",
       {{20, "<< /Count 1 /Kids [10 0 R] >>"}, {10, P}, {12, P}},
       {0, 10, 12, 0}},
      {"items that are no references or of another type are passed over",
       "<< /Type /Pages /Count 2 /Kids [7 << /Type /Page >> 13 0 R 10 0 R 11 0 R] >>",
       {{13, "<< /Type /Font >>"}, {10, P}, {11, P}},
       {0, 10, 11, 0}},
      {"node whose /Kids is not an array is passed over",
       "<< /Type /Pages /Count 2 /Kids [20 0 R 10 0 R 11 0 R] >>",
       {{20, "<< /Type /Pages /Count 5 /Kids 10 >>"}, {10, P}, {11, P}},
       {0, 10, 11, 0}},
      {"negative count of a node",
       "<< /Type /Pages /Count 2 /Kids [20 0 R 10 0 R 11 0 R 12 0 R] >>",
       {{20, "<< /Type /Pages /Count -1 /Kids [] >>"}, {10, P}, {11, P}, {12, P}},
       {0, 11, 12, 0}},
      {"/Kids through a reference", "<< /Type /Pages /Count 1 /Kids 20 0 R >>", {{20, "[10 0 R]"}, {10, P}}, {0, 10, 0}},
      {"no /Kids", "<< /Type /Pages /Count 1 >>", {}, {0, 0, 0}},
  });
}

TEST(PageTree, LookupResolvesOnlyThePathAndTheItemsBeforeIt) {
  // Page 5 lies in the second of three nodes of two pages each.
  const std::string file = FileOf("<< /Type /Pages /Count 6 /Kids [20 0 R 21 0 R 22 0 R] >>",
                                  {{20, "<< /Type /Pages /Count 2 /Kids [10 0 R 11 0 R] >>"},
                                   {21, "<< /Type /Pages /Count 2 /Kids [12 0 R 13 0 R] >>"},
                                   {22, "<< /Type /Pages /Count 2 /Kids [14 0 R 15 0 R] >>"},
                                   {10, "<< /Type /Page >>"},
                                   {11, "<< /Type /Page >>"},
                                   {12, "<< /Type /Page >>"},
                                   {13, "<< /Type /Page >>"},
                                   {14, "<< /Type /Page >>"},
                                   {15, "<< /Type /Page >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  EXPECT_EQ(NumOf(doc.PageTree()->GetPage(4)), 13);
  std::vector<int> decoded;
  for (int n : {1, 2, 10, 11, 12, 13, 14, 15, 20, 21, 22})
    if (doc.FindObj(n, 0)->Decoded()) decoded.push_back(n);
  // Page 1 at load: 20 and 10; page 4: 20 skipped, 21 and its 12 and 13.
  EXPECT_EQ(decoded, (std::vector<int>{1, 2, 10, 12, 13, 20, 21}));
}

TEST(PageTree, MissingKidBecomesABlankPage) {
  // Objects 1, 2, 10 and 11 (no dictionary) are in the file, /Size 12.
  struct Case {
    const char* Name;
    std::string Kids;
    std::string KidsAfter;
    int Selected;  // page 1 at the load
    int Pointer;   // the last kids reference the load met
    int Again;     // page 1 looked up once more
    Integer Objects, Size;
  } Cases[] = {
      // The blank page (12) is not counted; page 1 gets a content stream (13).
      {"before a page", "[99 0 R 10 0 R]", "[ 12 0 R 10 0 R ]", 10, 10, 12, 6, 14},
      {"object of another kind", "[11 0 R 10 0 R]", "[ 12 0 R 10 0 R ]", 10, 10, 12, 6, 14},
      // The last blank page made is the result.
      {"two of them", "[99 0 R 11 0 R]", "[ 12 0 R 13 0 R ]", 13, 13, 12, 7, 15},
      // One kid per page: the flat answer makes no blank page.
      {"flat", "[99 0 R]", "[ 99 0 R ]", 0, 99, 0, 4, 12},
  };
  for (const Case& c : Cases) {
    const std::string file = FileOf("<< /Type /Pages /Count 1 /Kids " + c.Kids + " >>",
                                    {{10, "<< /Type /Page /Contents [] >>"}, {11, "(text)"}});
    TPDFDocument doc;
    ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay) << c.Name;
    TPDFPageTree& tree = *doc.PageTree();
    EXPECT_EQ(DictOf(doc, 2)->FindValueByKeyName("Kids", false)->Output(), c.KidsAfter) << c.Name;
    EXPECT_EQ(NumOf(tree.ThisPage()), c.Selected) << c.Name;
    EXPECT_EQ(tree.PageObjNum, c.Pointer) << c.Name;
    EXPECT_EQ(doc.ObjCount(), c.Objects) << c.Name;
    EXPECT_EQ(SizeOf(doc), c.Size) << c.Name;
    EXPECT_EQ(tree.PageCount(), 1) << c.Name;
    // The blank pages count from now on.
    EXPECT_EQ(NumOf(tree.GetPage(1)), c.Again) << c.Name;
  }
}

TEST(PageTree, BlankPage) {
  const std::string file =
      FileOf("<< /Type /Pages /Count 1 /Kids [99 0 R 10 0 R] >>", {{10, "<< /Type /Page /Contents [] >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  const TPDFDictionary* blank = DictOf(doc, 11);
  EXPECT_EQ(Entries(blank),
            "/Type /Page /Parent 2 0 R /Resources <<\n>>\n /MediaBox [ 0 0 612 792 ] /CropBox [ 0 0 612 792 ] "
            "/Rotate 0");
  EXPECT_EQ(blank->IndGenNum(), 0);
  // Reals, although written as whole numbers.
  const auto* box = As<TPDFArray>(blank->FindValueByKeyName("MediaBox", false), TPDFObject::kSpyArray);
  EXPECT_EQ(static_cast<TPDFNumeric*>(box->Item(2))->AsDouble(), 612.0);
}

// ---------------------------------------------------------------------------
// Setting up page 1

struct TContentCase {
  const char* Name;
  std::string Page;  // the body of object 10, page 1
  std::vector<TObj> Objects;
  std::string Contents;  // page 1's /Contents after the load
  Integer Layer;         // content streams; 0: none set up
  std::string Painted;   // what the painter received
  int Added;             // new indirect objects
};

void CheckContents(const TContentCase& C) {
  const std::string file = FileOf("<< /Type /Pages /Count 1 /Kids [10 0 R] >>",
                                  [&] {
                                    std::vector<TObj> objects = C.Objects;
                                    objects.insert(objects.begin(), {10, C.Page});
                                    return objects;
                                  }());
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay) << C.Name;
  const TPDFPageTree& tree = *doc.PageTree();
  ASSERT_EQ(NumOf(tree.ThisPage()), 10) << C.Name;
  EXPECT_EQ(tree.Page(), 1) << C.Name;
  const TPDFObject* contents = tree.ThisPage()->FindValueByKeyName("Contents", false);
  EXPECT_EQ(contents ? contents->Output() : "(none)", C.Contents) << C.Name;
  EXPECT_EQ(tree.Layer(), C.Layer) << C.Name;
  EXPECT_EQ(tree.CanDraw(), C.Layer > 0) << C.Name;
  EXPECT_EQ(tree.PageContent().size(), static_cast<size_t>(C.Layer)) << C.Name;
  EXPECT_EQ(tree.Painter()->Source(), C.Painted) << C.Name;
  // Page 1 is set up twice, the painter cleared each time.
  EXPECT_EQ(tree.Painter()->ClearCount(), C.Layer > 0 ? 2 : 0) << C.Name;
  const int files = static_cast<int>(C.Objects.size()) + 3;
  EXPECT_EQ(doc.ObjCount(), files + C.Added) << C.Name;
}

TEST(PageTree, ContentSetUp) {
  const std::string big(kMaxDrawingLayerSize, 'x');
  const std::string tooBig(kMaxDrawingLayerSize + 1, 'x');
  // New objects are numbered from the highest of the file on.
  const TContentCase Cases[] = {
      {"no /Contents", "<< /Type /Page >>", {}, "[ 11 0 R ]", 1, "", 1},
      {"a stream of the file", "<< /Type /Page /Contents 11 0 R >>", {Stream(11, "", "BT ET")}, "[ 11 0 R 12 0 R ]", 2,
       "", 1},
      {"an array object", "<< /Type /Page /Contents 12 0 R >>", {{12, "[11 0 R]"}, Stream(11, "", "BT ET")}, "12 0 R",
       2, "", 1},
      {"last stream drawn on already",
       "<< /Type /Page /Contents [11 0 R 12 0 R] >>",
       {Stream(11, "", "BT ET"), Stream(12, "/LC /vUVI", "0 0 m")},
       "[ 11 0 R 12 0 R ]",
       2,
       "0 0 m",
       0},
      {"its data decoded",
       "<< /Type /Page /Contents [12 0 R] >>",
       {Stream(12, "/LC /vUVI /Filter /FlateDecode", Deflate("1 0 0 1 0 0 cm"))},
       "[ 12 0 R ]",
       1,
       "1 0 0 1 0 0 cm",
       0},
      {"of the largest size", "<< /Type /Page /Contents [12 0 R] >>", {Stream(12, "/LC /vUVI", big)}, "[ 12 0 R ]", 1,
       big, 0},
      {"too large", "<< /Type /Page /Contents [12 0 R] >>", {Stream(12, "/LC /vUVI", tooBig)}, "[ 12 0 R 13 0 R ]", 2,
       "", 1},
      {"/LC that is not a name",
       "<< /Type /Page /Contents [12 0 R] >>",
       {Stream(12, "/LC (vUVI)", "0 0 m")},
       "[ 12 0 R 13 0 R ]",
       2,
       "",
       1},
      {"/LC of another name",
       "<< /Type /Page /Contents [12 0 R] >>",
       {Stream(12, "/LC /Other", "0 0 m")},
       "[ 12 0 R 13 0 R ]",
       2,
       "",
       1},
      {"empty array", "<< /Type /Page /Contents [] >>", {}, "[ 11 0 R ]", 1, "", 1},
      // The drawing stream (12) is added first, then the missing item gets
      // an empty stream (13).
      {"an item that is no stream",
       "<< /Type /Page /Contents [99 0 R 11 0 R] >>",
       {Stream(11, "", "BT ET")},
       "[ 13 0 R 11 0 R 12 0 R ]",
       3,
       "",
       2},
      {"a reference to nothing", "<< /Type /Page /Contents 99 0 R >>", {}, "[ 12 0 R 11 0 R ]", 2, "", 2},
      {"a dictionary in place", "<< /Type /Page /Contents << /Length 0 >> >>", {}, "<<\n/Length 0\n>>\n", 0, "", 0},
      {"a number", "<< /Type /Page /Contents 5 >>", {}, "5", 0, "", 0},
  };
  for (const TContentCase& c : Cases) CheckContents(c);
}

TEST(PageTree, NewContentStreams) {
  // A drawing stream with /LC /vUVI (11), and an empty one without it in
  // place of the missing item (12): two new objects, although page 1 is
  // set up twice.
  const std::string file =
      FileOf("<< /Type /Pages /Count 1 /Kids [10 0 R] >>", {{10, "<< /Type /Page /Contents [99 0 R] >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  EXPECT_EQ(SizeOf(doc), 13);
  EXPECT_EQ(doc.ObjCount(), 5);
  const TPDFPageTree& tree = *doc.PageTree();
  ASSERT_EQ(tree.PageContent().size(), 2u);
  // The stream in place of the missing item has no /LC; the drawing one has.
  EXPECT_EQ(Entries(tree.PageContent()[0]->Dictionary()), "/Length 0");
  EXPECT_EQ(Entries(tree.PageContent()[1]->Dictionary()), "/Length 0 /LC /vUVI");
  EXPECT_EQ(tree.PageContent()[1]->Stream(), "");
  EXPECT_EQ(tree.PageContent()[1]->IndObjNum(), 11);
  EXPECT_EQ(tree.PageContent()[0]->IndObjNum(), 12);
}

TEST(PageTree, SelectingAgainAddsNothing) {
  const std::string file = FileOf("<< /Type /Pages /Count 2 /Kids [10 0 R 11 0 R] >>",
                                  {{10, "<< /Type /Page >>"}, {11, "<< /Type /Page /Contents 12 0 R >>"},
                                   Stream(12, "", "BT ET")});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(SizeOf(doc), 14);
  tree.SetPage(2);
  EXPECT_EQ(tree.Page(), 2);
  EXPECT_EQ(SizeOf(doc), 15);
  for (Integer value : {1, 2, 0, 3, -1}) tree.SetPage(value);
  // Out of range keeps page 2, which is set up again without more objects.
  EXPECT_EQ(tree.Page(), 2);
  EXPECT_EQ(NumOf(tree.ThisPage()), 11);
  EXPECT_EQ(SizeOf(doc), 15);
  EXPECT_EQ(doc.ObjCount(), 7);
}

TEST(PageTree, PainterChangeRewritesTheDrawingStream) {
  const std::string file = FileOf("<< /Type /Pages /Count 1 /Kids [10 0 R] >>",
                                  {{10, "<< /Type /Page /Contents 11 0 R >>"},
                                   Stream(11, "/LC /vUVI /Filter /FlateDecode", Deflate("q Q"))});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(tree.Painter()->Source(), "q Q");
  tree.Painter()->Append(" 0 g");
  TPDFStream* drawn = tree.PageContent().back();
  EXPECT_EQ(drawn->Stream(), "q Q 0 g");
  EXPECT_EQ(Entries(drawn->Dictionary()), "/LC /vUVI /Length 7");
}

TEST(PageTree, PageAccessEvent) {
  const std::string file =
      FileOf("<< /Type /Pages /Count 2 /Kids [10 0 R 11 0 R] >>", {{10, "<< /Type /Page >>"}, {11, "42"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  std::vector<int> seen;
  tree.SetOnPageAccess([&](TPDFDictionary* Page) { seen.push_back(NumOf(Page)); });
  tree.SetPage(1);
  tree.SetPage(2);  // no page there: the selection has no page
  EXPECT_EQ(seen, (std::vector<int>{10, 0}));
  EXPECT_EQ(tree.Page(), 1);
  EXPECT_EQ(tree.ThisPage(), nullptr);
}

TEST(PageTree, AnnotationsAttached) {
  const std::string file = FileOf("<< /Type /Pages /Count 1 /Kids [10 0 R] >>",
                                  {{10, "<< /Type /Page /Annots 11 0 R >>"}, {11, "[ 12 0 R ]"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  const TPDFArray* annots = doc.PageTree()->Annots()->Attached();
  ASSERT_NE(annots, nullptr);
  EXPECT_EQ(annots->Output(), "[ 12 0 R ]");
}

TEST(PageTree, ExceptionAtSetUpFailsTheLoad) {
  struct Case {
    const char* Parms;
    TQPLLoadResult Expected;
  } Cases[] = {
      {"<< /Predictor 12 /Colors 1 /Columns 1 >>", lrOkay},
      {"<< /Predictor 12 /Colors -1 /Columns 1 >>", lrError},
  };
  for (const Case& c : Cases) {
    const std::string file =
        FileOf("<< /Type /Pages /Count 1 /Kids [10 0 R] >>",
               {{10, "<< /Type /Page /Contents 11 0 R >>"},
                Stream(11, std::string("/LC /vUVI /Filter /FlateDecode /DecodeParms ") + c.Parms, Deflate(std::string("\0q", 2)))});
    TPDFDocument doc;
    EXPECT_EQ(doc.LoadFromString(file, u""), c.Expected) << c.Parms;
    if (c.Expected == lrOkay) continue;
    // Reset: nothing of the file is left.
    EXPECT_EQ(doc.ObjCount(), 0);
    EXPECT_EQ(doc.Trailer()->Count(), 0);
    EXPECT_TRUE(doc.Source().empty());
    EXPECT_EQ(doc.PageTree()->PagesDict(), nullptr);
    EXPECT_EQ(doc.PageCount(), 0);
  }
}

TEST(PageTree, BlankDocument) {
  TPDFDocument doc;
  ASSERT_TRUE(doc.CreateBlank());
  EXPECT_EQ(SizeOf(doc), 6);
  const TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(NumOf(tree.ThisPage()), 2);
  EXPECT_EQ(tree.ThisPage()->FindValueByKeyName("Contents", false)->Output(), "[ 5 0 R ]");
  EXPECT_EQ(tree.Layer(), 1);
}

// ---------------------------------------------------------------------------
// The kit's calls

TEST(PageTree, GetTextList) {
  const std::string file = FileOf("<< /Type /Pages /Count 1 /Kids [10 0 R] >>", {{10, "<< /Type /Page >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  for (Integer options : {-1, 0, 1, 2, 5}) EXPECT_EQ(tree.GetTextList(options, nullptr), nullptr) << options;
  for (Integer options : {3, 4}) {
    TPDFTextList* list = tree.GetTextList(options, nullptr);
    ASSERT_NE(list, nullptr) << options;
    EXPECT_TRUE(doc.IsTextList(list)) << options;
  }
  TPDFTextFunnel funnel;
  TPDFTextList* list = tree.GetTextList(3, &funnel);
  EXPECT_TRUE(doc.IsTextList(list));
  EXPECT_EQ(funnel.TakeTextList(), nullptr);  // the document holds it now
}

TEST(PageTree, FindPage) {
  const std::string file =
      FileOf("<< /Type /Pages /Count 3 /Kids [20 0 R 12 0 R] >>",
             {{20, "<< /Type /Pages /Count 2 /Kids [10 0 R 11 0 R] >>"}, {10, "<< /Type /Page >>"},
              {11, "<< /Type /Page >>"}, {12, "<< /Type /Page >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  TPDFStructure& s = *doc.Structure();
  struct Case {
    Integer ObjNum, GenNum, Expected;
  } Cases[] = {{10, 0, 1}, {11, 0, 2}, {12, 0, 3}, {12, 1, 0}, {20, 0, 0}, {99, 0, 0}};
  for (const Case& c : Cases) {
    TPDFIndRef* ref = s.NewIndirectRef(c.ObjNum, c.GenNum);
    EXPECT_EQ(doc.FindPage(ref), c.Expected) << c.ObjNum << " " << c.GenNum;
    // The tree's own search knows page 1 from the load, then asks the document.
    EXPECT_EQ(tree.FindPage(ref), c.Expected) << c.ObjNum << " " << c.GenNum;
  }
  EXPECT_EQ(doc.FindPage(nullptr), 0);
  EXPECT_EQ(tree.GetPageRef(3)->Output(), "12 0 R");
  EXPECT_EQ(tree.GetPageRef(4), nullptr);

  TPDFDocument empty;
  EXPECT_EQ(empty.FindPage(s.NewIndirectRef(10, 0)), 0);
  EXPECT_EQ(empty.PageTree()->FindPage(s.NewIndirectRef(10, 0)), 0);
}

TEST(PageTree, FindPageGivesUpAtItsBound) {
  // One kid too few for the count: no flat answer, so looking up page i
  // examines i items, and the search for page j has examined
  // (j - 1) j / 2 items before its last lookup.
  Integer last = 1;
  while (Int64{last} * (last + 1) / 2 < kMaxPageSearchSteps) ++last;
  // The search for page `last` starts its last lookup below the bound; the
  // one for page `last` + 1 reaches it first.
  const int pages = last + 1;
  const std::string file = BigFile(pages + 2, [&](int n, std::string& f) {
    if (n == 1) {
      f += kCatalog;
    } else if (n == 2) {
      f += "<< /Type /Pages /Count " + std::to_string(pages + 1) + " /Kids [" + Refs(3, pages + 2) + "] >>";
    } else {
      f += "<< /Type /Page /Contents [] >>";
    }
  });
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFStructure& s = *doc.Structure();
  EXPECT_EQ(doc.FindPage(s.NewIndirectRef(last + 2, 0)), last);
  EXPECT_EQ(doc.FindPage(s.NewIndirectRef(last + 3, 0)), 0);
  // The lookup itself still finds the page.
  EXPECT_EQ(NumOf(doc.PageTree()->GetPage(last + 1)), last + 3);
}

TEST(PageTree, DocumentHandlers) {
  // 10 -> 11 -> 10 is a reference cycle; 12 is not reachable from 10.
  const std::string file =
      FileOf("<< /Type /Pages /Count 1 /Kids [10 0 R] >>",
             {{10, "<< /Type /Page /Contents [] /Resources << /Font << /F1 11 0 R >> >> >>"},
              {11, "<< /Type /Font /Back [10 0 R 99 0 R] >>"}, {12, "<< /Type /Font >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  EXPECT_FALSE(doc.FindObj(11, 0)->Decoded());
  // Plain file: nothing is decrypted, but the references are followed once.
  doc.PageTree()->OnDecrypt()(10, 0);
  EXPECT_TRUE(doc.FindObj(11, 0)->Decoded());
  EXPECT_FALSE(doc.FindObj(12, 0)->Decoded());
  EXPECT_FALSE(doc.FindObj(11, 0)->Decrypted());

  struct Case {
    Integer ObjNum, GenNum;
    bool Deleted;
  } Cases[] = {{12, 1, false}, {12, 0, true}, {12, 0, false}, {99, 0, false}};
  for (const Case& c : Cases) {
    const Integer before = doc.ObjCount();
    doc.PageTree()->OnDeleteObj()(c.ObjNum, c.GenNum);
    EXPECT_EQ(doc.ObjCount(), before - (c.Deleted ? 1 : 0)) << c.ObjNum << " " << c.GenNum;
  }
  EXPECT_EQ(doc.FindObj(12, 0), nullptr);
  EXPECT_NE(doc.FindObj(11, 0), nullptr);
  EXPECT_EQ(doc.PageTree()->OnFindPage()(doc.Structure()->NewIndirectRef(10, 0)), 1);
}

// ---------------------------------------------------------------------------
// Hostile trees

TEST(PageTree, KidsCycles) {
  ExpectPages({
      {"root in its own kids", "<< /Type /Pages /Count 5 /Kids [2 0 R] >>", {}, {0, 0, 0}},
      {"root in its own kids before a page", "<< /Type /Pages /Count 5 /Kids [2 0 R 10 0 R] >>", {{10, P}},
       {0, 10, 0}},
      {"node in its own kids", "<< /Type /Pages /Count 5 /Kids [20 0 R] >>",
       {{20, "<< /Type /Pages /Count 5 /Kids [20 0 R] >>"}}, {0, 0, 0}},
      {"two nodes", "<< /Type /Pages /Count 5 /Kids [20 0 R] >>",
       {{20, "<< /Type /Pages /Count 5 /Kids [21 0 R] >>"}, {21, "<< /Type /Pages /Count 5 /Kids [20 0 R] >>"}},
       {0, 0, 0}},
      // Page 2 counts page 10, comes back to node 20 through its count and
      // passes it over, and finds page 11.
      {"through the count", "<< /Type /Pages /Count 3 /Kids [20 0 R] >>",
       {{20, "<< /Type /Pages /Count 3 /Kids [10 0 R 20 0 R 11 0 R] >>"}, {10, P}, {11, P}}, {0, 10, 11, 0}},
      {"node whose kids array is its parent's", "<< /Type /Pages /Count 2 /Kids 30 0 R >>",
       {{30, "[20 0 R 10 0 R]"}, {20, "<< /Type /Pages /Count 2 /Kids 30 0 R >>"}, {10, P}}, {0, 10, 10}},
  });
}

TEST(PageTree, HugeCount) {
  const std::string file = FileOf("<< /Type /Pages /Count 2147483647 /Kids [10 0 R] >>", {{10, "<< /Type /Page >>"}});
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(tree.PageCount(), 2147483647);
  EXPECT_EQ(NumOf(tree.ThisPage()), 10);
  EXPECT_EQ(tree.GetPage(2147483647), nullptr);
  tree.SetPage(2147483647);
  EXPECT_EQ(tree.Page(), 1);
}

// Pages of a tree of nodes that share their kids: node k has /Count 2^k
// and twice node k - 1 as kids, node 0 is the page. Every page number up to
// 2^Levels finds that page, through Levels nodes.
std::string DoublingTree(int Levels) {
  // 1 catalog, 2 root (node Levels), 3 .. Levels + 1 nodes Levels - 1 .. 1,
  // Levels + 2 the page, Levels + 3 another page.
  return BigFile(Levels + 3, [&](int n, std::string& f) {
    if (n == 1) {
      f += kCatalog;
      return;
    }
    if (n >= Levels + 2) {
      f += "<< /Type /Page >>";
      return;
    }
    const int level = Levels + 2 - n;
    const std::string kid = std::to_string(n + 1) + " 0 R ";
    f += "<< /Type /Pages /Count " + std::to_string(1u << level) + " /Kids [" + kid + kid + "] >>";
  });
}

TEST(PageTree, KnownPagesBound) {
  const int levels = 21;
  static_assert(kMaxKnownPages == 1 << 20);
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(DoublingTree(levels), u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  const int page = levels + 2, other = levels + 3;
  ASSERT_EQ(tree.PageCount(), 1 << levels);
  for (Integer n : {kMaxKnownPages, kMaxKnownPages + 1}) {
    tree.SetPage(n);
    EXPECT_EQ(NumOf(tree.ThisPage()), page) << n;
  }
  // The lowest node's kids now lead to the other page. The page at the
  // bound is remembered; the one above it is looked up anew.
  TPDFArray* kids = As<TPDFArray>(DictOf(doc, levels + 1)->FindValueByKeyName("Kids", false), TPDFObject::kSpyArray);
  for (Integer i = 0; i < 2; ++i) kids->Replace(i, doc.Structure()->NewIndirectRef(other, 0));
  tree.SetPage(kMaxKnownPages);
  EXPECT_EQ(NumOf(tree.ThisPage()), page);
  tree.SetPage(kMaxKnownPages + 1);
  EXPECT_EQ(NumOf(tree.ThisPage()), other);
  tree.SetPage(1);
  EXPECT_EQ(NumOf(tree.ThisPage()), page);
  EXPECT_EQ(NumOf(tree.GetPage(1 << levels)), other);
}

TEST(PageTree, MillionPagesFlat) {
  constexpr int kPages = 1000000;
  const std::string file = BigFile(kPages + 2, [](int n, std::string& f) {
    if (n == 1)
      f += kCatalog;
    else if (n == 2)
      f += "<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + Refs(3, kPages + 2) + "] >>";
    else
      f += "<< /Type /Page /Parent 2 0 R /Contents [] >>";
  });
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(NumOf(tree.ThisPage()), 3);
  EXPECT_EQ(NumOf(tree.GetPage(kPages)), kPages + 2);
  EXPECT_EQ(NumOf(tree.GetPage(kPages / 2)), kPages / 2 + 2);
  // The catalog, the root and three pages.
  EXPECT_EQ(DecodedCount(doc, kPages + 2), 5);
}

TEST(PageTree, MillionPagesBalanced) {
  // A hundred kids per node: the root, 100 nodes, 10,000 nodes, then the
  // pages. Objects: 1 catalog, 2 root, 3 .. 102, 103 .. 10102, pages from
  // 10103 on.
  constexpr int kFan = 100;
  constexpr int kPages = kFan * kFan * kFan;
  constexpr int kMid = 3, kLow = kMid + kFan, kFirstPage = kLow + kFan * kFan;
  const std::string file = BigFile(kFirstPage + kPages - 1, [&](int n, std::string& f) {
    auto node = [&](int Count, int FirstKid) {
      f += "<< /Type /Pages /Count " + std::to_string(Count) + " /Kids [" + Refs(FirstKid, FirstKid + kFan - 1) +
           "] >>";
    };
    if (n == 1)
      f += kCatalog;
    else if (n == 2)
      node(kPages, kMid);
    else if (n < kLow)
      node(kFan * kFan, kLow + (n - kMid) * kFan);
    else if (n < kFirstPage)
      node(kFan, kFirstPage + (n - kLow) * kFan);
    else
      f += "<< /Type /Page /Contents [] >>";
  });
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(NumOf(tree.ThisPage()), kFirstPage);
  // Catalog, root, one node on each level and page 1.
  EXPECT_EQ(DecodedCount(doc, kFirstPage + kPages - 1), 5);
  for (Integer n : {1, 2, 101, 123457, kPages}) EXPECT_EQ(NumOf(tree.GetPage(n)), kFirstPage + n - 1) << n;
}

TEST(PageTree, MillionLevelsDeep) {
  constexpr int kLevels = 1000000;
  // Nodes 2 .. kLevels + 1, each with the next as its only kid; the deepest
  // one leads back to the root, then to the page.
  const std::string file = BigFile(kLevels + 2, [](int n, std::string& f) {
    if (n == 1)
      f += kCatalog;
    else if (n <= kLevels)
      f += "<< /Type /Pages /Count 1 /Kids [" + std::to_string(n + 1) + " 0 R] >>";
    else if (n == kLevels + 1)
      f += "<< /Type /Pages /Count 1 /Kids [2 0 R " + std::to_string(n + 1) + " 0 R] >>";
    else
      f += "<< /Type /Page /Contents [] >>";
  });
  TPDFDocument doc;
  ASSERT_EQ(doc.LoadFromString(file, u""), lrOkay);
  EXPECT_EQ(NumOf(doc.PageTree()->ThisPage()), kLevels + 2);
  // Only the content stream was added.
  EXPECT_EQ(doc.ObjCount(), kLevels + 3);
}

TEST(PageTree, MillionMissingKidsUpToTheBound) {
  constexpr int kMissing = kMaxBlankPages + 1;
  static_assert(kMissing > 1000000);
  // Every kid but the last refers to an object that is not in the file,
  // and that no new object reaches.
  std::string kids;
  kids.reserve(kMissing * 12 + 8);
  for (int i = 0; i < kMissing; ++i) kids += "9999999 0 R ";
  const std::string file =
      FileOf("<< /Type /Pages /Count 1 /Kids [" + kids + "3 0 R] >>", {{3, "<< /Type /Page /Contents [] >>"}});
  // Parsed without the read budget a load sets, which ends the blank pages
  // of a file this size long before the bound (BlankPagesEndWithTheBudget).
  testing::TTestDocument doc;
  doc.FSource = file;
  ASSERT_EQ(doc.ParseSource(u""), lrOkay);
  TPDFPageTree& tree = *doc.PageTree();
  EXPECT_EQ(NumOf(tree.ThisPage()), 3);
  // The blank pages are objects 4 .. kMaxBlankPages + 3, the content stream
  // follows. The last missing kid is passed over and stays.
  EXPECT_EQ(doc.ObjCount(), 3 + kMaxBlankPages + 1);
  EXPECT_EQ(SizeOf(doc), kMaxBlankPages + 5);
  const auto* after = As<TPDFArray>(DictOf(doc, 2)->FindValueByKeyName("Kids", false), TPDFObject::kSpyArray);
  EXPECT_EQ(after->Item(kMaxBlankPages - 1)->Output(), std::to_string(kMaxBlankPages + 3) + " 0 R");
  EXPECT_EQ(after->Item(kMaxBlankPages)->Output(), "9999999 0 R");
  EXPECT_EQ(NumOf(DictOf(doc, kMaxBlankPages + 3)), kMaxBlankPages + 3);
  EXPECT_EQ(tree.PageCount(), 1);
}

}  // namespace
}  // namespace quorvane
