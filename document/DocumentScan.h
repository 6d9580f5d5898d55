// Forward searches over the file image whose total cost stays linear in the
// image size, whatever the file holds.
//
// Reading an object searches forward from its position: for digits, for the
// end of a run, for "stream", "endobj" and "endstream". On a sound file each
// search ends a few bytes on. A hostile file can make every one of a million
// objects search the same megabytes (offsets into a run of blanks, a
// dictionary with no "endobj" behind it); each long search is therefore
// remembered, and a later search that starts inside a range already searched
// takes the answer from there instead of searching the bytes again.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string_view>

namespace quorvane {

class TImageScanner {
public:
  // What a search looks for.
  enum TScanKind {
    skDigit,      // one of "0123456789."
    skNonDigit,   // anything else
    skNonWhite,   // anything but NUL, TAB, LF, FF, CR, blank
    skNonZero,    // anything but "0"
    skDot,        // "."
    skStream,     // the text "stream"
    skEndObj,     // "endobj"
    skEndStream,  // "endstream"
    skStreamOrEndObj,  // "stream" or "endobj", whichever comes first
    skKindCount
  };

  static constexpr size_t npos = std::string_view::npos;
  // Searches up to this many bytes long are not remembered: they cost no
  // more than the bookkeeping would.
  static constexpr size_t kShortScan = 256;

  explicit TImageScanner(std::string_view Image) : FImage(Image) {}

  // The 0-based position of the first match at or after From (of a text:
  // its first byte), or npos.
  size_t Find(TScanKind Kind, size_t From);
  // Searches remembered so far, for tests.
  size_t RememberedCount() const;

  static bool Matches(TScanKind Kind, unsigned char C);
  static std::string_view Token(TScanKind Kind);
  // The first position in [From, Limit) of Text where a match of Kind
  // starts (a text may end after Limit), or npos; the search behind Find.
  static size_t Search(std::string_view Text, TScanKind Kind, size_t From, size_t Limit);

private:
  std::string_view FImage;
  // Per kind: start of a searched range -> the first match at or after it
  // (npos: none to the end of the image); no match lies in between.
  std::array<std::map<size_t, size_t>, skKindCount> FRanges;
};

}  // namespace quorvane
