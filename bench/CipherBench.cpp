// Throughput of the ciphers over 1 MiB buffers (bytes_per_second in the output).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/RandomBuffer.h"
#include "document/ZerazoPDFLibraryAES.h"
#include "document/ZerazoPDFLibraryEncrypt.h"

using namespace quorvane;

namespace {

const std::string& Buffer() { return bench::RandomMiB(); }

const std::string kKey(32, '\x5A');
const std::string kIV(16, '\x33');

// The byte-string layer, as the object decryption calls it; the argument is
// the key length in bytes.
void BM_AESCBCDecrypt(benchmark::State& state) {
  const std::string key = kKey.substr(0, size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(AESDecryptCBCString(key, kIV, Buffer()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

void BM_AESCBCEncrypt(benchmark::State& state) {
  const std::string key = kKey.substr(0, size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(AESEncryptCBCString(key, kIV, Buffer()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

// A string of an encrypted PDF: one key setup for a few blocks.
void BM_AESDecryptWithIVShort(benchmark::State& state) {
  const std::string key = kKey.substr(0, size_t(state.range(0)));
  const std::string sealed = AESEncryptWithRandomIV(key, "A short document title");
  for (auto _ : state) benchmark::DoNotOptimize(AESDecryptWithIV(key, sealed));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sealed.size()));
}

void BM_AESCTR(benchmark::State& state) {
  TAESEncryptContext ctx;
  AESEncryptKey(kKey.data(), uint32_t(state.range(0)), ctx);
  std::string out(Buffer().size(), '\0');
  std::string counter(16, '\0');
  const auto inc = [](uint8_t* c) {
    for (int i = 15; i >= 0; --i)
      if (++c[i] != 0) break;
  };
  for (auto _ : state) {
    AESCTRCrypt(Buffer().data(), out.data(), out.size(), counter.data(), inc, ctx);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

void BM_RC4(benchmark::State& state) {
  const std::string key = kKey.substr(0, 16);
  for (auto _ : state) benchmark::DoNotOptimize(RC4Crypt(key, Buffer()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Buffer().size()));
}

// The key computation of the security handler: 20 RC4 passes over 32 bytes.
void BM_RC4Short(benchmark::State& state) {
  const std::string key = kKey.substr(0, 16);
  const std::string_view m(Buffer().data(), 32);
  for (auto _ : state) benchmark::DoNotOptimize(RC4Crypt(key, m));
  state.SetBytesProcessed(int64_t(state.iterations()) * 32);
}

}  // namespace

BENCHMARK(BM_AESCBCDecrypt)->Arg(16)->Arg(32);
BENCHMARK(BM_AESCBCEncrypt)->Arg(16)->Arg(32);
BENCHMARK(BM_AESDecryptWithIVShort)->Arg(16)->Arg(32);
BENCHMARK(BM_AESCTR)->Arg(16)->Arg(32);
BENCHMARK(BM_RC4);
BENCHMARK(BM_RC4Short);

BENCHMARK_MAIN();
