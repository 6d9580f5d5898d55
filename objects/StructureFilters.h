// Bounds of the stream filter chain (TPDFStream::GetDecodedStreamWithLookup and
// the simple decoders declared in ZerazoPDFLibraryStructure.h).
#pragma once

#include <cstddef>

namespace quorvane {

// Most filters one stream runs. Every decoder bounds its own output, but a
// /Filter array may repeat a decoder whose output feeds the next one as often
// as the file likes, each pass costing up to its bound. Real files name one to
// three filters; the names after the first kMaxFilterCount are not listed (and
// take no /DecodeParms item), so the data come out of the last listed filter.
constexpr size_t kMaxFilterCount = 16;

// Most bytes the filters of one stream may produce together; each filter may
// produce what its predecessors left of it, and once nothing is left the
// remaining filters are not run: the data come out of the last filter that
// ran (the stored bytes when none did). Each decoder stops at 256 MiB of its
// own, but a /Filter array may feed the output of one to the next up to
// kMaxFilterCount times, and every pass costs time and memory in proportion
// to what it produces. The largest stream the reading road decodes is a
// cross-reference stream: the 8,388,607 objects ISO 32000 allows, at the
// 7 bytes an entry common writers use, take 59 MB. Content and object
// streams stay far below, so 64 MiB cuts nothing real and keeps a chain of
// run-length filters (each pass 64 times its input) to a fraction of a second.
constexpr size_t kMaxFilterChainOutputSize = size_t{64} << 20;

// Most bytes DecodeRunLength produces. Two input bytes may give 128, so a
// stream could expand 64 times, and repeated filters without end; the bound
// lies far above any real image. When it is reached decoding ends quietly and
// the first kMaxRunLengthOutputSize bytes are the result, as for damaged data.
constexpr size_t kMaxRunLengthOutputSize = size_t{256} << 20;

}  // namespace quorvane
