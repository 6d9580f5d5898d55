// The nine exports as a caller sees them: the built library is loaded at run
// time and called by name. The test variant QuorvaneProbe (the same exports
// with a hook into each call, library/QuorvaneProbe.h) shows what happens
// inside a call: the attributes while it runs, calls that overlap, values.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/QuorvaneLoader.h"
#include "library/QuorvaneProbe.h"
#include "objects/ZerazoPDFLibraryUnicode.h"
#include "tests/PdfBuilder.h"
#include "tests/SweepCases.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

using namespace quorvane;
namespace fs = std::filesystem;

namespace {

using QString = std::basic_string<QuorvaneChar>;

// The exports by ordinal-order index, and which of them trim the path.
enum TExport { eTitle, eSubject, eAuthor, eCreator, eCreatedWith, eKeywords, eVersion, eCreDate, eModDate };
constexpr size_t kExportCount = 9;
bool Trims(size_t E) { return E != eTitle && E != eSubject; }

// Rounds of the threaded tests. Under Wine every file call costs a hundred
// times more than natively, and a few rounds there already overlap plenty.
#ifdef _WIN32
constexpr int kRoundScale = 1;
#else
constexpr int kRoundScale = 10;
#endif

// Upper bound on any wait for another thread, so that a broken library fails
// the test instead of hanging it.
constexpr auto kWaitLimit = std::chrono::seconds(60);

QString Q(std::u16string_view S) { return QString(S.begin(), S.end()); }
QString QPath(const fs::path& P) {
#ifdef _WIN32
  return P.wstring();
#else
  return P.u16string();
#endif
}

// UTF-8 of a returned text, for readable comparisons.
std::string Utf8(const QuorvaneChar* S) {
  std::u16string Units;
  for (size_t I = 0; S[I]; ++I) Units += static_cast<char16_t>(S[I]);
  std::string Out;
  TranscodeUTF16ToUTF8(Units, Out, ufUTF16, ufUTF8, bmConvert, emReplace);
  return Out;
}
std::string Utf8(const QString& S) { return Utf8(S.c_str()); }
std::string Utf8(const char8_t* S) { return reinterpret_cast<const char*>(S); }

// A file name beyond ASCII, in UTF-8.
const std::string kUnicodeName = Utf8(u8"\u00dcn\u00efc\u00f6d\u00e9 \u2713.pdf");

#ifdef _WIN32
const std::wstring kLibraryFile = fs::path(QV_LIBRARY_FILE).wstring();
const std::wstring kProbeFile = fs::path(QV_PROBE_FILE).wstring();
#else
const std::string kLibraryFile = QV_LIBRARY_FILE;
const std::string kProbeFile = QV_PROBE_FILE;
#endif

// The library itself, loaded once for the whole run.
const TQuorvaneLibrary& Library() {
  static TQuorvaneLibrary* Lib = [] {
    auto* L = new TQuorvaneLibrary;
    L->Load(kLibraryFile);
    return L;
  }();
  return *Lib;
}

// What a file looks like from outside: attributes (Windows) or mode bits
// (POSIX), bytes and modification time.
struct TFileState {
  uint32_t Mode = 0;
  std::string Bytes;
  fs::file_time_type Modified;
  friend bool operator==(const TFileState&, const TFileState&) = default;
};

uint32_t ModeOf(const fs::path& P) {
#ifdef _WIN32
  return GetFileAttributesW(P.wstring().c_str());
#else
  struct stat St;
  return stat(P.c_str(), &St) == 0 ? static_cast<uint32_t>(St.st_mode & 07777) : 0xFFFFFFFF;
#endif
}

TFileState StateOf(const fs::path& P) {
  TFileState S;
  S.Mode = ModeOf(P);
  std::ifstream In(P, std::ios::binary);
  S.Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  S.Modified = fs::last_write_time(P);
  return S;
}

#ifdef _WIN32
constexpr uint32_t kModeReadOnly = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
constexpr uint32_t kModeDuringCall = FILE_ATTRIBUTE_ARCHIVE;
void MakeReadOnly(const fs::path& P) { SetFileAttributesW(P.wstring().c_str(), FILE_ATTRIBUTE_READONLY); }
void MakeWritable(const fs::path& P) { SetFileAttributesW(P.wstring().c_str(), FILE_ATTRIBUTE_NORMAL); }
#else
constexpr uint32_t kModeReadOnly = 0444;
constexpr uint32_t kModeDuringCall = 0644;  // only the owner's write bit is added
void MakeReadOnly(const fs::path& P) { chmod(P.c_str(), 0444); }
void MakeWritable(const fs::path& P) { chmod(P.c_str(), 0644); }
#endif

#ifdef _WIN32
constexpr std::u16string_view kSeparator = u"\\";
#else
constexpr std::u16string_view kSeparator = u"/";
#endif

// A few damaged variants of every fixture (tests/SweepCases.h): PerFixture
// of each, Slow of those whose password test is slow.
std::vector<quorvane::testing::TSweepCase> DamagedFixtures(size_t PerFixture, size_t Slow) {
  namespace sweep = quorvane::testing;
  std::vector<sweep::TSweepCase> All;
  for (const std::string& Fixture : sweep::SweepFixtures()) {
    const auto Cases = sweep::SweepSample(sweep::SweepCases(Fixture, sweep::ReadFixture(QV_TEST_DATA, Fixture)),
                                          sweep::SlowPasswordTest(Fixture) ? Slow : PerFixture);
    All.insert(All.end(), Cases.begin(), Cases.end());
  }
  return All;
}

// Content that no engine loads: a call on it reaches the load and gets "9004".
constexpr std::string_view kNotAPdf = "plain text, no PDF here\n";

// A folder of fixture files, removed afterwards.
class ExportsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Library().Loaded()) << Library().Error();
    static std::atomic<int> Serial{0};
    FDir = fs::temp_directory_path() /
           ("qvexports-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
            std::to_string(Serial++));
    fs::create_directories(FDir / "dir.pdf");
    for (const char* Name : {"x.pdf", "report.txt", "report.Pdf", "report.PDF.bak", "ro.pdf", "ro2.pdf"})
      Write(Name, kNotAPdf);
    Write(kUnicodeName, kNotAPdf);
    // Real PDF files, for calls that read them through (their answers are the
    // engine's; the tests compare only with other calls or look at the file).
    for (const char* Name : {"sample.pdf", "sample-damaged-xref.pdf"}) {
      std::ifstream In(fs::path(QV_TEST_DATA) / Name, std::ios::binary);
      ASSERT_TRUE(In) << Name;
      Write(Name, std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()));
    }
    MakeReadOnly(FDir / "ro.pdf");
    MakeReadOnly(FDir / "ro2.pdf");
    MakeReadOnly(FDir / "sample.pdf");
  }
  void TearDown() override {
    std::error_code Ignored;
    for (const auto& Entry : fs::directory_iterator(FDir, Ignored)) MakeWritable(Entry.path());
    fs::remove_all(FDir, Ignored);
  }
  void Write(std::string_view Name, std::string_view Content) {
    std::ofstream Out(File(Name), std::ios::binary);
    Out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
  }
  fs::path File(std::string_view Name) const {
    return FDir / fs::path(std::u8string(reinterpret_cast<const char8_t*>(Name.data()), Name.size()));
  }
  QString Path(std::string_view Name) const { return QPath(File(Name)); }

  static std::string Call(const TQuorvaneLibrary& L, size_t E, const QString& P) { return Utf8(L.Call(E, P.c_str())); }

  fs::path FDir;
};

