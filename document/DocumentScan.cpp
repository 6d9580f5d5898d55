/*
 * Runs the scanner's searches. Search does one bounded linear scan for a byte class or a keyword.
 * Find first scans a short window, and for longer searches it keeps, per kind, a map from a start
 * position to the first match at or after it. A later search that starts inside a remembered range
 * takes that answer instead of scanning the bytes again.
 */
#include "document/DocumentScan.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

bool TImageScanner::Matches(TScanKind Kind, unsigned char C) {
  switch (Kind) {
    case skDigit:
      return (C >= '0' && C <= '9') || C == '.';
    case skNonDigit:
      return !((C >= '0' && C <= '9') || C == '.');
    case skNonWhite:
      return !(C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32);
    case skNonZero:
      return C != '0';
    case skDot:
      return C == '.';
    default:
      return false;
  }
}

std::string_view TImageScanner::Token(TScanKind Kind) {
  switch (Kind) {
    case skStream:
      return "stream";
    case skEndObj:
      return "endobj";
    case skEndStream:
      return "endstream";
    default:
      return {};
  }
}

size_t TImageScanner::Search(std::string_view Text, TScanKind Kind, size_t From, size_t Limit) {
  Limit = std::min(Limit, Text.size());
  if (Kind == skStreamOrEndObj) {
    for (size_t i = From; i < Limit; ++i) {
      const char c = Text[i];
      // starts_with on the rest of Text lets a keyword that starts before Limit run past it.
      if ((c == 's' && Text.substr(i).starts_with("stream")) || (c == 'e' && Text.substr(i).starts_with("endobj")))
        return i;
    }
    return npos;
  }
  const std::string_view token = Token(Kind);
  if (token.empty()) {
    for (size_t i = From; i < Limit; ++i)
      if (Matches(Kind, static_cast<unsigned char>(Text[i]))) return i;
    return npos;
  }
  if (From >= Text.size()) return npos;
  // A match must start before Limit; it may end after it.
  const size_t span = std::min(Text.size() - From, Limit - From + token.size() - 1);
  const size_t at = Text.substr(From, span).find(token);
  return at == npos ? npos : From + at;
}

size_t TImageScanner::Find(TScanKind Kind, size_t From) {
  const size_t size = FImage.size();
  if (From >= size) return npos;
  const size_t shortEnd = std::min(size, From + kShortScan);
  size_t found = Search(FImage, Kind, From, shortEnd);
  // A hit in the short window, or a window that reached the image end, needs no bookkeeping.
  if (found != npos || shortEnd == size) return found;

  // No match in [From, shortEnd). A remembered range that covers shortEnd
  // answers at once; otherwise search on, up to the next remembered range.
  std::map<size_t, size_t>& ranges = FRanges[Kind];
  auto next = ranges.upper_bound(shortEnd);
  if (next != ranges.begin()) {
    auto covering = std::prev(next);
    // That range starts at or before shortEnd and has no match before its answer, and From's short
    // scan found none before shortEnd, so the same answer holds for From.
    if (covering->second == npos || covering->second >= shortEnd) {
      ranges.insert_or_assign(From, covering->second);
      return covering->second;
    }
  }
  const size_t stop = next == ranges.end() ? size : next->first;
  found = Search(FImage, Kind, shortEnd, stop);
  // No match up to the next range's start means that range's answer is also From's.
  if (found == npos && next != ranges.end()) found = next->second;
  ranges.insert_or_assign(From, found);
  return found;
}

size_t TImageScanner::RememberedCount() const {
  size_t count = 0;
  for (const auto& ranges : FRanges) count += ranges.size();
  return count;
}

}  // namespace quorvane
