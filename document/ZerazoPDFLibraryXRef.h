// The cross-reference reader: finds the offset after the last "startxref",
// reads the section there (a classic table with its trailer, or a
// cross-reference stream), follows /XRefStm and /Prev to the older sections,
// and reports every entry, every trailer dictionary and the start and failure
// of every section through three events. It keeps no table of its own.
//
// Positions in the stream are 0-based; positions inside a byte string read
// from it are 1-based. Keyword tests are exact byte comparisons.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/Base.h"

namespace quorvane {

// One entry: object number O, type T ('n' in use, 'f' free, 'c' in an object
// stream, a classic table's type byte as it stands, or a blank), N the offset
// (or the number of the object stream) and G the generation (or the index in
// that object stream).
using TPDFXRefItemEvent = std::function<void(Integer O, Int64 N, Integer G, char T)>;
// The text of a trailer dictionary or of a cross-reference stream's
// dictionary, as TPDFDictionary::Output writes it.
using TPDFXRefTrailerEvent = std::function<void(const AnsiString& Trailer)>;
// Pos >= 0: the section at Pos is being read; Pos < 0: the section at -Pos
// failed.
using TPDFXRefReadEvent = std::function<void(Int64 Pos)>;

// Bounds that keep one reader finite on hostile input.
//
// Sections read one inside another along /Prev and /XRefStm. Every level
// costs a few hundred bytes of stack; real files have far fewer updates. A
// section met deeper down fails, and so does every newer one on its chain.
inline constexpr Integer kXRefMaxChainDepth = 1000;
// Bytes one reader may read in all: a fixed part and a multiple of the
// stream size, each read charged kXRefReadCharge on top of its bytes, and
// the bytes cross-reference streams decode to (a stream may take half of
// what is left). A sound file is read about once; chains that read or
// decode the same bytes again and again are cut off here. Once the budget is
// spent every read gives nothing, so the section being read and every later
// one fail.
inline constexpr Int64 kXRefReadBudgetBase = Int64(64) << 20;
inline constexpr Int64 kXRefReadBudgetPerByte = 8;
inline constexpr Int64 kXRefReadCharge = 64;
// Entries one reader reports in all: four full tables of the 8,388,607
// indirect objects ISO 32000 allows (updates may repeat the whole table).
// Reaching it ends the reading as the read budget does; it also bounds
// cross-reference streams whose /W widths are all 0 and so read no data.
inline constexpr Int64 kXRefMaxEntries = Int64(1) << 25;

struct TXRefLimits {
  Integer MaxChainDepth = kXRefMaxChainDepth;
  Int64 ReadBudgetBase = kXRefReadBudgetBase;
  Int64 ReadBudgetPerByte = kXRefReadBudgetPerByte;
  Int64 MaxEntries = kXRefMaxEntries;
};

class TPDFXRefReader : public TObject {
public:
  // Stream is the source, not owned; it must outlive the reader. Streams over
  // memory (TStringViewStream, TMemoryStream) are read in place.
  // Limits other than the defaults serve tests of the bounds.
  explicit TPDFXRefReader(TStream& Stream, const TXRefLimits& Limits = TXRefLimits());

  // The offset named by the last "startxref" before the last end-of-file
  // marker; 0 when either is missing or the text after "startxref" is not a
  // number.
  Int64 FindXRefPos();
  // Reads the section at Start and, through /XRefStm and /Prev, the sections
  // it names; true when this section and the /Prev chain behind it were read.
  // Each start position is read at most once per reader.
  bool ReadXRef(Int64 Start);

  const TPDFXRefItemEvent& OnXRefItem() const { return FOnXRefItem; }
  void SetOnXRefItem(TPDFXRefItemEvent Value) { FOnXRefItem = std::move(Value); }
  const TPDFXRefTrailerEvent& OnXRefTrailer() const { return FOnXRefTrailer; }
  void SetOnXRefTrailer(TPDFXRefTrailerEvent Value) { FOnXRefTrailer = std::move(Value); }
  const TPDFXRefReadEvent& OnXRefRead() const { return FOnXRefRead; }
  void SetOnXRefRead(TPDFXRefReadEvent Value) { FOnXRefRead = std::move(Value); }

  // Set as soon as a cross-reference stream section is entered.
  bool HasXRefStream() const { return FHasXRefStream; }
  // The /Prev of the last classic trailer whose /Prev was followed; -1 first.
  Int64 LastStartPos() const { return FLastStartPos; }
  void SetLastStartPos(Int64 Value) { FLastStartPos = Value; }
  // Added to every position before the stream is read.
  Int64 Offset() const { return FOffset; }
  void SetOffset(Int64 Value) { FOffset = Value; }

private:
  enum TSectionState : uint8_t { ssReading, ssRead, ssFailed };

  // Count bytes at Pos + Offset (raised to 0), clipped at the stream end;
  // empty when nothing is left or the budget is spent. The view stays valid
  // until the next read.
  std::string_view ReadAt(Int64 Pos, Int64 Count);
  // ReadAt that charges only Charged bytes: for a window that grows and of
  // which only the new part is looked at again.
  std::string_view ReadAtCharged(Int64 Pos, Int64 Count, Int64 Charged);
  // What one trailer try found: whether the text parsed as a dictionary, and
  // its numeric /XRefStm and /Prev.
  struct TTrailerLinks {
    bool Parsed = false;
    bool HasXRefStm = false;
    bool HasPrev = false;
    Int64 XRefStm = 0;
    Int64 Prev = 0;
  };

  bool ReadXRefTable(Int64 Pos);
  bool ReadXRefStream(Int64 Pos);
  // The subsections from Pos on; returns the position after them. Failed is
  // set when the entry handler raised.
  Int64 ReadSubsections(Int64 Pos, bool& Failed);
  // Trailer try K at P; fires the trailer event when a dictionary is parsed.
  TTrailerLinks ReadTrailer(Int64 P, int K);
  // Everything of a stream section up to its trailer event; false when the
  // window is no cross-reference stream dictionary. PrevPos receives /Prev.
  bool ReadStreamSection(Int64 Pos, Int64& PrevPos);
  bool ReadSection(Int64 Start);
  // The last Token in backward windows from End (see FindXRefPos); false
  // when none holds one.
  bool FindLastBefore(std::string_view Token, Int64 End, Int64 Overlap, Int64& At);
  // The first "trailer" at or after Pos; the stream end when there is none.
  Int64 FindTrailerFrom(Int64 Pos);
  Int64 OwnObjectNumber(Int64 Pos);
  void Bind();
  // Counts the entry against MaxEntries and fires the event; false when
  // the limit is reached (nothing is reported then).
  bool ReportEntry(Integer O, Int64 N, Integer G, char T);

  TStream* FStream;
  TPDFXRefItemEvent FOnXRefItem;
  TPDFXRefTrailerEvent FOnXRefTrailer;
  TPDFXRefReadEvent FOnXRefRead;
  bool FHasXRefStream = false;
  bool FHybrid = false;
  Int64 FLastStartPos = -1;
  Int64 FOffset = 0;

  // The bytes of a stream over memory, else empty with FDirect false.
  std::string_view FData;
  bool FDirect = false;
  Int64 FSize = 0;
  AnsiString FBuffer;  // what the last read of another stream delivered
  std::unordered_map<Int64, TSectionState> FSections;
  TXRefLimits FLimits;
  Integer FDepth = 0;
  Int64 FBudget = -1;  // bytes left to read; set on the first read
  Int64 FEntries = 0;
  bool FExhausted = false;
};

}  // namespace quorvane