TEST_F(ExportsTest, PathChecksInTheirOrder) {
  struct TRow {
    const char* What;
    bool Nil;
    std::string Name;  // inside the fixture folder; empty: the empty path
    const char* Expected;
  };
  const TRow Rows[] = {
      {"nil", true, "", "9001"},
      {"empty", false, "", "9001"},
      {"missing", false, "nothere.pdf", "9001"},
      {"missing, and no .pdf either: existence comes first", false, "nothere.txt", "9001"},
      {"a directory named like a PDF", false, "dir.pdf", "9001"},
      {"existing file without .PDF", false, "report.txt", "9002"},
      {"mixed case is accepted", false, "report.Pdf", "9004"},
      {".PDF anywhere in the path is accepted", false, "report.PDF.bak", "9004"},
      {"a name beyond ASCII", false, kUnicodeName, "9004"},
  };
  for (const TRow& Row : Rows) {
    const QString P = Row.Name.empty() ? QString() : Path(Row.Name);
    for (size_t E = 0; E < kExportCount; ++E) {
      const QuorvaneChar* R = Library().Call(E, Row.Nil ? nullptr : P.c_str());
      ASSERT_NE(R, nullptr);
      EXPECT_EQ(Utf8(R), Row.Expected) << Row.What << ", " << kQuorvaneExports[E];
    }
  }
}

TEST_F(ExportsTest, SevenTrimTheCheckedPathAndLoadTheGivenOne) {
  // Blanks and control characters before a path that exists once trimmed: the
  // untrimmed path names no file, so the load fails.
  for (const std::u16string_view Lead : {u" ", u" \t\r\n\x01 "}) {
    const QString P = Q(Lead) + Path("x.pdf");
    for (size_t E = 0; E < kExportCount; ++E)
      EXPECT_EQ(Call(Library(), E, P), Trims(E) ? "9004" : "9001") << kQuorvaneExports[E];
  }
  // The name test looks at the untrimmed path, so blanks do not hide ".PDF".
  const QString Blank = Path("report.txt") + Q(u" ");
  for (size_t E = 0; E < kExportCount; ++E) {
    if (!Trims(E)) continue;
    EXPECT_EQ(Call(Library(), E, Blank), "9002") << kQuorvaneExports[E];
  }
}

