// One engine call as the library makes it (create, load from the file, one
// value, free) on a small file, a 10 MB file of 10,000 pages and a 100 MB
// file; then the peak memory of one call on the 100 MB file, measured in a
// fresh process of this program.
//
//   bench_engine [google benchmark flags]
//   bench_engine --peak FILE     one call on FILE; prints the peak RSS in KiB
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "document/ZerazoPDFLibrary1115.h"
#include "objects/ExtraFiles.h"
#include "objects/ExtraStrings.h"

namespace quorvane {
namespace {

// Pages pages in one flat page tree, each with a content stream of
// ContentBytes, and an Info dictionary.
std::string Generate(int Pages, int ContentBytes) {
  std::string f = "%PDF-1.7\n";
  f.reserve(static_cast<size_t>(Pages) * static_cast<size_t>(ContentBytes + 200) + 4096);
  std::vector<size_t> offsets(static_cast<size_t>(2 * Pages + 4));
  char text[160];
  auto begin = [&](int N) {
    offsets[static_cast<size_t>(N)] = f.size();
    f += std::to_string(N) + " 0 obj\n";
  };
  begin(1);
  f += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  begin(2);
  f += "<< /Type /Pages /Count " + std::to_string(Pages) + " /Kids [";
  for (int p = 0; p < Pages; ++p) f += std::to_string(4 + 2 * p) + " 0 R ";
  f += "] >>\nendobj\n";
  begin(3);
  f += "<< /Title (Generated) /Producer (bench) /CreationDate (D:20261215120000Z) >>\nendobj\n";
  const std::string content(static_cast<size_t>(ContentBytes), 'x');
  for (int p = 0; p < Pages; ++p) {
    begin(4 + 2 * p);
    std::snprintf(text, sizeof text, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>\nendobj\n",
                  5 + 2 * p);
    f += text;
    begin(5 + 2 * p);
    f += "<< /Length " + std::to_string(ContentBytes) + " >>\nstream\n" + content + "\nendstream\nendobj\n";
  }
  const size_t xref = f.size();
  const int size = 2 * Pages + 4;
  f += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\r\n";
  for (int n = 1; n < size; ++n) {
    std::snprintf(text, sizeof text, "%010zu 00000 n\r\n", offsets[static_cast<size_t>(n)]);
    f += text;
  }
  f += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF\n";
  return f;
}

std::string WriteTemp(const std::string& Name, const std::string& Bytes) {
  const std::string path = EncodeUTF8(GetWideTempPath()) + Name;
  std::ofstream(path, std::ios::binary) << Bytes;
  return path;
}

const std::string& SmallFile() {
  static const std::string path = WriteTemp("quorvane-bench-small.pdf", Generate(1, 200));
  return path;
}
const std::string& TenMB() {
  static const std::string path = WriteTemp("quorvane-bench-10mb.pdf", Generate(10000, 850));
  return path;
}
const std::string& HundredMB() {
  static const std::string path = WriteTemp("quorvane-bench-100mb.pdf", Generate(1000, 100000));
  return path;
}

// What the library does for one export.
WideString OneCall(const WideString& Path, Integer Key) {
  TZerazoPDFLibrary1115 engine;
  if (engine.LoadFromFile(Path, u"") != 1) return u"9004";
  return engine.GetInformation(Key);
}

void Call(benchmark::State& State, const std::string& Path) {
  const WideString path = UTF8ToWide(Path);
  if (OneCall(path, 2) != u"Generated") State.SkipWithError("the file does not load");
  for (auto _ : State) benchmark::DoNotOptimize(OneCall(path, 2));
}

void BM_CallSmall(benchmark::State& State) { Call(State, SmallFile()); }
void BM_CallTenMBTenThousandPages(benchmark::State& State) { Call(State, TenMB()); }
void BM_CallHundredMB(benchmark::State& State) { Call(State, HundredMB()); }

BENCHMARK(BM_CallSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallTenMBTenThousandPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallHundredMB)->Unit(benchmark::kMillisecond);

// Peak resident memory of a fresh process of this program running Args.
long PeakOfChild(const char* Self, const std::vector<std::string>& Args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(Self)};
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(Self, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  using namespace quorvane;
  if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
    if (std::strcmp(argv[2], "-") != 0) OneCall(UTF8ToWide(argv[2]), 2);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const long base = PeakOfChild("/proc/self/exe", {"--peak", "-"});
  const long peak = PeakOfChild("/proc/self/exe", {"--peak", HundredMB()});
  std::printf("peak RSS of one call on the 100 MB file: %ld KiB (a process that makes no call: %ld KiB)\n", peak, base);
  return 0;
}
