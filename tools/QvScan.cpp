// qvscan: reads a PDF file the way the engine's loader begins — header,
// cross-reference sections and trailers, or the repair scan when those fail —
// and prints what it found. It never writes to the file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "document/ZerazoPDFLibraryRebuild.h"
#include "document/ZerazoPDFLibraryXRef.h"
#include "objects/ExtraStrings.h"
#include "objects/ZerazoPDFLibraryStructure.h"

using namespace quorvane;

namespace {

// Prints one dictionary entry of the trailer as the object writer gives it.
void PrintTrailerKeys(const AnsiString& Trailer) {
  // Decodes the trailer text; anything that is not a dictionary prints nothing. Only the listed
  // keys that are present are printed, in this list's order rather than the trailer's.
  TPDFStructure structure;
  TPDFObject* obj = structure.Decode(Trailer);
  auto* dict = dynamic_cast<TPDFDictionary*>(obj);
  if (!dict) return;
  for (const char* key : {"Size", "Root", "Info", "Encrypt", "ID", "Prev", "XRefStm"}) {
    if (TPDFObject* value = dict->FindValueByKeyName(key, false))
      std::cout << "    /" << key << " " << value->Output() << "\n";
  }
}

int Inspect(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "qvscan: cannot open " << path << "\n";
    return 2;
  }
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::cout << path << ": " << image.size() << " bytes\n";

  // FindSubString gives a 1-based position and 0 for not found. A header at the very start yields
  // 1, printed as byte 0, and the version is the three characters after the five-byte marker, e.g.
  // 1.7.
  const Integer header = FindSubString("%PDF-", image);
  if (header == 0) {
    std::cout << "  no %PDF- header\n";
  } else {
    std::cout << "  header at byte " << header - 1 << ", version " << CopySubString(image, header + 5, 3) << "\n";
  }

  TStringViewStream stream(image);
  TPDFXRefReader reader(stream);
  std::map<char, Int64> kinds;
  Int64 sections = 0;
  std::vector<AnsiString> trailers;
  // Only the entry's type character is counted; the map keeps the kinds sorted for the printout.
  reader.SetOnXRefItem([&](Integer, Int64, Integer, char T) { ++kinds[T]; });
  reader.SetOnXRefTrailer([&](const AnsiString& T) { trailers.push_back(T); });
  reader.SetOnXRefRead([&](Int64) { ++sections; });

  const Int64 start = reader.FindXRefPos();
  // ReadXRef is tried only when startxref gave a positive offset; otherwise ok stays false and the
  // repair scan below runs.
  const bool ok = start > 0 && reader.ReadXRef(start);
  std::cout << "  startxref " << start << ", " << (ok ? "read" : "could not be read")
            << (reader.HasXRefStream() ? " (cross-reference stream)" : "") << "\n";
  std::cout << "  section notices " << sections << "; entries:";
  for (const auto& [kind, count] : kinds) std::cout << " " << kind << "=" << count;
  std::cout << "\n";
  for (size_t i = 0; i < trailers.size(); ++i) {
    std::cout << "  trailer " << i + 1 << ":\n";
    PrintTrailerKeys(trailers[i]);
  }

  if (!ok) {
    TQPLRawAnalyser scanner;
    // A separate stream over the same bytes, so the scanner does not start from the position the
    // reader left behind.
    TStringViewStream again(image);
    scanner.LoadFromStream(again);
    std::cout << "  repair scan: " << scanner.ObjectCount() << " object headers\n";
    if (!scanner.Trailer().empty()) {
      std::cout << "  scanned trailer:\n";
      PrintTrailerKeys(scanner.Trailer());
    }
  }
  // A missing header or an unreadable cross-reference still returns 0; only a file that cannot be
  // opened returns 2.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: qvscan FILE.pdf...\n";
    return 2;
  }
  int rc = 0;
  // OR-ing the results keeps going past failures and ends with 2 if any file could not be opened.
  for (int i = 1; i < argc; ++i) rc |= Inspect(argv[i]);
  return rc;
}
