// The stream filter chain of TPDFStream and the two simple decoders of the
// structure unit: ASCIIHexDecode and RunLengthDecode (ISO 32000-1, 7.4).
#include "objects/StructureFilters.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "objects/ZerazoPDFLibraryAscii85.h"
#include "objects/ZerazoPDFLibraryEncoding.h"
#include "objects/ZerazoPDFLibraryFlate.h"
#include "objects/ZerazoPDFLibraryLZW.h"
#include "objects/ZerazoPDFLibraryStructure.h"
#include "platform/Memory.h"

namespace quorvane {

namespace {

// Hexadecimal value of each byte; letters G-Z (either case) pair to the byte 0,
// as their pair is no hexadecimal number; every other byte is dropped.
constexpr uint8_t kHexDropped = 0xFF;
constexpr uint8_t kHexLetter = 0x10;
struct THexDigits {
  uint8_t Value[256];
  constexpr THexDigits() : Value() {
    for (int c = 0; c < 256; ++c) Value[c] = kHexDropped;
    for (int c = '0'; c <= '9'; ++c) Value[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) {
      const uint8_t v = c <= 'F' ? static_cast<uint8_t>(c - 'A' + 10) : kHexLetter;
      Value[c] = v;
      Value[c + ('a' - 'A')] = v;
    }
  }
};
constexpr THexDigits kHexDigits;

// The bytes of the hexadecimal digits in Text, every byte of it scanned; the
// first MaxOutput of them.
AnsiString HexDigitsToBytes(std::string_view Text, size_t MaxOutput = SIZE_MAX) {
  AnsiString result;
  result.reserve(std::min(Text.size() / 2 + 1, MaxOutput));
  uint8_t high = kHexDropped;
  auto pairValue = [](uint8_t Hi, uint8_t Lo) -> char {
    return (Hi | Lo) & kHexLetter ? '\0' : static_cast<char>((Hi << 4) | Lo);
  };
  for (char ch : Text) {
    const uint8_t v = kHexDigits.Value[static_cast<uint8_t>(ch)];
    if (v == kHexDropped) continue;
    if (high == kHexDropped) {
      high = v;
    } else {
      result.push_back(pairValue(high, v));
      high = kHexDropped;
    }
  }
  // An odd count gets a "0".
  if (high != kHexDropped) result.push_back(pairValue(high, 0));
  if (result.size() > MaxOutput) result.resize(MaxOutput);
  return result;
}

AnsiString RunLengthDecode(std::string_view Data, size_t MaxOutput = kMaxRunLengthOutputSize) {
  MaxOutput = std::min(MaxOutput, kMaxRunLengthOutputSize);
  AnsiString result;
  ReserveLargeString(result, std::min(Data.size() * 2, MaxOutput));
  const auto* d = reinterpret_cast<const uint8_t*>(Data.data());
  const size_t n = Data.size();
  size_t p = 0;
  while (p < n) {
    const uint8_t len = d[p++];
    if (len == 128) break;  // end of data
    size_t count;
    if (len < 128) {
      count = std::min<size_t>(len + 1u, n - p);
    } else {
      if (p == n) break;
      count = 257u - len;
    }
    const size_t room = MaxOutput - result.size();
    const bool cut = count > room;
    if (cut) count = room;
    if (result.size() + count > result.capacity())
      ReserveLargeString(result, std::min(std::max(2 * result.capacity(), result.size() + count), MaxOutput));
    if (len < 128) {
      result.append(Data.data() + p, count);
      p += count;
    } else {
      result.append(count, static_cast<char>(d[p++]));
    }
    if (cut) break;
  }
  return result;
}

struct TFilter {
  AnsiString Name;
  TPDFDictionary* Parms = nullptr;
};

TPDFObject* Resolve(TPDFObject* Obj, const TPDFFindObjectEvent& Lookup) {
  if (auto* ref = dynamic_cast<TPDFIndRef*>(Obj)) return Lookup ? Lookup(ref) : ref->Obj();
  return Obj;
}

void AddFilter(std::vector<TFilter>& Filters, TPDFObject* Obj) {
  if (auto* name = dynamic_cast<TPDFName*>(Obj)) Filters.push_back(TFilter{name->Name(), nullptr});
}

std::vector<TFilter> ListFilters(const TPDFDictionary& Dict, const TPDFFindObjectEvent& Lookup) {
  std::vector<TFilter> filters;
  TPDFObject* value = Resolve(Dict.FindValueByKeyName("Filter", false), Lookup);
  if (auto* array = dynamic_cast<TPDFArray*>(value)) {
    // Items that are no names leave no place in the list.
    for (Integer i = 0; i < array->Count() && filters.size() < kMaxFilterCount; ++i)
      AddFilter(filters, Resolve(array->GetItem(i), Lookup));
  } else {
    AddFilter(filters, value);
  }
  if (filters.empty()) return filters;

  // Parameters pair with the filters by their place in the list; a reference
  // is followed for the whole value only, never for an item.
  const char* key = Dict.FindIndexByKeyName("DecodeParms") >= 0 ? "DecodeParms" : "DP";
  TPDFObject* parms = Dict.FindValueByKeyName(key, true);
  if (auto* dict = dynamic_cast<TPDFDictionary*>(parms)) {
    filters[0].Parms = dict;
  } else if (auto* array = dynamic_cast<TPDFArray*>(parms)) {
    const size_t n = std::min(filters.size(), static_cast<size_t>(std::max(array->Count(), 0)));
    for (size_t i = 0; i < n; ++i)
      filters[i].Parms = dynamic_cast<TPDFDictionary*>(array->GetItem(static_cast<Integer>(i)));
  }
  return filters;
}

Integer Parm(const TPDFDictionary* Parms, std::string_view Key, Integer Default) {
  return Parms ? Parms->IntValue(Key, Default) : Default;
}

AnsiString Inflate(std::string_view Data, const TPDFDictionary* Parms, size_t MaxOutput) {
  const auto max = static_cast<int64_t>(std::min<size_t>(MaxOutput, INT64_MAX));
  if (Parms) {
    TPDFFlateParms p;
    p.Colors = Parm(Parms, "Colors", 1);
    p.BitsPerComponent = Parm(Parms, "BitsPerComponent", 8);
    p.Columns = Parm(Parms, "Columns", 1);
    p.Predictor = Parm(Parms, "Predictor", 1);
    if (p.Predictor >= 2) return UndoFlatePredictor(Data, p, max);
  }
  return InflateString(Data, max);
}

AnsiString LZWDecode(std::string_view Data, const TPDFDictionary* Parms, size_t MaxOutput) {
  TPDFLZWParms p;
  p.Colors = Parm(Parms, "Colors", 1);
  p.BitsPerComponent = Parm(Parms, "BitsPerComponent", 8);
  p.Columns = Parm(Parms, "Columns", 1);
  p.Predictor = Parm(Parms, "Predictor", 1);
  // Held on the heap: its dictionary is large for a thread's stack.
  auto lzw = std::make_unique<TPDFLZWDecompressor>();
  lzw->SetFillOrder(foTop);
  lzw->SetInitialCodeSize(9);
  lzw->SetEarlyChange(Parm(Parms, "EarlyChange", 1) == 1);
  lzw->SetMaxOutput(MaxOutput);
  return lzw->Decompress(Data, p);
}

// The filters the chain decodes; any other name passes the data on.
enum TDecoder { dcNone, dcFlate, dcRunLength, dcASCII85, dcASCIIHex, dcLZW };

TDecoder DecoderOf(std::string_view Name) {
  if (Name == "FlateDecode" || Name == "Fl") return dcFlate;
  if (Name == "RunLengthDecode" || Name == "RL") return dcRunLength;
  if (Name == "ASCII85Decode" || Name == "A85") return dcASCII85;
  if (Name == "ASCIIHexDecode") return dcASCIIHex;
  if (Name == "LZWDecode") return dcLZW;
  return dcNone;
}

// At most MaxOutput bytes of Data decoded by Decoder.
AnsiString RunDecoder(TDecoder Decoder, std::string_view Data, const TPDFDictionary* Parms, size_t MaxOutput) {
  switch (Decoder) {
    case dcFlate: return Inflate(Data, Parms, MaxOutput);
    case dcRunLength: return RunLengthDecode(Data, MaxOutput);
    case dcASCII85: return DecodeASCII85(Data, MaxOutput);
    // The chain frames the data itself, so all of them are scanned: digits
    // after a closing ">" are decoded too.
    case dcASCIIHex: return HexDigitsToBytes(Data, MaxOutput);
    case dcLZW: return LZWDecode(Data, Parms, MaxOutput);
    default: return AnsiString(Data);
  }
}

}  // namespace

AnsiString DecodeASCIIHex(const AnsiString& Data) {
  if (Data.empty() || Data.front() != '<' || Data.back() != '>') return {};
  return HexDigitsToBytes(std::string_view(Data).substr(1, Data.size() - 2));
}

AnsiString DecodeRunLength(const AnsiString& Data) {
  return RunLengthDecode(Data);
}

AnsiString TPDFStructure::DecodeHex(const AnsiString& Source) {
  return DecodeASCIIHex(Source);
}

AnsiString TPDFStream::GetDecodedStreamWithLookup(const TPDFFindObjectEvent& Lookup) {
  return GetDecodedStreamWithLookup(Lookup, kMaxFilterChainOutputSize);
}

AnsiString TPDFStream::GetDecodedStreamWithLookup(const TPDFFindObjectEvent& Lookup, size_t MaxOutput) {
  if (!FDictionary) return FStream;
  const std::vector<TFilter> filters = ListFilters(*FDictionary, Lookup);
  // What the filters may still produce: the chain's bound, and half of what
  // the owner's budget has left.
  TPDFReadBudget* budget = FOwner ? FOwner->Budget() : nullptr;
  size_t room = kMaxFilterChainOutputSize;
  if (budget) room = std::min(room, static_cast<size_t>(std::max<int64_t>(budget->Decoded, 0) / 2));
  // The running result is a view of the stored bytes until a filter replaces it;
  // names that are not decoded pass it on without a copy.
  std::string_view running = FStream;
  AnsiString decoded;
  bool replaced = false;
  for (const TFilter& f : filters) {
    const TDecoder decoder = DecoderOf(f.Name);
    if (decoder == dcNone) continue;
    if (room == 0 || MaxOutput == 0) break;
    AnsiString out = RunDecoder(decoder, running, f.Parms, std::min(room, MaxOutput));
    room -= out.size();
    if (budget) budget->Decoded -= static_cast<int64_t>(out.size());
    decoded = std::move(out);
    running = decoded;
    replaced = true;
  }
  return replaced ? std::move(decoded) : FStream;
}

AnsiString TPDFStream::GetDecodedStream() {
  return GetDecodedStreamWithLookup(TPDFFindObjectEvent());
}

WideString TPDFStream::GetDecodedTextStream() {
  return DecodeTextString(GetDecodedStream());
}

}  // namespace quorvane
