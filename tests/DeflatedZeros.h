// A zlib stream of many zero bytes, made in pieces so that the zeros never
// stand in memory at once: the core of a decompression bomb.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <zlib.h>

namespace quorvane::testing {

inline std::string DeflatedZeros(uint64_t Count) {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const std::string zeros(size_t{1} << 16, '\0');
  std::string out;
  char buffer[1 << 16];
  uint64_t left = Count;
  int flush;
  do {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
    left -= piece;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(piece);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

}  // namespace quorvane::testing