TEST_F(ExportsTest, FilesAreLeftAsTheyWere) {
  // Read-only and writable files keep their attributes, bytes and time.
  // A read-only PDF that the engine reads through is left alone as well.
  const fs::path Writable = File("x.pdf");
  const fs::path ReadOnly = File("ro.pdf");
  const fs::path ReadOnlyPdf = File("sample.pdf");
  const TFileState Before[] = {StateOf(Writable), StateOf(ReadOnly), StateOf(ReadOnlyPdf)};
  ASSERT_EQ(Before[1].Mode, kModeReadOnly);
  ASSERT_EQ(Before[2].Mode, kModeReadOnly);
  for (size_t E = 0; E < kExportCount; ++E) {
    EXPECT_EQ(Call(Library(), E, QPath(Writable)), "9004");
    EXPECT_EQ(Call(Library(), E, QPath(ReadOnly)), "9004");
    Call(Library(), E, QPath(ReadOnlyPdf));
    EXPECT_EQ(StateOf(Writable), Before[0]) << kQuorvaneExports[E];
    EXPECT_EQ(StateOf(ReadOnly), Before[1]) << kQuorvaneExports[E];
    EXPECT_EQ(StateOf(ReadOnlyPdf), Before[2]) << kQuorvaneExports[E];
  }
}

TEST_F(ExportsTest, ThreadsCallingAtOnceGetWhatSerialCallsGet) {
  const std::vector<QString> Paths = {
      QString(),          Path("nothere.pdf"),  Path("dir.pdf"),        Path("report.txt"),
      Path("report.Pdf"), Path("ro.pdf"),       Path("ro2.pdf"),        Q(u" ") + Path("ro.pdf"),
      Path("x.pdf"),      Path(kUnicodeName),       Path("sample.pdf"),     Path("sample-damaged-xref.pdf")};
  std::vector<std::string> Serial;
  for (const QString& P : Paths)
    for (size_t E = 0; E < kExportCount; ++E) Serial.push_back(Call(Library(), E, P));
  const TFileState ReadOnlyBefore = StateOf(File("ro.pdf"));
  const TFileState ReadOnlyPdfBefore = StateOf(File("sample.pdf"));

  constexpr int kThreads = 16;
  constexpr int kRounds = 4 * kRoundScale;
  std::atomic<int> Mismatches{0};
  std::vector<std::thread> Threads;
  for (int T = 0; T < kThreads; ++T) {
    Threads.emplace_back([&, T] {
      for (int R = 0; R < kRounds; ++R) {
        for (size_t I = 0; I < Serial.size(); ++I) {
          const size_t K = (I + static_cast<size_t>(T) * 7) % Serial.size();
          if (Call(Library(), K % kExportCount, Paths[K / kExportCount]) != Serial[K]) ++Mismatches;
        }
      }
    });
  }
  for (auto& Th : Threads) Th.join();
  EXPECT_EQ(Mismatches.load(), 0);
  EXPECT_EQ(StateOf(File("ro.pdf")), ReadOnlyBefore);
  EXPECT_EQ(StateOf(File("sample.pdf")), ReadOnlyPdfBefore);
  EXPECT_EQ(StateOf(File("ro2.pdf")).Mode, kModeReadOnly);
}

TEST_F(ExportsTest, PathsOfEveryKindGetTheirAnswers) {
  // Wildcards are matched by the existence test and then name no file to
  // open; control characters and wildcards in a folder's name find nothing;
  // the system may take a trailing dot or blank off a name (Windows does).
  const QString Dir = QPath(FDir) + Q(kSeparator);
#ifdef _WIN32
  const char* kTrailing = "9004";
#else
  const char* kTrailing = "9001";
#endif
  struct TRow {
    const char* What;
    QString Path;
    const char* Untrimmed;  // GetPDFTitle and GetPDFSubject
    const char* Trimmed;    // the seven others
  };
  const TRow Rows[] = {
      {"a star", Dir + Q(u"x*.pdf"), "9004", "9004"},
      {"a question mark", Dir + Q(u"?.pdf"), "9004", "9004"},
      {"a star that matches nothing", Dir + Q(u"zz*.pdf"), "9001", "9001"},
      {"a star in a folder's name", QPath(FDir) + Q(u"*") + Q(kSeparator) + Q(u"x.pdf"), "9001", "9001"},
      {"a control character", Dir + Q(u"x\x01.pdf"), "9001", "9001"},
      {"a trailing dot", Dir + Q(u"x.pdf."), kTrailing, kTrailing},
      {"a trailing blank", Dir + Q(u"x.pdf "), kTrailing, "9004"},
      {"32,000 characters", Dir + QString(32000, u'a') + Q(u".pdf"), "9001", "9001"},
  };
  for (const TRow& Row : Rows)
    for (size_t E = 0; E < kExportCount; ++E)
      EXPECT_EQ(Call(Library(), E, Row.Path), Trims(E) ? Row.Trimmed : Row.Untrimmed) << Row.What << ", "
                                                                                     << kQuorvaneExports[E];
#ifndef _WIN32
  // A link is followed to its target, a dangling one names nothing; a FIFO
  // and a device open without waiting and are no files to load.
  const std::string Sample = Call(Library(), eTitle, Path("sample.pdf"));
  ASSERT_EQ(symlink((FDir / "sample.pdf").c_str(), (FDir / "link.pdf").c_str()), 0);
  ASSERT_EQ(symlink((FDir / "gone.pdf").c_str(), (FDir / "dangling.pdf").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (FDir / "zero.pdf").c_str()), 0);
  ASSERT_EQ(mkfifo((FDir / "fifo.pdf").c_str(), 0444), 0);
  const TFileState Target = StateOf(File("sample.pdf"));
  const uint32_t FifoMode = ModeOf(File("fifo.pdf"));
  EXPECT_EQ(Call(Library(), eTitle, Path("link.pdf")), Sample);
  for (size_t E = 0; E < kExportCount; ++E) {
    EXPECT_EQ(Call(Library(), E, Path("dangling.pdf")), "9001") << kQuorvaneExports[E];
    EXPECT_EQ(Call(Library(), E, Path("zero.pdf")), "9004") << kQuorvaneExports[E];
    EXPECT_EQ(Call(Library(), E, Path("fifo.pdf")), "9004") << kQuorvaneExports[E];
    EXPECT_EQ(Call(Library(), E, Q(u"/dev/null")), "9002") << kQuorvaneExports[E];
  }
  EXPECT_EQ(StateOf(File("sample.pdf")), Target);
  EXPECT_EQ(ModeOf(File("fifo.pdf")), FifoMode);
#endif
}

