// Loading a 10,000-page file, flat (one pages node) and as a tree of 100
// nodes of 100 pages each, and the page-tree part of it: the same file with
// /Count 0 at the root (no page lookup, no content set-up) gives the cost of
// everything else, and a page tree built on an already loaded document gives
// the walk and set-up alone, without parsing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/ZerazoPDFLibraryDocument.h"
#include "document/ZerazoPDFLibraryPageTree.h"

namespace quorvane {
namespace {

constexpr int kPages = 10000;
constexpr int kFan = 100;

// Object 1 the catalog, 2 the root; a tree has its nodes at 3 .. 102. The
// pages follow, each with a small content stream after it.
std::string PagesFile(bool Tree, bool Counted) {
  std::string f = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  char text[96];
  auto object = [&](const std::string& Body) {
    offsets.push_back(f.size());
    const int n = std::snprintf(text, sizeof text, "%zu 0 obj\n", offsets.size());
    f.append(text, static_cast<size_t>(n));
    f += Body;
    f += "\nendobj\n";
  };
  auto refs = [&](int From, int Count, int Step) {
    std::string s;
    for (int i = 0; i < Count; ++i) s += std::to_string(From + i * Step) + " 0 R ";
    return s;
  };
  const int firstPage = Tree ? 3 + kFan : 3;
  const std::string count = Counted ? std::to_string(kPages) : "0";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  if (Tree) {
    object("<< /Type /Pages /Count " + count + " /Kids [" + refs(3, kFan, 1) + "] >>");
    for (int k = 0; k < kFan; ++k)
      object("<< /Type /Pages /Parent 2 0 R /Count " + std::to_string(kPages / kFan) + " /Kids [" +
             refs(firstPage + 2 * k * (kPages / kFan), kPages / kFan, 2) + "] >>");
  } else {
    object("<< /Type /Pages /Count " + count + " /Kids [" + refs(firstPage, kPages, 2) + "] >>");
  }
  for (int p = 0; p < kPages; ++p) {
    const int self = firstPage + 2 * p;
    const int parent = Tree ? 3 + p / (kPages / kFan) : 2;
    object("<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 612 792] /Contents " +
           std::to_string(self + 1) + " 0 R >>");
    object("<< /Length 8 >>\nstream\n0 0 m S\n\nendstream");
  }
  const size_t xref = f.size();
  f += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f\r\n";
  for (size_t at : offsets) {
    std::snprintf(text, sizeof text, "%010zu 00000 n\r\n", at);
    f += text;
  }
  f += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF\n";
  return f;
}

const std::string& File(bool Tree, bool Counted) {
  static const std::string files[2][2] = {{PagesFile(false, false), PagesFile(false, true)},
                                          {PagesFile(true, false), PagesFile(true, true)}};
  return files[Tree][Counted];
}

void Load(benchmark::State& State, bool Tree, bool Counted) {
  const std::string& file = File(Tree, Counted);
  for (auto _ : State) {
    TPDFDocument doc;
    if (doc.LoadFromString(file, u"") != lrOkay) State.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.PageTree()->ThisPage());
  }
  State.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

void BM_LoadFlat(benchmark::State& State) { Load(State, false, true); }
void BM_LoadFlatWithoutPages(benchmark::State& State) { Load(State, false, false); }
void BM_LoadTree(benchmark::State& State) { Load(State, true, true); }
void BM_LoadTreeWithoutPages(benchmark::State& State) { Load(State, true, false); }
BENCHMARK(BM_LoadFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFlatWithoutPages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTreeWithoutPages)->Unit(benchmark::kMicrosecond);

// A new page tree on a loaded document selects page 1 again: a walk over
// parsed objects and a content set-up that adds nothing.
void Rebuild(benchmark::State& State, bool Tree) {
  TPDFDocument doc;
  if (doc.LoadFromString(File(Tree, true), u"") != lrOkay) State.SkipWithError("load failed");
  TPDFDictionary* root = doc.PagesDict();
  for (auto _ : State) {
    TPDFPageTree tree(root, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(tree.ThisPage());
  }
}

void BM_PageTreeFlat(benchmark::State& State) { Rebuild(State, false); }
void BM_PageTreeTree(benchmark::State& State) { Rebuild(State, true); }
BENCHMARK(BM_PageTreeFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageTreeTree)->Unit(benchmark::kMicrosecond);

// The last page: the flat answer, or a walk past 99 nodes and 99 pages.
void LastPage(benchmark::State& State, bool Tree) {
  TPDFDocument doc;
  if (doc.LoadFromString(File(Tree, true), u"") != lrOkay) State.SkipWithError("load failed");
  TPDFPageTree& tree = *doc.PageTree();
  tree.GetPage(kPages);  // parses the objects on the way once
  for (auto _ : State) benchmark::DoNotOptimize(tree.GetPage(kPages));
}

void BM_LastPageFlat(benchmark::State& State) { LastPage(State, false); }
void BM_LastPageTree(benchmark::State& State) { LastPage(State, true); }
BENCHMARK(BM_LastPageFlat);
BENCHMARK(BM_LastPageTree);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
