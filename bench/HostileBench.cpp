// One engine call, as the library makes it for an export, on damaged and
// hostile input: the time of every sweep case (tests/SweepCases.h) with the
// slowest named, then files of up to 10 MB built to cost as much as they
// can (decompression bombs, huge arrays and trees, nested object streams,
// headers without end), each read in a fresh process of this program whose
// time and peak memory are printed.
//
//   bench_hostile              the sweep, then every hostile file
//   bench_hostile --call FILE  one call on FILE (- for none); prints seconds
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/ZerazoPDFLibrary1115.h"
#include "objects/ExtraFiles.h"
#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "tests/DeflatedZeros.h"
#include "tests/SweepCases.h"

namespace quorvane {
namespace {

using TClock = std::chrono::steady_clock;

// The files stay below this size.
constexpr size_t kTenMB = 10000000;

// What the library does for one export: load the file, one value, free.
void OneCall(const WideString& Path) {
  // The engine is built and destroyed on each call, so the child process measures one full load,
  // query and free.
  TZerazoPDFLibrary1115 engine;
  // An empty password is passed; any result other than 1 ends the call without a query.
  if (engine.LoadFromFile(Path, u"") != 1) return;
  try {
    // Exceptions from the query are swallowed, so one bad file still yields a time.
    engine.GetInformation(2);
  } catch (const Exception&) {
  }
}

// ---------------------------------------------------------------------------
// Files of numbered objects with a classic table, or with a cross-reference
// stream that also lists objects packed in object streams.

class TFile {
public:
  explicit TFile(const char* Header = "%PDF-1.5\n") : FText(Header) {}
  // The offset is recorded before the header is written, so it points at "N 0 obj".
  void Object(int Num, const std::string& Body) {
    Mark(Num);
    FText += std::to_string(Num) + " 0 obj\n" + Body + "\nendobj\n";
  }
  // /Length is taken from Data.size(), so binary data such as deflated bytes is measured exactly.
  void Stream(int Num, const std::string& Entries, const std::string& Data) {
    Object(Num, "<< " + Entries + " /Length " + std::to_string(Data.size()) + " >>\nstream\n" + Data + "\nendstream");
  }
  // Object Num as item Index of object stream Holder.
  void Packed(int Num, int Holder, int Index) { FPacked.push_back({Num, Holder, Index}); }
  std::string& Text() { return FText; }

