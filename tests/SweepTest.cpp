// The sweep: every damaged variant of every fixture (tests/SweepCases.h)
// loaded through the engine and read for every key. Each load ends with a
// result or an error code, frees all it took, and its peak of heap memory
// stays within a small multiple of the file: what the sanitizers and a
// counting allocator, which this program puts in place of the global one,
// can see.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "document/ZerazoPDFLibrary1115.h"
#include "document/ZerazoPDFLibraryDocument.h"
#include "tests/SweepCases.h"

namespace {

// Bytes the program holds, and the most it held since the last reset.
std::atomic<int64_t> GLive{0};
std::atomic<int64_t> GPeak{0};

// Each block carries its size in front of it, in a header that keeps the
// block's alignment.
struct alignas(alignof(std::max_align_t)) THeader {
  size_t Size;
};

void* Allocate(size_t Size) noexcept {
  void* block = std::malloc(Size + sizeof(THeader));
  if (!block) return nullptr;
  static_cast<THeader*>(block)->Size = Size;
  const int64_t live = GLive.fetch_add(static_cast<int64_t>(Size)) + static_cast<int64_t>(Size);
  int64_t peak = GPeak.load();
  while (live > peak && !GPeak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<THeader*>(block) + 1;
}

void Release(void* Block) noexcept {
  if (!Block) return;
  THeader* header = static_cast<THeader*>(Block) - 1;
  GLive.fetch_sub(static_cast<int64_t>(header->Size));
  std::free(header);
}

void* AllocateOrThrow(size_t Size) {
  if (void* block = Allocate(Size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t Size) { return AllocateOrThrow(Size); }
void* operator new[](size_t Size) { return AllocateOrThrow(Size); }
void* operator new(size_t Size, const std::nothrow_t&) noexcept { return Allocate(Size); }
void* operator new[](size_t Size, const std::nothrow_t&) noexcept { return Allocate(Size); }
void operator delete(void* Block) noexcept { Release(Block); }
void operator delete[](void* Block) noexcept { Release(Block); }
void operator delete(void* Block, size_t) noexcept { Release(Block); }
void operator delete[](void* Block, size_t) noexcept { Release(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { Release(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { Release(Block); }

namespace quorvane {
namespace {

using testing::SweepCases;
using testing::SweepFixtures;
using testing::TSweepCase;

// What one load of the sweep did.
struct TSweepResult {
  Integer Loaded = 0;
  Integer Code = 0;      // LastErrorCode after a failed load
  Integer Raised = 0;    // keys whose reading raised (the exports' "9999")
  int64_t Peak = 0;      // most heap bytes held at once beyond those held before
  int64_t Left = 0;      // heap bytes still held afterwards
};

TSweepResult LoadAndRead(const std::string& Image) {
  TSweepResult r;
  const int64_t before = GLive.load();
  GPeak.store(before);
  {
    TStringViewStream stream(Image);
    TZerazoPDFLibrary1115 engine;
    r.Loaded = engine.LoadFromStream(stream, WideString());
    if (r.Loaded == 1) {
      for (Integer key = 0; key <= 8; ++key) {
        try {
          engine.GetInformation(key);
        } catch (const Exception&) {
          ++r.Raised;
        }
      }
    } else {
      r.Code = engine.LastErrorCode();
    }
  }
  r.Peak = GPeak.load() - before;
  r.Left = GLive.load() - before;
  return r;
}

// The heap one load of a file of Size bytes may hold at once: the image,
// the read budget's two accounts, and what the engine and its document hold
// whatever the file (tables, the page tree's kit objects, the LZW
// dictionary): the bound that the budget gives, with room for allocator
// rounding in what it charges.
int64_t HeapBound(int64_t Size) {
  const TPDFReadBudget budget = ReadBudgetFor(Size);
  return 2 * Size + budget.Objects + budget.Decoded + (int64_t{4} << 20);
}

// The revision 6 password hash runs dozens of rounds of AES and SHA-2 for
// each load; without optimisation (the debug and sanitizer builds) the six
// fixtures that need it would take most of the sweep's time, so those
// builds load every eighth of their cases. Everything else is loaded whole.
#ifdef __OPTIMIZE__
constexpr size_t kSlowFixtureShare = 1;
#else
constexpr size_t kSlowFixtureShare = 8;
#endif

TEST(Sweep, EveryDamagedFixtureGivesAnAnswerWithinItsBudget) {
  // Tables filled on first use stay for the program's life: one load first.
  LoadAndRead(testing::ReadFixture(QV_TEST_DATA, "sample.pdf"));
  size_t count = 0, loaded = 0, wrongPassword = 0, failed = 0, raised = 0;
  int64_t peakMax = 0;
  double multipleMax = 0;
  std::string peakCase, multipleCase;
  for (const std::string& fixture : SweepFixtures()) {
    const std::string image = testing::ReadFixture(QV_TEST_DATA, fixture);
    ASSERT_FALSE(image.empty()) << fixture;
    const std::vector<TSweepCase> all = SweepCases(fixture, image);
    const std::vector<TSweepCase> cases =
        testing::SlowPasswordTest(fixture) ? testing::SweepSample(all, all.size() / kSlowFixtureShare) : all;
    for (const TSweepCase& c : cases) {
      const TSweepResult r = LoadAndRead(c.Image);
      ++count;
      if (r.Loaded == 1) {
        ++loaded;
        raised += r.Raised > 0;
      } else {
        EXPECT_TRUE(r.Code == kErrorLoadFailed || r.Code == kErrorWrongPassword) << c.Name << ": " << r.Code;
        (r.Code == kErrorWrongPassword ? wrongPassword : failed) += 1;
      }
      EXPECT_EQ(r.Left, 0) << c.Name;
      const auto size = static_cast<int64_t>(c.Image.size());
      EXPECT_LE(r.Peak, HeapBound(size)) << c.Name;
      if (r.Peak > peakMax) {
        peakMax = r.Peak;
        peakCase = c.Name;
      }
      // The fixed part dominates small files; the multiple says something
      // from a few kilobytes on.
      const double multiple = static_cast<double>(r.Peak) / static_cast<double>(std::max<int64_t>(size, 1));
      if (size >= 2048 && multiple > multipleMax) {
        multipleMax = multiple;
        multipleCase = c.Name;
      }
    }
  }
  std::printf("sweep: %zu loads: %zu loaded (%zu with a key that raised), %zu wrong password, %zu failed\n", count,
              loaded, raised, wrongPassword, failed);
  std::printf("sweep: largest heap peak %lld bytes (%s); largest multiple of a file of 2 KB or more %.1f (%s)\n",
              static_cast<long long>(peakMax), peakCase.c_str(), multipleMax, multipleCase.c_str());
  EXPECT_GT(loaded, count / 4);
  EXPECT_GT(failed, count / 10);
}

}  // namespace
}  // namespace quorvane
