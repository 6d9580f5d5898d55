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

// Most bytes the filters of one stream may produce together. Each decoder
// stops at 256 MiB, but a chain may feed such an output to the next filter and
// that one again; twice the largest decoded stream is more than any real chain
// gives. Once the filters run so far have produced more, the remaining ones are
// not run and the data come out of the last filter that ran.
constexpr size_t kMaxFilterChainOutputSize = size_t{512} << 20;

// Most bytes DecodeRunLength produces. Two input bytes may give 128, so a
// stream could expand 64 times, and repeated filters without end; the bound
// lies far above any real image. When it is reached decoding ends quietly and
// the first kMaxRunLengthOutputSize bytes are the result, as for damaged data.
constexpr size_t kMaxRunLengthOutputSize = size_t{256} << 20;

}  // namespace quorvane