TEST_F(ExportsTest, ThreadsOverDamagedFilesGetWhatSerialCallsGet) {
  std::vector<QString> Paths;
  for (const auto& C : DamagedFixtures(2, 1)) {
    const std::string Name = "threads" + std::to_string(Paths.size()) + ".pdf";
    Write(Name, C.Image);
    Paths.push_back(Path(Name));
  }
  std::vector<std::string> Serial;
  for (const QString& P : Paths)
    for (size_t E = 0; E < kExportCount; ++E) Serial.push_back(Call(Library(), E, P));
  constexpr int kThreads = 8;
  std::atomic<int> Mismatches{0};
  std::vector<std::thread> Threads;
  for (int T = 0; T < kThreads; ++T) {
    Threads.emplace_back([&, T] {
      for (size_t I = 0; I < Serial.size(); ++I) {
        const size_t K = (I * 7 + static_cast<size_t>(T) * 13) % Serial.size();
        if (Call(Library(), K % kExportCount, Paths[K / kExportCount]) != Serial[K]) ++Mismatches;
      }
    });
  }
  for (auto& Th : Threads) Th.join();
  EXPECT_EQ(Mismatches.load(), 0);
}

#ifndef _WIN32
// Every sweep case as a file, every other one read-only, through one of the
// nine exports in turn: the call gives an answer and the file keeps its
// bytes, time and mode. (Under Wine a file call costs a hundred times more;
// the sample of ProbeTest.DamagedFilesAreLeftAsTheyWere covers it there.)
TEST_F(ExportsTest, EverySweepCaseLeavesItsFileAsItWas) {
  namespace sweep = quorvane::testing;
  size_t Count = 0;
  for (const std::string& Fixture : sweep::SweepFixtures()) {
    const auto All = sweep::SweepCases(Fixture, sweep::ReadFixture(QV_TEST_DATA, Fixture));
    // The revision 6 hash makes those loads slow without optimisation.
    const auto Cases = sweep::SlowPasswordTest(Fixture) ? sweep::SweepSample(All, All.size() / 8) : All;
    for (const auto& C : Cases) {
      const fs::path F = File("sweep.pdf");
      if (fs::exists(F)) MakeWritable(F);
      Write("sweep.pdf", C.Image);
      if (Count % 2) MakeReadOnly(F);
      const TFileState Before = StateOf(F);
      const size_t E = Count++ % kExportCount;
      const std::string Answer = Call(Library(), E, Path("sweep.pdf"));
      EXPECT_TRUE(Answer != "9001" && Answer != "9002" && Answer != "9999") << C.Name << ": " << Answer;
      EXPECT_EQ(StateOf(F), Before) << C.Name << ", " << kQuorvaneExports[E];
    }
  }
  EXPECT_GT(Count, 4000u);
}
#endif

#ifdef _WIN32
TEST_F(ExportsTest, WindowsOrdinalsAndVersion) {
  HMODULE M = GetModuleHandleW(kLibraryFile.c_str());
  ASSERT_NE(M, nullptr);
  for (size_t E = 0; E < kExportCount; ++E) {
    const WORD Ordinal = static_cast<WORD>(12 - E);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(M, MAKEINTRESOURCEA(Ordinal))),
              reinterpret_cast<void*>(Library().Query(E)))
        << kQuorvaneExports[E];
  }
  DWORD Ignored = 0;
  const DWORD Size = GetFileVersionInfoSizeW(kLibraryFile.c_str(), &Ignored);
  ASSERT_GT(Size, 0u);
  std::vector<char> Info(Size);
  ASSERT_TRUE(GetFileVersionInfoW(kLibraryFile.c_str(), 0, Size, Info.data()));
  VS_FIXEDFILEINFO* Fixed = nullptr;
  UINT Len = 0;
  ASSERT_TRUE(VerQueryValueW(Info.data(), L"\\", reinterpret_cast<void**>(&Fixed), &Len));
  EXPECT_EQ(Fixed->dwFileVersionMS, 0x00010004u);
  EXPECT_EQ(Fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(Fixed->dwProductVersionMS, 0x00010004u);
  EXPECT_EQ(Fixed->dwProductVersionLS, 0u);
}
#endif

