// The repair scanner: rebuilds the object table of a file whose
// cross-reference data is missing or unusable, by looking for object headers
// ("12 0 obj") in the raw bytes and cutting out the dictionary after the last
// "trailer" keyword.
//
// The scanner knows nothing of objects, streams or encryption: byte sequences
// inside stream data or strings that look like object headers are recorded
// as well, and an object written several times (incremental updates) has one
// hit per occurrence, in file order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Base.h"

namespace quorvane {

class TQPLRawAnalyser : public TObject {
public:
  // Most object headers one scan records. ISO 32000 allows 8,388,607 indirect
  // objects; twice that leaves room for incremental updates, and keeps a file
  // made of nothing but headers from costing more than 256 MiB of hits. Later
  // headers are not recorded.
  static constexpr Integer kMaxHits = 1 << 24;

  // MaxHits is kMaxHits but for tests of the limit.
  explicit TQPLRawAnalyser(Integer MaxHits = kMaxHits) : FMaxHits(MaxHits) {}

  // Scans the whole stream from position 0. The stream is left positioned
  // where the last of the reads the scan describes would end.
  void LoadFromStream(TStream& Input);

  // The values of hit Index, from 0; 0 outside 0..ObjectCount-1.
  Integer GetObjNum(Integer Index) const;
  Integer GetGenNum(Integer Index) const;
  Int64 GetLocation(Integer Index) const;

  // The trailer dictionary text (up to its first ">>"), or empty.
  const AnsiString& Trailer() const { return FTrailer; }
  // A log of the scan: the count of letters o, one line per header found and
  // the count of headers.
  const AnsiString& Debug() const;
  Integer ObjectCount() const { return FObjectCount; }

private:
  struct THit {
    Integer ObjNum;
    Integer GenNum;
    Int64 Location;
  };

  void Scan(std::string_view Data);
  void FindTrailer(std::string_view Data, TStream& Input);

  // The log is written when it is first read: it follows from the counts and
  // the hits alone, and nothing on the reading road reads it.
  mutable AnsiString FDebug;
  mutable bool FDebugValid = true;
  Integer FObjectCount = 0;
  // Object number, generation and offset of the first digit of each header.
  std::vector<THit> FHits;
  AnsiString FTrailer;
  // Number of letters o in the file.
  Int64 FCandidates = 0;
  Integer FMaxHits;
};

}  // namespace quorvane
