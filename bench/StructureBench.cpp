// Timings of the structure's registry paths on a large document: common keys
// added after many parsed objects, removals, and the object writer.
#include <chrono>
#include <cstdio>
#include <string>

#include "objects/ZerazoPDFLibraryStructure.h"

using namespace quorvane;

namespace {

double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

const AnsiString kPage =
    "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
    "/Resources << /Font << /F1 7 0 R >> /ProcSet [/PDF /Text] >> >>";

// A registry shaped like a parsed document of Objects page dictionaries.
void Fill(TPDFStructure& S, int Objects) {
  for (int I = 0; I < Objects; ++I) S.Decode(kPage);
}

}  // namespace

int main() {
  const int kObjects = 100000;
  {
    TPDFStructure S;
    auto T = std::chrono::steady_clock::now();
    Fill(S, kObjects);
    std::printf("parse %d page dictionaries: %.3f s, %d registered objects\n", kObjects,
                Seconds(T), S.ObjectCount());

    // One dictionary Add of a common key between parses of new objects, as the
    // lazy object reader does.
    const int kAdds = 20000;
    T = std::chrono::steady_clock::now();
    for (int I = 0; I < kAdds; ++I) {
      S.Decode(kPage);
      S.NewDictionary()->Add("Type", S.NewName("Catalog"));
    }
    std::printf("%d x (parse + Add of a common key): %.3f s, %.2f us each\n", kAdds, Seconds(T),
                Seconds(T) * 1e6 / kAdds);

    // The same lookups by a scan of the registry, for comparison.
    const int kScans = 200;
    T = std::chrono::steady_clock::now();
    size_t Found = 0;
    for (int I = 0; I < kScans; ++I) {
      for (Integer K = 0; K < S.ObjectCount(); ++K) {
        auto* N = dynamic_cast<TPDFName*>(S.GetObject(K));
        if (N != nullptr && N->Name() == "Length") {
          ++Found;
          break;
        }
      }
    }
    std::printf("registry scan for an absent name (comparison): %.2f ms each (%zu)\n",
                Seconds(T) * 1e3 / kScans, Found);

    // Removing unreferenced objects registered early (the worst place).
    const int kRemovals = 200;
    TPDFObject* Loose[kRemovals];
    TPDFStructure R;
    for (auto*& O : Loose) O = R.NewNull();
    Fill(R, kObjects);
    T = std::chrono::steady_clock::now();
    for (auto* O : Loose) R.RemoveObject(O);
    std::printf("RemoveObject of an unheld object among %d: %.2f ms each\n", R.ObjectCount(),
                Seconds(T) * 1e3 / kRemovals);

    // Held children asked for by their container, and a purge of a large array.
    TPDFArray* Big = R.NewArray();
    for (int I = 0; I < kObjects; ++I) Big->Add(R.NewIndirectRef(I, 0));
    T = std::chrono::steady_clock::now();
    AnsiString Text = Big->Output();
    std::printf("Output of that array: %.3f ms, %zu bytes\n", Seconds(T) * 1e3, Text.size());

    T = std::chrono::steady_clock::now();
    Big->Purge();
    std::printf("Purge of an array of %d references (items held, the array freed): %.3f ms\n", kObjects,
                Seconds(T) * 1e3);
  }
  return 0;
}