// ---------------------------------------------------------------------------
// Through the probe variant. It is loaded for each test and unloaded after it,
// so every test also runs the library's unload (and, under the sanitizers,
// shows that unloading frees what the calls left).

// CheckPath is the library's: valid for the whole call.
using TProbeFunction = std::function<int(const QuorvaneChar* CheckPath, const QuorvaneChar** Value)>;

int ProbeTrampoline(void* Context, const QuorvaneChar* CheckPath, const QuorvaneChar** Value) {
  return (*static_cast<TProbeFunction*>(Context))(CheckPath, Value);
}

class ProbeTest : public ExportsTest {
protected:
  void SetUp() override {
    ExportsTest::SetUp();
    ASSERT_TRUE(FProbeLib.Load(kProbeFile)) << FProbeLib.Error();
    FSetProbe = reinterpret_cast<decltype(&QuorvaneSetProbe)>(FProbeLib.Find("QuorvaneSetProbe"));
    ASSERT_NE(FSetProbe, nullptr);
  }
  void TearDown() override {
    if (FSetProbe) FSetProbe(nullptr, nullptr);
    FProbeLib.Unload();
    ExportsTest::TearDown();
  }
  void SetProbe(TProbeFunction F) {
    FProbe = std::move(F);
    FSetProbe(ProbeTrampoline, &FProbe);
  }
  std::string Call(size_t E, const QString& P) { return ExportsTest::Call(FProbeLib, E, P); }

  TQuorvaneLibrary FProbeLib;
  decltype(&QuorvaneSetProbe) FSetProbe = nullptr;
  TProbeFunction FProbe;
};

// A point that threads wait for: Signal sets it, Wait blocks until it is set
// (false after the wait limit).
class TEvent {
public:
  void Signal() {
    std::lock_guard<std::mutex> L(FLock);
    FSet = true;
    FChanged.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> L(FLock);
    return FChanged.wait_for(L, kWaitLimit, [&] { return FSet; });
  }

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FSet = false;
};

TEST_F(ProbeTest, ArchiveOnlyWhileTheCallRuns) {
  const fs::path ReadOnly = File("ro.pdf");
  const TFileState Before = StateOf(ReadOnly);
  std::vector<std::pair<std::string, uint32_t>> Seen;
  SetProbe([&](const QuorvaneChar* CheckPath, const QuorvaneChar**) {
    Seen.emplace_back(Utf8(CheckPath), ModeOf(ReadOnly));
    return kProbeGoOn;
  });
  for (size_t E = 0; E < kExportCount; ++E) {
    Seen.clear();
    EXPECT_EQ(Call(E, QPath(ReadOnly)), "9004");
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].first, Utf8(QPath(ReadOnly)));
    EXPECT_EQ(Seen[0].second, kModeDuringCall) << kQuorvaneExports[E];
    EXPECT_EQ(StateOf(ReadOnly), Before) << kQuorvaneExports[E];
  }
  // The seven that trim set the attributes of the trimmed path.
  for (size_t E = 0; E < kExportCount; ++E) {
    Seen.clear();
    EXPECT_EQ(Call(E, Q(u"  ") + QPath(ReadOnly)), Trims(E) ? "9004" : "9001");
    ASSERT_EQ(Seen.size(), Trims(E) ? 1u : 0u) << kQuorvaneExports[E];
    if (Trims(E)) {
      EXPECT_EQ(Seen[0].first, Utf8(QPath(ReadOnly)));
      EXPECT_EQ(Seen[0].second, kModeDuringCall);
    }
    EXPECT_EQ(StateOf(ReadOnly), Before);
  }
}

TEST_F(ProbeTest, AnExceptionGivesTheUnexpectedTextAndRestores) {
  const fs::path ReadOnly = File("ro.pdf");
  const TFileState Before = StateOf(ReadOnly);
  for (const int Raise : {kProbeRaiseOutOfMemory, kProbeRaiseError}) {
    SetProbe([&](const QuorvaneChar*, const QuorvaneChar**) { return Raise; });
    for (size_t E = 0; E < kExportCount; ++E) {
      EXPECT_EQ(Call(E, QPath(ReadOnly)), "9999") << Raise << " " << kQuorvaneExports[E];
      EXPECT_EQ(StateOf(ReadOnly), Before);
    }
  }
}

