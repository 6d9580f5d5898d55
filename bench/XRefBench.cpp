// Cross-reference reading of a file with 1,000,000 objects (classic table and
// cross-reference stream) and the repair scan of a 100 MB image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "document/ZerazoPDFLibraryRebuild.h"
#include "document/ZerazoPDFLibraryXRef.h"

namespace quorvane {
namespace {

// Object numbers 0 to kObjects - 1 are listed; 0 is the free head, so the files write objects 1 to
// kObjects - 1.
constexpr int kObjects = 1000000;

// Holds the four values of one OnXRefItem call, in the order the callback passes them.
struct TEntry {
  Integer O;
  Int64 N;
  Integer G;
  char T;
};

// The objects of the generated files: short dictionaries, one per line.
std::string Objects(std::vector<Int64>& Offsets) {
  std::string F = "%PDF-1.5\n";
  F.reserve(static_cast<size_t>(kObjects) * 48);
  char Line[64];
  Offsets.assign(kObjects, 0);
  for (int I = 1; I < kObjects; ++I) {
    Offsets[I] = static_cast<Int64>(F.size());
    // For I = 1 the line is "1 0 obj\n<< /K 1 >>\nendobj\n", 26 bytes; seven-digit numbers still
    // fit Line, and the reserve allows about 48 bytes each.
    const int N = std::snprintf(Line, sizeof Line, "%d 0 obj\n<< /K %d >>\nendobj\n", I, I);
    F.append(Line, static_cast<size_t>(N));
  }
  return F;
}

const std::string& ClassicFile() {
  static const std::string File = [] {
    std::vector<Int64> Offsets;
    std::string F = Objects(Offsets);
    // X is the offset of the "xref" keyword, the number written after startxref.
    const size_t X = F.size();
    // One subsection from 0 with kObjects entries; each entry is exactly 20 bytes, ending in
    // "\r\n".
    F += "xref\n0 " + std::to_string(kObjects) + "\n0000000000 65535 f\r\n";
    char Entry[32];
    for (int I = 1; I < kObjects; ++I) {
      // The offset is padded to ten digits, e.g. 9 gives "0000000009 00000 n\r\n".
      std::snprintf(Entry, sizeof Entry, "%010lld 00000 n\r\n", static_cast<long long>(Offsets[I]));
      F += Entry;
    }
    F += "trailer\n<< /Size " + std::to_string(kObjects) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(X) + "\n%%EOF\n";
    return F;
  }();
  return File;
}

const std::string& StreamFile() {
  static const std::string File = [] {
    std::vector<Int64> Offsets;
    std::string F = Objects(Offsets);
    const size_t X = F.size();
    std::string Data;
    Data.reserve(static_cast<size_t>(kObjects) * 7);
    // Each row has 7 bytes, matching /W [1 4 2]: a type byte (0 for the free head, 1 otherwise),
    // the offset in 4 big-endian bytes, and a 2-byte generation (0xFFFF for the head). Offset
    // 0x01020304 gives 01 01 02 03 04 00 00.
    for (int I = 0; I < kObjects; ++I) {
      const uint64_t Off = I == 0 ? 0 : static_cast<uint64_t>(Offsets[I]);
      Data.push_back(static_cast<char>(I == 0 ? 0 : 1));
      for (int B = 3; B >= 0; --B) Data.push_back(static_cast<char>((Off >> (8 * B)) & 0xFF));
      Data.push_back(static_cast<char>(I == 0 ? 0xFF : 0));
      Data.push_back(static_cast<char>(I == 0 ? 0xFF : 0));
    }
    uLongf Size = compressBound(static_cast<uLong>(Data.size()));
    std::string Packed(Size, '\0');
    // compress2 at level 6 replaces Size, the compressBound maximum, with the packed length, which
    // the resize then keeps.
    compress2(reinterpret_cast<Bytef*>(Packed.data()), &Size,
              reinterpret_cast<const Bytef*>(Data.data()), static_cast<uLong>(Data.size()), 6);
    Packed.resize(Size);
    // The stream object is number kObjects, hence /Size kObjects + 1, while /Index [0 kObjects]
    // lists only objects 0 to kObjects - 1.
    F += std::to_string(kObjects) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(kObjects + 1) +
         " /W [1 4 2] /Index [0 " + std::to_string(kObjects) + "] /Root 1 0 R /Filter /FlateDecode /Length " +
         std::to_string(Packed.size()) + " >>\nstream\r\n" + Packed + "\r\nendstream\nendobj\nstartxref\n" +
         std::to_string(X) + "\n%%EOF\n";
    return F;
  }();
  return File;
}

void ReadAll(benchmark::State& State, const std::string& File) {
  std::vector<TEntry> Table;
  for (auto _ : State) {
    // clear keeps the capacity, so after the first pass the reserve does nothing and later passes
    // time no regrowth.
    Table.clear();
    Table.reserve(1000);
    TStringViewStream Stream(File);
    TPDFXRefReader Reader(Stream);
    Reader.SetOnXRefItem([&Table](Integer O, Int64 N, Integer G, char T) { Table.push_back({O, N, G, T}); });
    Reader.SetOnXRefTrailer([](const AnsiString& Text) { benchmark::DoNotOptimize(Text.data()); });
    const bool Ok = Reader.ReadXRef(Reader.FindXRefPos());
    // A read counts as good only when it reports success and gives one item per listed entry, the
    // free head included.
    if (!Ok || Table.size() != static_cast<size_t>(kObjects)) State.SkipWithError("reading failed");
    benchmark::DoNotOptimize(Table.data());
  }
  State.SetItemsProcessed(State.iterations() * kObjects);
  State.counters["file_MB"] = static_cast<double>(File.size()) / 1e6;
}

void BM_ClassicTable(benchmark::State& State) { ReadAll(State, ClassicFile()); }
BENCHMARK(BM_ClassicTable)->Unit(benchmark::kMillisecond);

void BM_XRefStream(benchmark::State& State) { ReadAll(State, StreamFile()); }
BENCHMARK(BM_XRefStream)->Unit(benchmark::kMillisecond);

// 100 MB of objects holding binary stream data, with a trailer at the end.
const std::string& ScanImage() {
  static const std::string Image = [] {
    std::string F = "%PDF-1.4\n";
    // The loop stops once F reaches 100 MiB (104,857,600 bytes), so the last object can run past
    // it by about 4,030 bytes, which the 4096 extra bytes of the reserve cover.
    const size_t Target = 100u << 20;
    F.reserve(Target + 4096);
    uint32_t Seed = 12345;
    char Head[64];
    for (int I = 1; F.size() < Target; ++I) {
      const int N = std::snprintf(Head, sizeof Head, "%d 0 obj\n<< /Length 4000 >>\nstream\n", I);
      F.append(Head, static_cast<size_t>(N));
      for (int B = 0; B < 4000; ++B) {
        // A linear congruential step from a fixed seed, taking the top byte, gives the same binary
        // data on every run.
        Seed = Seed * 1664525u + 1013904223u;
        F.push_back(static_cast<char>(Seed >> 24));
      }
      F += "\nendstream\nendobj\n";
    }
    // The trailer has no xref or startxref before it, so the scanner has to find it by its scan.
    F += "trailer\n<< /Size 1 /Root 1 0 R >>\n%%EOF\n";
    return F;
  }();
  return Image;
}

void BM_RepairScan(benchmark::State& State) {
  const std::string& Image = ScanImage();
  for (auto _ : State) {
    TStringViewStream Stream(Image);
    TQPLRawAnalyser Scanner;
    Scanner.LoadFromStream(Stream);
    benchmark::DoNotOptimize(Scanner.ObjectCount());
    if (Scanner.Trailer().empty()) State.SkipWithError("no trailer");
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Image.size()));
}
BENCHMARK(BM_RepairScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
