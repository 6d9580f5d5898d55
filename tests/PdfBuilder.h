// Builds PDF file images from text for tests: objects appended one after
// another with their offsets recorded, then a classic cross-reference table
// (or none) and the trailer.
#pragma once

#include <cstdio>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Base.h"

namespace quorvane::testing {

class TPdfBuilder {
public:
  explicit TPdfBuilder(std::string Header = "%PDF-1.4\n") : FText(std::move(Header)) {}

  // "n g obj", a line end, Body, a line end and "endobj"; returns the
  // object's offset.
  Int64 Object(int Num, const std::string& Body, int Gen = 0) {
    const Int64 at = Here();
    FText += std::to_string(Num) + " " + std::to_string(Gen) + " obj\n" + Body + "\nendobj\n";
    FOffsets[Num] = {at, Gen};
    return at;
  }

  // A stream object: the dictionary entries given (without the brackets)
  // plus /Length of Data unless Entries has one, then the data.
  Int64 Stream(int Num, const std::string& Entries, const std::string& Data, int Gen = 0) {
    std::string dict = "<< " + Entries;
    if (Entries.find("/Length") == std::string::npos) dict += " /Length " + std::to_string(Data.size());
    dict += " >>\nstream\n" + Data + "\nendstream";
    return Object(Num, dict, Gen);
  }

  // Records object Num at Offset without writing it (text written by Raw).
  void Mark(int Num, Int64 Offset, int Gen = 0) { FOffsets[Num] = {Offset, Gen}; }

  // Bytes as they stand.
  void Raw(const std::string& Text) { FText += Text; }

  Int64 Here() const { return static_cast<Int64>(FText.size()); }
  Int64 Offset(int Num) const { return FOffsets.at(Num).first; }
  const std::string& Text() const { return FText; }

  // A 20-byte classic table entry.
  static std::string Entry(Int64 Offset, int Gen, char Type) {
    char line[32];
    std::snprintf(line, sizeof line, "%010lld %05d %c\r\n", static_cast<long long>(Offset), Gen, Type);
    return line;
  }

  // A table with one subsection from 0 to the highest object written, free
  // entries for the gaps, then "trailer", the dictionary with /Size and the
  // given entries, "startxref" and "%%EOF". Offsets may be overridden.
  std::string Finish(const std::string& TrailerEntries, const std::map<int, Int64>& OffsetOverride = {}) {
    const Int64 xref = Here();
    const int top = FOffsets.empty() ? 0 : FOffsets.rbegin()->first;
    std::string table = "xref\n0 " + std::to_string(top + 1) + "\n" + Entry(0, 65535, 'f');
    for (int n = 1; n <= top; ++n) {
      auto it = FOffsets.find(n);
      if (it == FOffsets.end()) {
        table += Entry(0, 0, 'f');
        continue;
      }
      auto over = OffsetOverride.find(n);
      table += Entry(over == OffsetOverride.end() ? it->second.first : over->second, it->second.second, 'n');
    }
    FText += table + "trailer\n<< /Size " + std::to_string(top + 1) + " " + TrailerEntries + " >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    return FText;
  }

  // One row of a cross-reference stream: type 0 (free), 1 (Field2 the
  // offset, Field3 the generation) or 2 (Field2 the object stream, Field3
  // the index in it).
  struct TXRefRow {
    int Num;
    int Type;
    Int64 Field2;
    int Field3;
  };

  // A cross-reference stream object Num (/W [1 4 2], no filter) listing
  // Rows, one subsection per row, then "startxref" and "%%EOF".
  std::string FinishXRefStream(int Num, const std::vector<TXRefRow>& Rows, const std::string& TrailerEntries) {
    const Int64 at = Here();
    std::string data, index;
    int size = Num + 1;
    auto be = [&data](uint64_t Value, int Width) {
      for (int i = Width - 1; i >= 0; --i) data.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
    };
    for (const TXRefRow& row : Rows) {
      be(static_cast<uint64_t>(row.Type), 1);
      be(static_cast<uint64_t>(row.Field2), 4);
      be(static_cast<uint64_t>(row.Field3), 2);
      index += std::to_string(row.Num) + " 1 ";
      size = std::max(size, row.Num + 1);
    }
    index += std::to_string(Num) + " 1";
    be(1, 1);
    be(static_cast<uint64_t>(at), 4);
    be(0, 2);
    Stream(Num, "/Type /XRef /Size " + std::to_string(size) + " /W [1 4 2] /Index [" + index + "] " + TrailerEntries,
           data);
    FText += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
    return FText;
  }

  // The trailer part alone with a table written by the caller.
  std::string FinishWith(const std::string& Table, const std::string& Trailer) {
    const Int64 xref = Here();
    FText += Table + "trailer\n" + Trailer + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return FText;
  }

private:
  std::string FText;
  std::map<int, std::pair<Int64, int>> FOffsets;
};

}  // namespace quorvane::testing