TEST_F(ProbeTest, DamagedFilesAreLeftAsTheyWere) {
  // The nine calls through the library, and a call that raises, leave each
  // file's bytes, size, time and mode as they were.
  size_t Count = 0;
  for (const auto& C : DamagedFixtures(6, 2)) {
    const std::string Name = "sweep" + std::to_string(Count) + ".pdf";
    Write(Name, C.Image);
    if (Count++ % 2) MakeReadOnly(File(Name));
    const TFileState Before = StateOf(File(Name));
    const QString P = Path(Name);
    SetProbe([](const QuorvaneChar*, const QuorvaneChar**) { return kProbeGoOn; });
    for (size_t E = 0; E < kExportCount; ++E) {
      const std::string Answer = ExportsTest::Call(Library(), E, P);
      EXPECT_TRUE(Answer != "9001" && Answer != "9002" && Answer != "9999") << C.Name << ": " << Answer;
      EXPECT_EQ(StateOf(File(Name)), Before) << C.Name << ", " << kQuorvaneExports[E];
    }
    SetProbe([](const QuorvaneChar*, const QuorvaneChar**) { return kProbeRaiseError; });
    EXPECT_EQ(Call(eAuthor, P), "9999") << C.Name;
    EXPECT_EQ(StateOf(File(Name)), Before) << C.Name;
  }
  EXPECT_GT(Count, 100u);
}

TEST_F(ProbeTest, ValuesAndTheirLifetime) {
  QString Given;
  SetProbe([&](const QuorvaneChar*, const QuorvaneChar** Value) {
    *Value = Given.c_str();
    return kProbeValue;
  });
  const QString P = Path("x.pdf");

  // An empty value is an empty text, not nil; a value that reads like an
  // error code is returned as it is.
  Given = QString();
  const QuorvaneChar* Empty = FProbeLib.Call(eTitle, P.c_str());
  ASSERT_NE(Empty, nullptr);
  EXPECT_EQ(Utf8(Empty), "");
  Given = Q(u"9001");
  EXPECT_EQ(Call(eAuthor, P), "9001");

  // A value stays put while calls that end in an error code come and go.
  Given = Q(u"Annual report \u2013 2023");
  const QuorvaneChar* Value = FProbeLib.Call(eTitle, P.c_str());
  EXPECT_EQ(Call(eTitle, Path("nothere.pdf")), "9001");
  EXPECT_EQ(Call(eAuthor, Path("report.txt")), "9002");
  EXPECT_EQ(Utf8(Value), Utf8(u8"Annual report \u2013 2023"));

  // Another thread's values do not touch this thread's.
  std::thread([&] {
    Given = Q(u"other thread");
    EXPECT_EQ(Call(eSubject, P), "other thread");
  }).join();
  EXPECT_EQ(Utf8(Value), Utf8(u8"Annual report \u2013 2023"));

  // A value fetched on a thread that has ended since is still there for the
  // caller that makes one call at a time, until its next value.
  const QuorvaneChar* FromWorker = nullptr;
  Given = Q(u"from a worker");
  std::thread([&] { FromWorker = FProbeLib.Call(eKeywords, P.c_str()); }).join();
  EXPECT_EQ(Utf8(FromWorker), "from a worker");
  Given = Q(u"next");
  EXPECT_EQ(Call(eCreator, P), "next");
}

TEST_F(ProbeTest, OverlappingCallsOnOneFileRestoreWhatWasThereFirst) {
  // A comes first and saves read-only; B comes while A runs; A leaves first.
  // The file must stay archive only until B leaves, then be read-only again.
  // A second path to the same file counts as the same file.
  const fs::path ReadOnly = File("ro.pdf");
  const QString PathA = QPath(ReadOnly);
  const QString PathB = QPath(FDir / "dir.pdf" / ".." / "ro.pdf");
  const TFileState Before = StateOf(ReadOnly);
  TEvent AInside, BInside, ADone;
  std::atomic<bool> TimedOut{false};
  uint32_t ModeForBAfterA = 0;
  SetProbe([&](const QuorvaneChar* CheckPath, const QuorvaneChar**) {
    if (CheckPath == PathA) {
      AInside.Signal();
      if (!BInside.Wait()) TimedOut = true;
    } else {
      BInside.Signal();
      if (!ADone.Wait()) TimedOut = true;
      ModeForBAfterA = ModeOf(ReadOnly);
    }
    return kProbeGoOn;
  });
  std::thread A([&] {
    EXPECT_EQ(Call(eTitle, PathA), "9004");
    ADone.Signal();
  });
  ASSERT_TRUE(AInside.Wait());
  std::thread B([&] { EXPECT_EQ(Call(eAuthor, PathB), "9004"); });
  A.join();
  B.join();
  EXPECT_FALSE(TimedOut.load());
  EXPECT_EQ(ModeForBAfterA, kModeDuringCall);
  EXPECT_EQ(StateOf(ReadOnly), Before);
}