  // Packed objects can only be listed by a cross-reference stream, so any of them switches to
  // FinishStream. The classic table assumes objects were added in ascending number order, because
  // /Size is taken from the last recorded number.
  std::string Finish(const std::string& Trailer) {
    if (!FPacked.empty()) return FinishStream(Trailer);
    const size_t xref = FText.size();
    const int size = FOffsets.empty() ? 1 : FOffsets.back().first + 1;
    FText += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\r\n";
    char line[32];
    int next = 1;
    for (const auto& [num, at] : FOffsets) {
      // Numbers skipped between recorded objects become free entries. For example, objects 1, 2
      // and 4 give /Size 5 with entry 3 free.
      for (; next < num; ++next) FText += "0000000000 00000 f\r\n";
      // Each entry is exactly 20 bytes: a ten-digit offset, generation 00000, "n" and CR LF.
      std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", at);
      FText += line;
      next = num + 1;
    }
    FText += "trailer\n<< /Size " + std::to_string(size) + " " + Trailer + " >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
    return FText;
  }

private:
  struct TPacked {
    int Num, Holder, Index;
  };
  void Mark(int Num) { FOffsets.emplace_back(Num, FText.size()); }
  // Writes a cross-reference stream with field widths [1 4 2]. Type 1 rows hold an offset and
  // generation 0, and type 2 rows hold the holder stream and the index within it.
  std::string FinishStream(const std::string& Trailer) {
    // Appends Value as Width big-endian bytes, matching the byte order of the /W fields.
    auto be = [](std::string& Out, uint64_t Value, int Width) {
      for (int i = Width - 1; i >= 0; --i) Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
    };
    std::string rows, index;
    int top = 0;
    for (const auto& [num, at] : FOffsets) {
      be(rows, 1, 1), be(rows, at, 4), be(rows, 0, 2);
      // Each object becomes its own one-entry /Index subsection, so the rows need not be sorted by
      // number.
      index += std::to_string(num) + " 1 ";
      top = std::max(top, num);
    }
    for (const TPacked& p : FPacked) {
      be(rows, 2, 1), be(rows, static_cast<uint64_t>(p.Holder), 4), be(rows, static_cast<uint64_t>(p.Index), 2);
      index += std::to_string(p.Num) + " 1 ";
      top = std::max(top, p.Num);
    }
    const size_t xref = FText.size();
    const std::string data = DeflateString(rows);
    // The stream object takes number top + 1 and /Size top + 2. For example, a top of 1039 gives
    // object 1040 and /Size 1041. Trailer entries such as /Root go into the stream dictionary,
    // since there is no trailer.
    FText += std::to_string(top + 1) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(top + 2) + " /W [1 4 2] /Index [" +
             index + "] /Filter /FlateDecode /Length " + std::to_string(data.size()) + " " + Trailer + " >>\nstream\n" +
             data + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return FText;
  }
  std::string FText;
  std::vector<std::pair<int, size_t>> FOffsets;
  std::vector<TPacked> FPacked;
};

const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string kOnePage = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

// A page-tree root of the wrong type, so that the load reads every object,
// over as many objects of Body as 10 MB hold.
std::string WrongRootOver(const std::string& Body) {
  TFile f;
  f.Object(1, kCatalog), f.Object(2, "<< /Type /Other /Kids [] /Count 0 >>");
  // The bound keeps room for about 20 bytes of table entry per object plus some slack, so that the
  // finished file stays under kTenMB.
  for (int n = 3; f.Text().size() + Body.size() + 30 < kTenMB - 20 * (n + 10); ++n) f.Object(n, Body);
  return f.Finish("/Root 1 0 R");
}

// Repeats Unit up to about Bytes bytes.
std::string Fill(const std::string& Unit, size_t Bytes) {
  // Never exceeds Bytes, and returns an empty string when Unit is longer than Bytes.
  std::string s;
  s.reserve(Bytes + Unit.size());
  while (s.size() + Unit.size() <= Bytes) s += Unit;
  return s;
}

// An object stream holding Bodies, numbered from First, deflated; Padding
// blanks follow the objects inside it.
std::string ObjectStreamData(int First, const std::vector<std::string>& Bodies, size_t Padding, std::string& Entries) {
  // The index lists "number offset" pairs, with offsets relative to the start of the bodies, and
  // /First is the length of that index. Entries is an out-parameter for the stream dictionary. The
  // padding is blank, so it deflates to almost nothing while the inflated size grows.
  std::string index, body;
  for (size_t i = 0; i < Bodies.size(); ++i) {
    index += std::to_string(First + static_cast<int>(i)) + " " + std::to_string(body.size()) + " ";
    body += Bodies[i] + "\n";
  }
  body.append(Padding, ' ');
  Entries = "/Type /ObjStm /N " + std::to_string(Bodies.size()) + " /First " + std::to_string(index.size()) +
            " /Filter /FlateDecode";
  return DeflateString(index + body);
}

// The LZW codes of a run of one byte: each new code extends the last one,
// so the output grows with the square of the codes (9-bit codes, no clear).
std::string LZWRun(size_t Codes) {
  // Codes are packed most-significant bit first. Only the low count bits of the accumulator
  // matter; older bits are shifted out.
  std::string out;
  uint32_t bits = 0, count = 0;
  auto put = [&](uint32_t Code, uint32_t Width) {
    bits = (bits << Width) | Code;
    count += Width;
    while (count >= 8) {
      out.push_back(static_cast<char>(bits >> (count - 8)));
      count -= 8;
    }
  };
  // Codes from 258 are the first free table entries, after the single-byte codes and the two
  // control codes.
  uint32_t next = 258, width = 9;
  put('A', 9);
  for (size_t i = 0; i < Codes; ++i) {
    // Each emitted code is the entry being defined at that moment, so a decoder must expand it as
    // the previous string plus its first byte. The strings therefore grow by one byte each. Once
    // next reaches 4095, code 4094 is repeated.
    put(next < 4095 ? next : 4094, width);
    if (next < 4095) ++next;
    if (next == 511 || next == 1023 || next == 2047) ++width;
  }
  return out;
}

// Make builds the file only when called, so the files exist one at a time rather than all at once
// in memory.
struct THostile {
  const char* Name;
  std::function<std::string()> Make;
};

const std::vector<THostile>& HostileFiles() {
  static const std::vector<THostile> kFiles = {
      {"an Info /Title of five million numbers",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, kOnePage), f.Object(3, "<< /Type /Page >>");
         // Pairs of "0 " fill about 10 MB, giving the five million numbers of the name.
         f.Object(4, "<< /Title [" + Fill("0 ", kTenMB - 200) + "] >>");
         return f.Finish("/Root 1 0 R /Info 4 0 R");
       }},
      {"a /Contents array of five million numbers",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, kOnePage);
         f.Object(3, "<< /Type /Page /Contents [" + Fill("0 ", kTenMB - 200) + "] >>");
         return f.Finish("/Root 1 0 R");
       }},
      {"a page tree of 10 MB of nodes, each the only kid of the one before",
       [] {
         TFile f;
         f.Object(1, kCatalog);
         int n = 2;
         // Each node takes the next number, and the 90 bytes plus 20 per table entry keep the
         // finished file under kTenMB.
         while (f.Text().size() + 90 + 20 * static_cast<size_t>(n) < kTenMB)
           f.Object(n, "<< /Type /Pages /Count 1 /Kids [" + std::to_string(n + 1) + " 0 R] >>"), ++n;
         f.Object(n, "<< /Type /Page >>");
         return f.Finish("/Root 1 0 R");
       }},
      {"a /Kids array of a million kids, all the same node that branches back",
       [] {
         TFile f;
         f.Object(1, kCatalog);
         // Six bytes per "4 0 R " make 6,000,000 bytes exactly one million kids. Node 4 lists
         // itself and node 2, so the tree loops back.
         f.Object(2, "<< /Type /Pages /Count 1000000 /Kids [" + Fill("4 0 R ", 6000000) + "] >>");
         f.Object(4, "<< /Type /Pages /Count 1000000 /Kids [4 0 R 2 0 R 5 0 R] >>");
         f.Object(5, "<< /Type /Page >>");
         return f.Finish("/Root 1 0 R");
       }},
      {"a page tree whose nodes share their two kids, 2^60 pages deep",
       [] {
         TFile f;
         f.Object(1, kCatalog);
         // Node 2 + level names node 3 + level twice with half the count, down to the page at
         // object 62.
         for (int level = 0; level < 60; ++level) {
           const std::string kid = std::to_string(3 + level) + " 0 R";
           f.Object(2 + level, "<< /Type /Pages /Count " + std::to_string(int64_t{1} << (60 - level)) + " /Kids [" +
                                   kid + " " + kid + "] >>");
         }
         f.Object(62, "<< /Type /Page >>");
         return f.Finish("/Root 1 0 R");
       }},
      {"a drawing layer of 4 GB of zeros, deflated twice",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, kOnePage), f.Object(3, "<< /Type /Page /Contents 4 0 R >>");
         // The zeros are deflated once by the test helper and again here, so both filters are
         // needed to reach 4 GiB.
         f.Stream(4, "/LC /vUVI /Filter [/FlateDecode /FlateDecode]",
                  DeflateString(testing::DeflatedZeros(uint64_t{4} << 30)));
         return f.Finish("/Root 1 0 R");
       }},
      {"an Info /Title stream of 4 GB of zeros, deflated twice",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, kOnePage), f.Object(3, "<< /Type /Page >>");
         f.Object(4, "<< /Title 5 0 R >>");
         f.Stream(5, "/Filter [/FlateDecode /FlateDecode]", DeflateString(testing::DeflatedZeros(uint64_t{4} << 30)));
         return f.Finish("/Root 1 0 R /Info 4 0 R");
       }},
      {"a drawing layer of run-length filters reached through a reference",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, kOnePage), f.Object(3, "<< /Type /Page /Contents 4 0 R >>");
         // The filter list is an indirect object, so it has to be resolved before the two data
         // bytes pass through its sixteen run-length filters.
         f.Stream(4, "/LC /vUVI /Filter 5 0 R", std::string("\x81\x81", 2));
         f.Object(5, "[/RL /RL /RL /RL /RL /RL /RL /RL /RL /RL /RL /RL /RL /RL /RL /RL]");
         return f.Finish("/Root 1 0 R");
       }},
      {"a drawing layer of LZW codes that repeat ever longer strings",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, kOnePage), f.Object(3, "<< /Type /Page /Contents 4 0 R >>");
         f.Stream(4, "/LC /vUVI /Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", LZWRun(400000));
         return f.Finish("/Root 1 0 R");
       }},
      {"a page-tree path through 36 object streams of 256 MB each",
       [] {
         TFile f;
         f.Object(1, kCatalog);
         constexpr int kLevels = 36;
         for (int level = 0; level < kLevels; ++level) {
           // Node num lives in object stream 1000 + level as item 0, and each stream carries 256
           // MiB of blank padding once inflated.
           const int num = 2 + level, holder = 1000 + level;
           const std::string body = level + 1 < kLevels
                                        ? "<< /Type /Pages /Count 1 /Kids [" + std::to_string(num + 1) + " 0 R] >>"
                                        : std::string("<< /Type /Page >>");
           std::string entries;
           const std::string data = ObjectStreamData(num, {body}, size_t{256} << 20, entries);
           f.Stream(holder, entries, data);
           f.Packed(num, holder, 0);
         }
         return f.Finish("/Root 1 0 R");
       }},
      {"object streams nested 40 deep, each a deflated bomb around the next",
       [] {
         TFile f;
         f.Object(2, kOnePage), f.Object(3, "<< /Type /Page >>");
         // The catalog (object 1) lies in object stream 100, which lies in
         // object stream 101, and so on; the outermost is in the file.
         constexpr int kDepth = 40;
         // entries holds the dictionary of the latest stream; each wrapper is built from it before
         // ObjectStreamData overwrites it for the next level.
         std::string entries;
         std::string inner = ObjectStreamData(1, {kCatalog}, size_t{8} << 20, entries);
         f.Packed(1, 100, 0);
         for (int d = 1; d < kDepth; ++d) {
           const std::string stream =
               "<< " + entries + " /Length " + std::to_string(inner.size()) + " >>\nstream\n" + inner + "\nendstream";
           // Object stream 100 + d - 1 becomes item 0 of stream 100 + d, each level adding 8 MiB
           // of padding. This ends with stream 139, which is written into the file.
           inner = ObjectStreamData(100 + d - 1, {stream}, size_t{8} << 20, entries);
           f.Packed(100 + d - 1, 100 + d, 0);
         }
         f.Stream(100 + kDepth - 1, entries, inner);
         return f.Finish("/Root 1 0 R");
       }},
      {"a cross-reference stream of widths 0 and 2^31 - 1 entries",
       [] {
         std::string f = "%PDF-1.5\n1 0 obj\n" + kCatalog + "\nendobj\n";
         const size_t start = f.size();
         // With all widths 0, each of the declared entries takes no bytes. startxref points at
         // this object, and blanks fill the file to near 10 MB.
         f += "9 0 obj\n<< /Type /XRef /Size 2147483647 /W [0 0 0] /Root 1 0 R /Length 1 >>\nstream\nx\nendstream\nendobj\n";
         f += Fill(" ", kTenMB - f.size() - 100) + "\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
         return f;
       }},
      {"10 MB of object headers and nothing else",
       [] {
         std::string f = "%PDF-1.4\n";
         // Headers with no bodies, no endobj and no table, until the file is within 20 bytes of
         // kTenMB.
         for (int n = 1; f.size() + 20 < kTenMB; ++n) f += std::to_string(n) + " 0 obj\n";
         return f;
       }},
      {"a page-tree root of the wrong type over 10 MB of small dictionaries",
       [] {
         return WrongRootOver("<< /A 1 /B 2 /C 3 /D [4 5] >>");
       }},
      {"a page-tree root of the wrong type and 900,000 objects listed in 10 MB",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, "<< /Type /Other /Kids [] /Count 0 >>");
         // A compressed cross-reference stream lists them all at the offset
         // of object 2, where their headers are not.
         std::string rows;
         // The first three rows look up the real headers, and every other row points at object 2's
         // offset.
         const size_t at = f.Text().find("2 0 obj");
         auto be = [&rows](uint64_t Value, int Width) {
           for (int i = Width - 1; i >= 0; --i) rows.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
         };
         for (int n = 0; n < 900000; ++n) be(1, 1), be(n < 3 ? f.Text().find(std::to_string(n) + " 0 obj") : at, 4);
         const std::string data = DeflateString(rows);
         // Blank padding brings the file to about 10 MB before the stream, which is then numbered
         // 900000 with /Size 900001.
         f.Text() += Fill(" ", kTenMB - 200 - data.size());
         const size_t xref = f.Text().size();
         f.Text() += "900000 0 obj\n<< /Type /XRef /Size 900001 /W [1 4 0] /Root 1 0 R /Filter /FlateDecode /Length " +
                     std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" +
                     std::to_string(xref) + "\n%%EOF\n";
         return f.Text();
       }},
      {"a page-tree root of the wrong type over strings that never end",
       [] {
         // Each body opens a literal string that nothing closes.
         return WrongRootOver("(");
       }},
      {"an encrypted file without /ID over 10 MB of small arrays",
       [] {
         TFile f;
         f.Object(1, kCatalog), f.Object(2, kOnePage), f.Object(3, "<< /Type /Page >>");
         // The trailer names /Encrypt but carries no /ID.
         f.Object(4, "<< /Filter /Standard /V 1 /R 2 /O <" + std::string(64, '0') + "> /U <" + std::string(64, '0') +
                         "> /P -4 >>");
         for (int n = 5; f.Text().size() + 60 < kTenMB - 20 * (n + 10); ++n) f.Object(n, "[(a) (b) (c) 1 2 3]");
         return f.Finish("/Root 1 0 R /Encrypt 4 0 R");
       }},
  };
  return kFiles;
}

