// The cross-reference import with the object list and index of a generated
// file of 1,000,000 objects and of one of 100 MB, and the load and one Info
// lookup of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tests/DocumentTestSupport.h"

namespace quorvane {
namespace {

// Count objects, each a dictionary followed by StreamBytes of stream data
// when StreamBytes > 0; a catalog, an empty page tree and Info; a classic
// table.
std::string Generate(int Count, int StreamBytes) {
  // Objects 1 to 3 are the catalog, page tree and Info; the Count filler objects are numbered 4 to
  // Count + 3, so the table has Count + 4 entries including the free entry 0.
  std::string f = "%PDF-1.5\n";
  // The reserve estimates 48 bytes per object header plus its stream data, so the string seldom
  // reallocates while the large images are built.
  f.reserve(static_cast<size_t>(Count) * (48 + StreamBytes) + 1024);
  // offsets is indexed by object number; slot 0 stays unused because entry 0 is the free entry.
  std::vector<size_t> offsets(static_cast<size_t>(Count) + 4);
  const std::string data(static_cast<size_t>(StreamBytes), 'x');
  char line[96];
  auto object = [&](int N, const std::string& Body) {
    offsets[static_cast<size_t>(N)] = f.size();
    f += std::to_string(N) + " 0 obj\n" + Body + "\nendobj\n";
  };
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  object(3, "<< /Title (generated) >>");
  for (int n = 4; n < Count + 4; ++n) {
    offsets[static_cast<size_t>(n)] = f.size();
    if (StreamBytes > 0) {
      // The Length value equals the data written after it, so the stream data end exactly before
      // the newline and endstream.
      std::snprintf(line, sizeof line, "%d 0 obj\n<< /Length %d >>\nstream\n", n, StreamBytes);
      f += line;
      f += data;
      f += "\nendstream\nendobj\n";
    } else {
      std::snprintf(line, sizeof line, "%d 0 obj\n<< /K %d >>\nendobj\n", n, n);
      f += line;
    }
  }
  const size_t xref = f.size();
  f += "xref\n0 " + std::to_string(Count + 4) + "\n0000000000 65535 f\r\n";
  for (int n = 1; n < Count + 4; ++n) {
    // Each entry is exactly 20 bytes: a 10-digit offset, generation 00000, n and CR LF, as
    // fixed-width classic tables need.
    std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", offsets[static_cast<size_t>(n)]);
    f += line;
  }
  f += "trailer\n<< /Size " + std::to_string(Count + 4) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF\n";
  return f;
}

const std::string& Million() {
  // Built once per process on first use and shared by the import and load benchmarks.
  static const std::string image = Generate(1000000, 0);
  return image;
}

const std::string& HundredMB() {
  // 10,000 streams of 10,000 bytes give 100,000,000 bytes of stream data plus the object headers.
  static const std::string image = Generate(10000, 10000);
  return image;
}

void ImportAndIndex(benchmark::State& State, const std::string& Image) {
  for (auto _ : State) {
    // Timing pauses around creating and destroying the document, so only ImportXRef is measured;
    // bytes processed still counts the whole image.
    State.PauseTiming();
    auto doc = std::make_unique<testing::TTestDocument>();
    doc->FSource = Image;
    State.ResumeTiming();
    benchmark::DoNotOptimize(doc->ImportXRef());
    State.PauseTiming();
    doc.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Image.size()));
}

void LoadAndTitle(benchmark::State& State, const std::string& Image) {
  for (auto _ : State) {
    TPDFDocument doc;
    // Construction, the load with an empty password, one Info lookup and destruction at scope end
    // are all timed together.
    benchmark::DoNotOptimize(doc.LoadFromString(Image, u""));
    benchmark::DoNotOptimize(doc.GetInfo("Title"));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Image.size()));
}

void BM_ImportMillionObjects(benchmark::State& State) { ImportAndIndex(State, Million()); }
void BM_ImportHundredMB(benchmark::State& State) { ImportAndIndex(State, HundredMB()); }
void BM_LoadMillionObjects(benchmark::State& State) { LoadAndTitle(State, Million()); }
void BM_LoadHundredMB(benchmark::State& State) { LoadAndTitle(State, HundredMB()); }

BENCHMARK(BM_ImportMillionObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportHundredMB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMillionObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHundredMB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
