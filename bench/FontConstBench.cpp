// Start-up cost of the font constants unit (the work loading the library
// does), its look-ups, and the page-tree balancer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryFontConst.h"
#include "objects/ZerazoPDFLibraryStructure.h"
#include "platform/Resources.h"

using namespace quorvane;

namespace {

using TClock = std::chrono::steady_clock;

// Converts the time since Start to microseconds as a double, so sub-microsecond parts are kept.
double MicrosecondsSince(TClock::time_point Start) {
  return std::chrono::duration<double, std::micro>(TClock::now() - Start).count();
}

// Runs Run Rounds times and returns the median time in microseconds. Rounds must be at least 1,
// because Times is indexed without a check. For an odd count such as 201 the middle element is
// exact; for an even count it is the upper of the two middle values.
template <class F>
double MedianMicroseconds(int Rounds, F&& Run) {
  std::vector<double> Times;
  for (int I = 0; I < Rounds; ++I) {
    const auto Start = TClock::now();
    Run();
    Times.push_back(MicrosecondsSince(Start));
  }
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

}  // namespace

int main() {
  // Every measured result is added into this volatile sink, so the timed work cannot be optimised
  // away.
  volatile size_t Sink = 0;

  auto Start = TClock::now();
  FontConstInitialize();
  // The first initialisation is timed on its own, since it also pays one-time process costs that
  // later rounds do not.
  std::printf("%-44s %9.1f us\n", "start-up, first in the process", MicrosecondsSince(Start));
  FontConstFinalize();

  std::vector<double> Starts, Ends;
  for (int I = 0; I < 200; ++I) {
    Start = TClock::now();
    FontConstInitialize();
    Starts.push_back(MicrosecondsSince(Start));
    Start = TClock::now();
    FontConstFinalize();
    Ends.push_back(MicrosecondsSince(Start));
  }
  std::sort(Starts.begin(), Starts.end());
  std::sort(Ends.begin(), Ends.end());
  // With 200 sorted samples, index 100 is the upper of the two middle values, used as the median.
  std::printf("%-44s %9.1f us\n", "start-up again after finalize, median", Starts[100]);
  std::string_view Raw;
  LoadResourceData(kGlyphListResource, Raw);
  AnsiString Inflated;  // the previous result lives on, so the heap does not shrink and grow each round
  std::printf("%-44s %9.1f us\n", "  of it: inflating the glyph list", MedianMicroseconds(200, [&] {
                Inflated = InflateString(Raw);
                Sink = Sink + Inflated.size();
              }));
  std::printf("%-44s %9.1f us\n", "  of it: the glyph-name list", MedianMicroseconds(200, [&] {
                TRividADACaseSensitiveStringList List;
                for (const TPDFLatinGlyph& G : LatinGlyphNames) List.Add(AnsiString(G.Name));
                Sink = Sink + List.Count();
              }));
  std::printf("%-44s %9.1f us\n", "finalize, median", Ends[100]);
  // Initialised once more, so that the look-ups and builders below run against loaded constants;
  // the matching finalize is at the end.
  FontConstInitialize();

  // Every name of the glyph list, read from its records.
  std::vector<std::string> Names;
  const AnsiString& D = GlyphListData();
  // Each record is a length byte, the name, then two more bytes. Pos always points just past a
  // length byte, so N + 3 steps over the name, the two bytes and the next length byte.
  for (size_t Pos = 175; Pos <= D.size();) {
    const size_t N = static_cast<uint8_t>(D[Pos - 1]);
    Names.emplace_back(D.substr(Pos, N));
    Pos += N + 3;
  }
  const double All = MedianMicroseconds(20, [&] {
    for (const std::string& N : Names) Sink = Sink + GlyphNameToUnicode(N);
  });
  std::printf("%-44s %9.1f ns\n", "GlyphNameToUnicode, mean over all names", All * 1000 / Names.size());
  // Each round makes 100 calls, so the median in microseconds times 1000 / 100 gives nanoseconds
  // per call, hence the factor of 10.
  std::printf("%-44s %9.1f ns\n", "GlyphNameToUnicode(\"afii10017\")", MedianMicroseconds(2001, [&] {
                for (int I = 0; I < 100; ++I) Sink = Sink + GlyphNameToUnicode("afii10017");
              }) * 10);
  TPDFCharsetNames Enc;
  BuildEncodingNames(peWinAnsi, Enc);
  TPDFCharsetWidths Widths;
  std::printf("%-44s %9.1f us\n", "BuildEncodingNames + GetStandardWidths", MedianMicroseconds(201, [&] {
                BuildEncodingNames(peWinAnsi, Enc);
                GetStandardWidths(5, Enc, Widths);
              }));
  std::printf("%-44s %9.1f us\n", "GetDingbatsFontData", MedianMicroseconds(51, [&] {
                Sink = Sink + GetDingbatsFontData().size();
              }));
  Start = TClock::now();
  TRividADAStringList* Families = GetInstalledFontFamilies(1);
  std::printf("%-44s %9.1f us (%d families)\n", "GetInstalledFontFamilies, first call", MicrosecondsSince(Start),
              Families->Count());

  // The object list keeps a null at index 0, so real objects are numbered from 1; the look-up
  // returns null for 0 and for numbers past the end.
  for (int Count : {1000, 100000}) {
    TPDFStructure S;
    std::vector<TPDFObject*> Objects(1, nullptr);
    S.SetOnIndObjLookup([&](TObject*, Integer N, Integer, TPDFObject*& Obj) {
      Obj = N > 0 && N < static_cast<Integer>(Objects.size()) ? Objects[N] : nullptr;
    });
    // Each new indirect object takes the next free number with generation 0, so the numbers the
    // balancer creates follow the pages.
    S.SetOnNewIndObj([&](TObject*, Integer& N, Integer& G, TPDFObject* Obj) {
      N = static_cast<Integer>(Objects.size());
      G = 0;
      Objects.push_back(Obj);
    });
    std::vector<TPDFIndRef*> Pages;
    for (int I = 0; I < Count; ++I) {
      TPDFDictionary* Page = S.NewDictionary();
      Page->Add("Type", S.NewCommonName("Page"));
      Objects.push_back(Page);
      Pages.push_back(S.NewIndirectRef(static_cast<Integer>(Objects.size()) - 1, 0));
    }
    TDPLTreeBalancer B;
    B.SetStructure(&S);
    // The balancer shares the structure's callbacks, so objects it adds land in the same Objects
    // list that the look-up reads.
    B.SetOnNewIndObj(S.OnNewIndObj());
    B.SetOnIndObjLookup(S.OnIndObjLookup());
    Start = TClock::now();
    B.Balance(Pages, 10);
    std::printf("Balance, %6d pages %30.1f us\n", Count, MicrosecondsSince(Start));
  }
  FontConstFinalize();
  // The exit status depends on Sink, which keeps the accumulated results in use.
  return Sink == 0;
}