// ---------------------------------------------------------------------------

struct TChild {
  // Stays -1 when the child prints nothing.
  double Seconds = -1;
  // Peak resident size reported by the child's resource usage, in KiB.
  long PeakKiB = 0;
};

// A fresh process of this program making one call on Path ("-": none).
TChild CallInChild(const std::string& Path) {
  // The child's standard output goes into the pipe, and it runs this same executable through
  // /proc/self/exe in --call mode. Exit code 127 marks a failed exec.
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl("/proc/self/exe", "bench_hostile", "--call", Path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent closes its copy of the write end, so the read sees end of file once the child
  // exits.
  close(out[1]);
  char text[64] = {0};
  const ssize_t n = read(out[0], text, sizeof text - 1);
  close(out[0]);
  int status = 0;
  rusage usage{};
  // wait4 both reaps the child and returns its resource usage, which gives the peak memory.
  wait4(pid, &status, 0, &usage);
  TChild child;
  if (n > 0) child.Seconds = std::atof(text);
  child.PeakKiB = usage.ru_maxrss;
  return child;
}

void Sweep() {
  struct TTimed {
    double Seconds;
    std::string Name;
  };
  std::vector<TTimed> timed;
  const auto all = TClock::now();
  for (const std::string& fixture : testing::SweepFixtures()) {
    const std::string image = testing::ReadFixture(QV_TEST_DATA, fixture);
    for (const testing::TSweepCase& c : testing::SweepCases(fixture, image)) {
      TStringViewStream stream(c.Image);
      // The clock starts before the engine is built and stops before the engine is destroyed at
      // the end of the loop body, so freeing is not timed.
      const auto t0 = TClock::now();
      TZerazoPDFLibrary1115 engine;
      if (engine.LoadFromStream(stream, u"") == 1)
        for (Integer key = 0; key <= 8; ++key) try {
            engine.GetInformation(key);
          } catch (const Exception&) {
          }
      timed.push_back({std::chrono::duration<double>(TClock::now() - t0).count(), c.Name});
    }
  }
  const double total = std::chrono::duration<double>(TClock::now() - all).count();
  // Sorted slowest first, so the loop below prints at most the five slowest cases.
  std::sort(timed.begin(), timed.end(), [](const TTimed& A, const TTimed& B) { return A.Seconds > B.Seconds; });
  std::printf("sweep: %zu loads with all nine keys in %.2f s, %.0f us each on average; the slowest:\n", timed.size(), total,
              1e6 * total / static_cast<double>(timed.size()));
  for (size_t i = 0; i < 5 && i < timed.size(); ++i) std::printf("  %8.3f ms  %s\n", 1e3 * timed[i].Seconds, timed[i].Name.c_str());
}

void Hostile() {
  // A child that makes no call gives the baseline memory of the process itself.
  const TChild base = CallInChild("-");
  std::printf("\nhostile files, one call each in a fresh process (a process that makes no call: %ld KiB)\n", base.PeakKiB);
  std::printf("%-78s %10s %9s %10s %8s\n", "file", "bytes", "seconds", "peak KiB", "x size");
  // The process id in the name keeps concurrent runs from sharing the temporary file.
  const std::string path = EncodeUTF8(GetWideTempPath()) + "quorvane-bench-hostile-" + std::to_string(getpid()) + ".pdf";
  for (const THostile& h : HostileFiles()) {
    const std::string bytes = h.Make();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // child opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    const TChild c = CallInChild(path);
    // Extra peak bytes per file byte. For example, a baseline of 4000 KiB, a peak of 104000 KiB
    // and a file of 10,000,000 bytes give 1024 * 100000 / 1e7 = 10.24.
    const double multiple = 1024.0 * static_cast<double>(c.PeakKiB - base.PeakKiB) / static_cast<double>(bytes.size());
    std::printf("%-78s %10zu %9.3f %10ld %8.1f\n", h.Name, bytes.size(), c.Seconds, c.PeakKiB, multiple);
    // Flushing after each row shows every result as soon as that file is done.
    std::fflush(stdout);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  using namespace quorvane;
  // Child mode prints only the elapsed seconds, which CallInChild reads back with atof; "-" skips
  // the call.
  if (argc == 3 && std::strcmp(argv[1], "--call") == 0) {
    const WideString path = UTF8ToWide(argv[2]);
    const auto t0 = TClock::now();
    if (std::strcmp(argv[2], "-") != 0) OneCall(path);
    std::printf("%.6f\n", std::chrono::duration<double>(TClock::now() - t0).count());
    return 0;
  }
  Sweep();
  Hostile();
  return 0;
}