TEST_F(ProbeTest, CallsOnDifferentFilesRunAtOnce) {
  // Each call waits inside for the other: calls that were run one after the
  // other could never both get there.
  // Both look at both files while both are inside.
  const QString P1 = Path("ro.pdf"), P2 = Path("ro2.pdf");
  TEvent In1, In2, Seen1, Seen2;
  std::atomic<bool> TimedOut{false};
  std::atomic<uint32_t> Mode1{0}, Mode2{0};
  SetProbe([&](const QuorvaneChar* CheckPath, const QuorvaneChar**) {
    const bool First = CheckPath == P1;
    (First ? In1 : In2).Signal();
    if (!(First ? In2 : In1).Wait()) TimedOut = true;
    (First ? Mode1 : Mode2) = ModeOf(File(First ? "ro2.pdf" : "ro.pdf"));
    (First ? Seen1 : Seen2).Signal();
    if (!(First ? Seen2 : Seen1).Wait()) TimedOut = true;
    return kProbeGoOn;
  });
  std::thread T1([&] { EXPECT_EQ(Call(eVersion, P1), "9004"); });
  std::thread T2([&] { EXPECT_EQ(Call(eVersion, P2), "9004"); });
  T1.join();
  T2.join();
  EXPECT_FALSE(TimedOut.load());
  EXPECT_EQ(Mode1.load(), kModeDuringCall);
  EXPECT_EQ(Mode2.load(), kModeDuringCall);
  EXPECT_EQ(ModeOf(File("ro.pdf")), kModeReadOnly);
  EXPECT_EQ(ModeOf(File("ro2.pdf")), kModeReadOnly);
}

TEST_F(ProbeTest, ManyThreadsKeepTheirOwnValues) {
  // The probe gives the checked path as the value, so every answer is known.
  // Each thread checks that the value it got last is unchanged by the calls
  // of the others, and by its own calls that end in an error code.
  SetProbe([&](const QuorvaneChar* CheckPath, const QuorvaneChar** Value) {
    *Value = CheckPath;
    return kProbeValue;
  });
  const std::vector<QString> Paths = {Path("x.pdf"), Path("ro.pdf"), Q(u" ") + Path("ro2.pdf"),
                                      Path("report.txt"), Path("nothere.pdf"),
                                      Path(kUnicodeName)};
  constexpr int kThreads = 16;
  constexpr int kCalls = 60 * kRoundScale;
  std::atomic<int> Mismatches{0};
  std::vector<std::thread> Threads;
  for (int T = 0; T < kThreads; ++T) {
    Threads.emplace_back([&, T] {
      const QuorvaneChar* Last = nullptr;
      std::string LastText;
      for (int C = 0; C < kCalls; ++C) {
        // The others have been calling since this thread's last value.
        if (Last && Utf8(Last) != LastText) ++Mismatches;
        const size_t E = static_cast<size_t>(C + T) % kExportCount;
        const QString& P = Paths[static_cast<size_t>(C * 5 + T) % Paths.size()];
        const bool Trimmed = Trims(E) && P.front() == u' ';
        std::string Expected;
        bool IsValue = false;
        if (P == Paths[3]) {
          Expected = "9002";
        } else if (P == Paths[4] || (P.front() == u' ' && !Trims(E))) {
          Expected = "9001";
        } else {
          Expected = Utf8(Trimmed ? P.substr(1) : P);
          IsValue = true;
        }
        const QuorvaneChar* R = FProbeLib.Call(E, P.c_str());
        if (Utf8(R) != Expected) ++Mismatches;
        // An error code leaves the thread's last value as it was.
        if (!IsValue && Last && Utf8(Last) != LastText) ++Mismatches;
        if (IsValue) {
          Last = R;
          LastText = Expected;
        }
      }
    });
  }
  for (auto& Th : Threads) Th.join();
  EXPECT_EQ(Mismatches.load(), 0);
  EXPECT_EQ(ModeOf(File("ro.pdf")), kModeReadOnly);
  EXPECT_EQ(ModeOf(File("ro2.pdf")), kModeReadOnly);
}

}  // namespace

// ---------------------------------------------------------------------------
// Values of real files, read through the engine.

