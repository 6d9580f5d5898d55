// One export call (GetPDFTitle of the built library, loaded at run time as a
// caller loads it) against other readers doing the same job on the same file:
// MuPDF and qpdf opening the file and reading Info /Title, and a plain read of
// the file's bytes as the floor. Runs over generated files of a spread of
// sizes and over every PDF in the folders given on the command line; prints
// the median time per file and the median ratios per size class.
//
// Usage: bench_exports [--min-rounds N] [--seconds S] [FOLDER...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <mupdf/fitz.h>
}
#include <qpdf/QPDF.hh>

#include "library/QuorvaneLoader.h"

namespace fs = std::filesystem;
using quorvane::TQuorvaneLibrary;

namespace {

using Clock = std::chrono::steady_clock;

// Rounds per file: at least kMinRounds, more while the file's time budget
// lasts, at most kMaxRounds (medians settle long before).
int kMinRounds = 7;
double kSecondsPerFile = 0.4;
constexpr int kMaxRounds = 1000;

// Generated files: about these many bytes each.
constexpr size_t kGeneratedSizes[] = {1500,   6000,    20000,   60000,   200000,
                                      600000, 2000000, 6000000, 20000000};

// A valid PDF of about Target bytes: a one-page document with an Info title,
// padded with small dictionaries (half of the padding) and one content stream
// (the other half), as real files mix many objects and some big streams.
std::string MakePdf(size_t Target) {
  std::string Out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> Offsets;
  auto Add = [&](const std::string& Body) {
    Offsets.push_back(Out.size());
    Out += std::to_string(Offsets.size()) + " 0 obj\n" + Body + "\nendobj\n";
  };
  const size_t Fillers = Target / 2 / 120;
  const size_t StreamBytes = Target / 2;
  Add("<< /Type /Catalog /Pages 2 0 R >>");
  Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
  std::string Content;
  while (Content.size() < StreamBytes) Content += "BT /F1 12 Tf 72 712 Td (Generated filler text) Tj ET\n";
  Add("<< /Length " + std::to_string(Content.size()) + " >>\nstream\n" + Content + "endstream");
  Add("<< /Title (Generated file of " + std::to_string(Target) + " bytes) /Producer (bench_exports) >>");
  for (size_t I = 0; I < Fillers; ++I)
    Add("<< /Type /Filler /Index " + std::to_string(I) + " /Data (abcdefghijklmnopqrstuvwxyz0123456789) "
        "/Rect [0 0 612 792] >>");
  const size_t XRef = Out.size();
  Out += "xref\n0 " + std::to_string(Offsets.size() + 1) + "\n0000000000 65535 f \n";
  char Line[32];
  for (size_t Off : Offsets) {
    std::snprintf(Line, sizeof Line, "%010zu 00000 n \n", Off);
    Out += Line;
  }
  Out += "trailer\n<< /Size " + std::to_string(Offsets.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" +
         std::to_string(XRef) + "\n%%EOF\n";
  return Out;
}

double Median(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

void Quiet(void*, const char*) {}

struct TReaders {
  TQuorvaneLibrary Library;
  fz_context* Mu = nullptr;

  // Each returns the title it read (or the export's text), so the work cannot
  // be optimised away and the answers can be compared.
  std::string Export(const std::u16string& Path) const {
    const QuorvaneChar* R = Library.Call(0, Path.c_str());
    std::string Out;
    for (size_t I = 0; R[I]; ++I) Out += R[I] < 0x80 ? static_cast<char>(R[I]) : '?';
    return Out;
  }
  std::string MuPDF(const std::string& Path) const {
    char Buf[512] = {0};
    fz_document* Doc = nullptr;
    fz_var(Doc);
    fz_try(Mu) {
      Doc = fz_open_document(Mu, Path.c_str());
      fz_lookup_metadata(Mu, Doc, FZ_META_INFO_TITLE, Buf, sizeof Buf);
    }
    fz_always(Mu) { fz_drop_document(Mu, Doc); }
    fz_catch(Mu) { std::strcpy(Buf, "(error)"); }
    return Buf;
  }
  static std::string Qpdf(const std::string& Path) {
    try {
      QPDF Q;
      Q.setSuppressWarnings(true);
      Q.processFile(Path.c_str());
      QPDFObjectHandle Info = Q.getTrailer().getKey("/Info");
      if (!Info.isDictionary()) return "";
      QPDFObjectHandle Title = Info.getKey("/Title");
      return Title.isString() ? Title.getUTF8Value() : "";
    } catch (const std::exception&) {
      return "(error)";
    }
  }
  static std::string ReadBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    return Bytes.substr(0, 1);
  }
};

struct TResult {
  std::string Name;
  uintmax_t Size = 0;
  double Export = 0, MuPDF = 0, Qpdf = 0, Read = 0;  // median microseconds
  std::string Answer, MuAnswer;
};

TResult Measure(const TReaders& R, const fs::path& File) {
  TResult Res;
  Res.Name = File.filename().string();
  Res.Size = fs::file_size(File);
  const std::string Path = File.string();
  const std::u16string WidePath = File.u16string();
  std::vector<double> T[4];
  volatile size_t Sink = 0;
  auto Time = [&](std::vector<double>& Into, auto&& F) {
    const auto Start = Clock::now();
    Sink = Sink + F().size();
    Into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - Start).count());
  };
  Res.Answer = R.Export(WidePath);
  Res.MuAnswer = R.MuPDF(Path);
  // The readers take turns in every round, so that a disturbance of the
  // machine falls on all of them alike.
  const auto Until = Clock::now() + std::chrono::duration<double>(kSecondsPerFile);
  for (int Round = 0; Round < kMaxRounds && (Round < kMinRounds || Clock::now() < Until); ++Round) {
    Time(T[0], [&] { return R.Export(WidePath); });
    Time(T[1], [&] { return R.MuPDF(Path); });
    Time(T[2], [&] { return TReaders::Qpdf(Path); });
    Time(T[3], [&] { return TReaders::ReadBytes(Path); });
  }
  Res.Export = Median(T[0]);
  Res.MuPDF = Median(T[1]);
  Res.Qpdf = Median(T[2]);
  Res.Read = Median(T[3]);
  return Res;
}

