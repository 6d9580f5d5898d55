// The cost of opening encrypted files with the empty password (the whole
// LoadFromString: header, cross-reference, password test, page tree), next to
// the plain file they were made from, and the revision 6 hash alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "document/ZerazoPDFLibraryDocument.h"

using namespace quorvane;

namespace {

// A missing or unreadable fixture gives an empty image, because the iterators of a stream that
// failed to open read nothing; the load then reports that case as an error.
AnsiString Fixture(const char* Name) {
  std::ifstream in(std::string(QV_TEST_DATA) + "/encrypted/" + Name, std::ios::binary);
  return AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Open(benchmark::State& State, const char* Name) {
  // The fixture is read once, before the timed loop, so only the load is measured and not the
  // disk.
  const AnsiString image = Fixture(Name);
  for (auto _ : State) {
    // A new document on every pass makes each load start from nothing, and its destructor is timed
    // with it.
    TPDFDocument doc;
    // The empty WideString is the empty password tried on every fixture.
    if (doc.LoadFromString(image, WideString()) != lrOkay) State.SkipWithError("does not open");
    benchmark::DoNotOptimize(doc.PageTree());
  }
}

// Open and read /Title, which decrypts the Info dictionary.
void OpenAndTitle(benchmark::State& State, const char* Name) {
  const AnsiString image = Fixture(Name);
  for (auto _ : State) {
    TPDFDocument doc;
    if (doc.LoadFromString(image, WideString()) != lrOkay) State.SkipWithError("does not open");
    benchmark::DoNotOptimize(doc.GetInfo("Title"));
  }
}

void Ver6Hash(benchmark::State& State) {
  TPDFDocument doc;
  // Both arguments are lengths: Args({0, 0}) gives an empty password and uk, Args({127, 48}) a
  // 127-byte password and a 48-byte uk.
  const AnsiString password(static_cast<size_t>(State.range(0)), 'p');
  const AnsiString uk(static_cast<size_t>(State.range(1)), 'u');
  TQPLByteArray input;
  for (auto _ : State) {
    // The input is rebuilt on each pass so every call starts from the same bytes: password, eight
    // 's' bytes, then uk, e.g. 127 + 8 + 48 = 183 bytes in the second case.
    input.assign(password.begin(), password.end());
    input.insert(input.end(), 8, 's');
    input.insert(input.end(), uk.begin(), uk.end());
    benchmark::DoNotOptimize(doc.CalculateVer6Hash(input, password, static_cast<Integer>(password.size()), uk));
  }
}

}  // namespace

BENCHMARK_CAPTURE(Open, plain, "base.pdf");
BENCHMARK_CAPTURE(Open, rc4_40, "r2-40-empty.pdf");
BENCHMARK_CAPTURE(Open, rc4_128, "r3-128-empty.pdf");
BENCHMARK_CAPTURE(Open, aes_128, "r4-aes-empty.pdf");
BENCHMARK_CAPTURE(Open, aes_256_r5, "r5-empty.pdf");
BENCHMARK_CAPTURE(Open, aes_256_r6, "r6-empty.pdf");
BENCHMARK_CAPTURE(Open, no_id_rc4, "noid-rc4.pdf");
BENCHMARK_CAPTURE(OpenAndTitle, plain, "base.pdf");
BENCHMARK_CAPTURE(OpenAndTitle, rc4_128, "r3-128-empty.pdf");
BENCHMARK_CAPTURE(OpenAndTitle, aes_128, "r4-aes-empty.pdf");
BENCHMARK_CAPTURE(OpenAndTitle, aes_256_r6, "r6-empty.pdf");
BENCHMARK(Ver6Hash)->Args({0, 0})->Args({127, 48});

BENCHMARK_MAIN();
