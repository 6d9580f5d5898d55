#include "document/ZerazoPDFLibraryRebuild.h"

#include <cstring>
#include <string_view>

#include "objects/ExtraStrings.h"

namespace quorvane {

namespace {

// Block size of the first pass and window sizes of the header test.
constexpr Int64 kBlockSize = 2048;
constexpr Int64 kHeaderReach = 47;  // bytes before the letter o a header may use
constexpr Int64 kTrailerWindow = 2048;

inline bool IsScanWhitespace(unsigned char C) {
  return C == ' ' || C == '\n' || C == '\r' || C == '\t' || C == '\f' || C == 0;
}

inline bool IsScanDigit(unsigned char C) { return C >= '0' && C <= '9'; }

// From K back over whitespace to a run of digits, and back over that run:
// the run is W[Start..End]. False unless the run lies after W[0] and
// whitespace precedes it; K ends on that whitespace.
inline bool DigitsBefore(const unsigned char* W, Int64& K, Int64& Start, Int64& End) {
  while (IsScanWhitespace(W[K]) && K != 0) --K;
  if (K <= 0 || !IsScanDigit(W[K])) return false;
  End = K;
  while (IsScanDigit(W[K]) && K != 0) --K;
  if (!IsScanWhitespace(W[K])) return false;
  Start = K + 1;
  return true;
}

}  // namespace

void TQPLRawAnalyser::LoadFromStream(TStream& Input) {
  // The in-memory streams the document hands over are scanned in place; any
  // other stream is read once, in blocks, into a buffer of our own.
  std::string_view Data;
  AnsiString Copy;
  if (auto* View = dynamic_cast<TStringViewStream*>(&Input)) {
    Data = View->Data();
  } else if (auto* Memory = dynamic_cast<TMemoryStream*>(&Input)) {
    Data = Memory->DataString();
  } else {
    Input.SetPosition(0);
    for (;;) {
      const size_t Old = Copy.size();
      Copy.resize(Old + kBlockSize);
      const Int64 Got = Input.Read(Copy.data() + Old, kBlockSize);
      Copy.resize(Old + static_cast<size_t>(Got > 0 ? Got : 0));
      if (Got < kBlockSize) break;
    }
    Data = Copy;
  }
  Scan(Data);
  FindTrailer(Data, Input);
}

void TQPLRawAnalyser::Scan(std::string_view Data) {
  FHits.clear();
  FObjectCount = 0;
  FCandidates = 0;
  FDebug.clear();
  FDebugValid = false;

  const auto* Base = reinterpret_cast<const unsigned char*>(Data.data());
  const Int64 Size = static_cast<Int64>(Data.size());
  const unsigned char* Cursor = Base;
  const unsigned char* End = Base + Size;
  while (Cursor < End) {
    const auto* Hit = static_cast<const unsigned char*>(std::memchr(Cursor, 'o', End - Cursor));
    if (Hit == nullptr) break;
    Cursor = Hit + 1;
    ++FCandidates;
    if (FObjectCount >= FMaxHits) continue;

    // The window ends two bytes after the candidate, so that W[L-3] is the o.
    const Int64 P = Hit - Base;
    Int64 Start = P - kHeaderReach;
    Int64 L = kHeaderReach + 3;
    if (Start < 0) {
      Start = 0;
      L = P + 3;
    }
    if (Start + L > Size) continue;
    const unsigned char* W = Base + Start;
    if (W[L - 2] != 'b' || W[L - 1] != 'j') continue;
    Int64 K = L - 4;  // the byte before "obj"
    if (K < 0 || !IsScanWhitespace(W[K])) continue;

    Int64 GenStart, GenEnd, NumStart, NumEnd;
    if (!DigitsBefore(W, K, GenStart, GenEnd) || !DigitsBefore(W, K, NumStart, NumEnd)) continue;

    const char* Text = reinterpret_cast<const char*>(W);
    THit Entry;
    Entry.ObjNum = ParseIntDef(std::string_view(Text + NumStart, NumEnd - NumStart + 1), -1);
    Entry.GenNum = ParseIntDef(std::string_view(Text + GenStart, GenEnd - GenStart + 1), -1);
    Entry.Location = Start + NumStart;
    FHits.push_back(Entry);
    ++FObjectCount;
  }
}

void TQPLRawAnalyser::FindTrailer(std::string_view Data, TStream& Input) {
  FTrailer.clear();
  const Int64 Size = static_cast<Int64>(Data.size());
  // The backward search reads 7 bytes at every position down to 0, so it
  // finds the last "trailer" of the file; the forward search for "<<" starts
  // one byte after it and reads 2 bytes at each position up to Size - 2.
  Int64 LastReadEnd = Size < 7 ? Size : 7;
  const size_t At = Size > 0 ? Data.rfind("trailer") : std::string_view::npos;
  if (At != std::string_view::npos) {
    LastReadEnd = Size;
    const size_t Open = Data.find("<<", At + 1);
    if (Open != std::string_view::npos) {
      const std::string_view Window = Data.substr(Open, kTrailerWindow);
      LastReadEnd = static_cast<Int64>(Open + Window.size());
      const size_t Close = Window.find(">>");
      if (Close != std::string_view::npos) FTrailer.assign(Window.substr(0, Close + 2));
    }
  }
  if (Size == 0) LastReadEnd = 0;
  Input.SetPosition(LastReadEnd);
}

Integer TQPLRawAnalyser::GetObjNum(Integer Index) const {
  return Index >= 0 && Index < FObjectCount ? FHits[Index].ObjNum : 0;
}

Integer TQPLRawAnalyser::GetGenNum(Integer Index) const {
  return Index >= 0 && Index < FObjectCount ? FHits[Index].GenNum : 0;
}

Int64 TQPLRawAnalyser::GetLocation(Integer Index) const {
  return Index >= 0 && Index < FObjectCount ? FHits[Index].Location : 0;
}

const AnsiString& TQPLRawAnalyser::Debug() const {
  if (!FDebugValid) {
    AnsiString Log;
    Log.reserve(48 + static_cast<size_t>(FObjectCount) * 40);
    Log += Int64ToString(FCandidates);
    Log += " \"o\" characters in the file\r\n";
    for (Integer I = 0; I < FObjectCount; ++I) {
      const THit& Hit = FHits[I];
      Log += "Object (";
      Log += IntToString(Hit.ObjNum);
      Log += ' ';
      Log += IntToString(Hit.GenNum);
      Log += " obj) found at ";
      Log += Int64ToString(Hit.Location);
      Log += "\r\n";
    }
    Log += IntToString(FObjectCount);
    Log += " \"obj\" tokens in the file\r\n";
    FDebug = std::move(Log);
    FDebugValid = true;
  }
  return FDebug;
}

}  // namespace quorvane