const char* SizeClass(uintmax_t Size) {
  if (Size < 10 * 1024) return "under 10 KB";
  if (Size < 100 * 1024) return "10 KB to 100 KB";
  if (Size < 1024 * 1024) return "100 KB to 1 MB";
  return "over 1 MB";
}

void Report(const char* Title, const std::vector<TResult>& Results) {
  std::printf("\n%s\n", Title);
  std::printf("%-40s %10s %10s %10s %10s %10s %8s %8s %8s  %s\n", "file", "bytes", "export us", "mupdf us",
              "qpdf us", "read us", "x/mupdf", "x/qpdf", "x/read", "export answer | mupdf title");
  for (const TResult& R : Results) {
    std::printf("%-40.40s %10ju %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f %8.2f  %.30s | %.30s\n", R.Name.c_str(),
                R.Size, R.Export, R.MuPDF, R.Qpdf, R.Read, R.Export / R.MuPDF, R.Export / R.Qpdf,
                R.Export / R.Read, R.Answer.c_str(), R.MuAnswer.c_str());
  }
  std::map<std::string, std::vector<const TResult*>> Classes;
  for (const TResult& R : Results) Classes[SizeClass(R.Size)].push_back(&R);
  std::printf("median ratios by size class (export time / other time):\n");
  for (const char* C : {"under 10 KB", "10 KB to 100 KB", "100 KB to 1 MB", "over 1 MB"}) {
    const auto It = Classes.find(C);
    if (It == Classes.end()) continue;
    std::vector<double> Mu, Qp, Rd;
    for (const TResult* R : It->second) {
      Mu.push_back(R->Export / R->MuPDF);
      Qp.push_back(R->Export / R->Qpdf);
      Rd.push_back(R->Export / R->Read);
    }
    std::printf("  %-16s files %4zu   x/mupdf %7.2f   x/qpdf %7.2f   x/read %7.2f\n", C, It->second.size(),
                Median(Mu), Median(Qp), Median(Rd));
  }
}

bool IsPdfName(const fs::path& P) {
  std::string Ext = P.extension().string();
  std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
  return Ext == ".pdf";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> Folders;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--min-rounds" && I + 1 < argc) kMinRounds = std::max(1, std::atoi(argv[++I]));
    else if (A == "--seconds" && I + 1 < argc) kSecondsPerFile = std::atof(argv[++I]);
    else Folders.emplace_back(A);
  }

  TReaders R;
  if (!R.Library.Load(QV_LIBRARY_FILE)) {
    std::fprintf(stderr, "bench_exports: %s\n", R.Library.Error().c_str());
    return 2;
  }
  R.Mu = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  if (!R.Mu) {
    std::fprintf(stderr, "bench_exports: no MuPDF context\n");
    return 2;
  }
  fz_set_warning_callback(R.Mu, Quiet, nullptr);
  fz_set_error_callback(R.Mu, Quiet, nullptr);
  fz_register_document_handlers(R.Mu);

  const fs::path Scratch = fs::temp_directory_path() / ("qvbench-" + std::to_string(::getpid()));
  fs::create_directories(Scratch);
  std::vector<TResult> Generated;
  for (size_t Size : kGeneratedSizes) {
    const fs::path File = Scratch / ("generated-" + std::to_string(Size) + ".pdf");
    {
      const std::string Pdf = MakePdf(Size);
      std::ofstream(File, std::ios::binary).write(Pdf.data(), static_cast<std::streamsize>(Pdf.size()));
    }
    Generated.push_back(Measure(R, File));
  }
  fs::remove_all(Scratch);
  Report("generated files", Generated);

  for (const fs::path& Folder : Folders) {
    std::vector<fs::path> Files;
    std::error_code Ec;
    if (fs::is_regular_file(Folder, Ec)) {
      Files.push_back(Folder);
    } else {
      for (auto It = fs::recursive_directory_iterator(Folder, fs::directory_options::skip_permission_denied, Ec);
           !Ec && It != fs::recursive_directory_iterator(); It.increment(Ec))
        if (It->is_regular_file(Ec) && IsPdfName(It->path())) Files.push_back(It->path());
    }
    std::sort(Files.begin(), Files.end());
    std::vector<TResult> Results;
    for (const fs::path& F : Files) Results.push_back(Measure(R, F));
    Report(Folder.string().c_str(), Results);
  }
  fz_drop_context(R.Mu);
  return 0;
}
