#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace ov::testing {

// A file the BAM checks accept, of `size` bytes (at least 30): the gzip magic, random bytes and
// the BGZF end-of-file block. The same size gives the same bytes.
inline std::string bamBytes(std::size_t size) {
  static const std::string kEof(
      "\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00\x42\x43\x02\x00\x1b\x00\x03\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00",
      28);
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size - kEof.size(), '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  bytes[0] = '\x1f';
  bytes[1] = '\x8b';
  return bytes + kEof;
}

}  // namespace ov::testing
