#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace ov::upload {

// Reading past the end of the bytes in hand.
class ReadPastEnd : public std::out_of_range {
 public:
  ReadPastEnd() : std::out_of_range("read past end") {}
};

// A forward-only cursor over bytes, with CRAM's variable-length integers.
class CramByteReader {
 public:
  explicit CramByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint8_t byte();
  std::string_view bytes(std::int64_t count);
  void skip4() { bytes(4); }
  std::int32_t int32();
  std::int32_t itf8();
  std::int64_t ltf8();
  std::size_t position() const { return pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace ov::upload
