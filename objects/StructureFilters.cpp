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

// The bytes of the hexadecimal digits in Text, every byte of it scanned.
AnsiString HexDigitsToBytes(std::string_view Text) {
  AnsiString result;
  result.reserve(Text.size() / 2 + 1);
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
  return result;
}

AnsiString RunLengthDecode(std::string_view Data) {
  AnsiString result;
  result.reserve(std::min(Data.size() * 2, kMaxRunLengthOutputSize));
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
    const size_t room = kMaxRunLengthOutputSize - result.size();
    const bool cut = count > room;
    if (cut) count = room;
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

AnsiString Inflate(std::string_view Data, const TPDFDictionary* Parms) {
  if (Parms) {
    TPDFFlateParms p;
    p.Colors = Parm(Parms, "Colors", 1);
    p.BitsPerComponent = Parm(Parms, "BitsPerComponent", 8);
    p.Columns = Parm(Parms, "Columns", 1);
    p.Predictor = Parm(Parms, "Predictor", 1);
    if (p.Predictor >= 2) return UndoFlatePredictor(Data, p);
  }
  return InflateString(Data);
}

AnsiString LZWDecode(std::string_view Data, const TPDFDictionary* Parms) {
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
  return lzw->Decompress(Data, p);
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
  if (!FDictionary) return FStream;
  const std::vector<TFilter> filters = ListFilters(*FDictionary, Lookup);
  // The running result is a view of the stored bytes until a filter replaces it;
  // names that are not decoded pass it on without a copy.
  std::string_view running = FStream;
  AnsiString decoded;
  bool replaced = false;
  size_t produced = 0;
  for (const TFilter& f : filters) {
    if (produced > kMaxFilterChainOutputSize) break;
    const std::string_view name = f.Name;
    AnsiString out;
    if (name == "FlateDecode" || name == "Fl") {
      out = Inflate(running, f.Parms);
    } else if (name == "RunLengthDecode" || name == "RL") {
      out = RunLengthDecode(running);
    } else if (name == "ASCII85Decode" || name == "A85") {
      out = DecodeASCII85(running);
    } else if (name == "ASCIIHexDecode") {
      // The chain frames the data itself, so all of them are scanned: digits
      // after a closing ">" are decoded too.
      out = HexDigitsToBytes(running);
    } else if (name == "LZWDecode") {
      out = LZWDecode(running, f.Parms);
    } else {
      continue;
    }
    produced += out.size();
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