namespace {

std::string ReadFixture(const char* Name) {
  std::ifstream In(fs::path(QV_TEST_DATA) / Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// A one-page file with the catalog entries and Info entries given.
std::string MiniPdf(const std::string& Header, const std::string& Catalog, const std::string& Info,
                    const std::string& Trailer = "") {
  quorvane::testing::TPdfBuilder B(Header);
  B.Object(1, "<< /Type /Catalog /Pages 2 0 R " + Catalog + " >>");
  B.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  B.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  B.Object(4, "<< " + Info + " >>");
  return B.Finish("/Root 1 0 R /Info 4 0 R " + Trailer);
}

}  // namespace

TEST_F(ExportsTest, TheNineValuesOfRealFiles) {
  const std::vector<std::string> Sample = {"Quarterly report", "", "A. Writer", "", "handmade", "", "1.4",
                                           "D:20261215113000Z00'00'", ""};
  for (const char* Name : {"sample.pdf", "sample-damaged-xref.pdf"}) {
    SCOPED_TRACE(Name);
    for (size_t E = 0; E < kExportCount; ++E) EXPECT_EQ(Call(Library(), E, Path(Name)), Sample[E]) << kQuorvaneExports[E];
  }
}

TEST_F(ExportsTest, WhatTheEngineAnswers) {
  Write("title9001.pdf", MiniPdf("%PDF-1.3\n", "", "/Title (9001) /ModDate (D:2024) /CreationDate (D:2)"));
  Write("later.pdf", MiniPdf("%PDF-1.4\n", "/Version /1.7", "/Title (t)"));
  Write("nopagetree.pdf", [] {
    quorvane::testing::TPdfBuilder B;
    B.Object(1, "<< /Type /Catalog >>");
    B.Object(4, "<< /Title (t) >>");
    return B.Finish("/Root 1 0 R /Info 4 0 R");
  }());
  Write("unknownhandler.pdf", MiniPdf("%PDF-1.4\n", "", "/Title (t)", "/Encrypt << /Filter /Foo /V 1 /R 2 >>"));
  Write("userpassword.pdf", ReadFixture("encrypted/r3-128-user.pdf"));
  Write("emptyuser.pdf", ReadFixture("encrypted/r6-empty.pdf"));
  struct TCase {
    const char* Name;
    TExport Export;
    const char* Answer;
  } Cases[] = {
      // A value is returned as it stands, also when it reads like an error code.
      {"title9001.pdf", eTitle, "9001"},
      {"title9001.pdf", eModDate, "D:20240101000000-00'00'"},
      // Too short to normalise: an empty text, not an error code.
      {"title9001.pdf", eCreDate, ""},
      // The header's version, whatever the catalog says.
      {"later.pdf", eVersion, "1.4"},
      {"nopagetree.pdf", eTitle, "9004"},
      {"unknownhandler.pdf", eTitle, "9005"},
      {"userpassword.pdf", eAuthor, "9005"},
      {"emptyuser.pdf", eTitle, "Quarterly report (draft)"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Call(Library(), C.Export, Path(C.Name)), C.Answer) << C.Name << " " << C.Export;
}

TEST_F(ExportsTest, AFailingHeaderBeforeAWholeFile) {
  // "%PDF-1.4.1" has two dots: the first attempt fails, and the one retry
  // reads the file that follows.
  Write("twoheaders.pdf", "%PDF-1.4.1\n" + MiniPdf("%PDF-1.6\n", "", "/Title (tail)"));
  EXPECT_EQ(Call(Library(), eTitle, Path("twoheaders.pdf")), "tail");
  EXPECT_EQ(Call(Library(), eVersion, Path("twoheaders.pdf")), "1.6");
}

TEST_F(ExportsTest, FilesWhoseHighestObjectIsTheLastNumber) {
  // Objects 1 to n from Bodies, and 2147483647; no /Info. New objects in
  // memory (page 1's drawing layer, the empty Info dictionary) take the
  // number after it.
  auto LastNumberFile = [](const std::vector<std::string>& Bodies) {
    quorvane::testing::TPdfBuilder B;
    for (size_t N = 0; N < Bodies.size(); ++N) B.Object(static_cast<int>(N + 1), Bodies[N]);
    B.Object(2147483647, "<< /Title (not the Info dictionary) >>");
    std::string Table = "xref\n0 " + std::to_string(Bodies.size() + 1) + "\n" + B.Entry(0, 65535, 'f');
    for (size_t N = 1; N <= Bodies.size(); ++N) Table += B.Entry(B.Offset(static_cast<int>(N)), 0, 'n');
    Table += "2147483647 1\n" + B.Entry(B.Offset(2147483647), 0, 'n');
    return B.FinishWith(Table, "<< /Size 2147483648 /Root 1 0 R >>");
  };
  const std::string Catalog = "<< /Type /Catalog /Pages 2 0 R >>";
  Write("lastnumber-page.pdf",
        LastNumberFile({Catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                        "<< /Length 5 >>\nstream\nBT ET\nendstream"}));
  Write("lastnumber-nopages.pdf", LastNumberFile({Catalog, "<< /Type /Pages /Kids [] /Count 0 >>"}));
  for (const char* Name : {"lastnumber-page.pdf", "lastnumber-nopages.pdf"}) {
    for (size_t E = 0; E < kExportCount; ++E)
      EXPECT_EQ(Call(Library(), E, Path(Name)), E == eVersion ? "1.4" : "") << Name << ", " << kQuorvaneExports[E];
  }
}

TEST_F(ExportsTest, AnErrorLeavesTheLastValueAsItWas) {
  Write("notitle.pdf", MiniPdf("%PDF-1.4\n", "", "/Author (someone)"));
  const QString P = Path("notitle.pdf");
  const QuorvaneChar* Empty = Library().Call(eTitle, P.c_str());
  ASSERT_NE(Empty, nullptr);
  EXPECT_EQ(Utf8(Empty), "");
  EXPECT_EQ(Call(Library(), eTitle, Path("nothere.pdf")), "9001");
  EXPECT_EQ(Utf8(Empty), "");
  const QuorvaneChar* Author = Library().Call(eAuthor, P.c_str());
  EXPECT_EQ(Utf8(Author), "someone");
  EXPECT_EQ(Call(Library(), eAuthor, Path("report.txt")), "9002");
  EXPECT_EQ(Utf8(Author), "someone");
}
