/*
 * Decodes CRAM's integers from bytes already in memory, moving one cursor forward. Every read ends
 * in byte() or bytes(), which hold the bounds checks and throw ReadPastEnd. A variable-length read
 * that throws midway leaves the cursor after the bytes it took.
 */
#include "app/upload/cram_byte_reader.h"

namespace ov::upload {

std::uint8_t CramByteReader::byte() {
  if (pos_ >= bytes_.size())
    throw ReadPastEnd();
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::string_view CramByteReader::bytes(std::int64_t count) {
  // pos_ never exceeds the size, so the subtraction cannot wrap, whereas adding a huge count to
  // pos_ could.
  if (count < 0 || static_cast<std::uint64_t>(count) > bytes_.size() - pos_)
    throw ReadPastEnd();
  std::string_view out = bytes_.substr(pos_, static_cast<std::size_t>(count));
  pos_ += static_cast<std::size_t>(count);
  return out;
}

std::int32_t CramByteReader::int32() {
  std::string_view b = bytes(4);
  std::uint32_t v = 0;
  // Starts at the last byte because the value is little-endian: 0f 00 00 00 gives 15.
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

std::int32_t CramByteReader::itf8() {
  std::uint32_t first = byte();
  if ((first & 0x80) == 0)
    return static_cast<std::int32_t>(first);
  if ((first & 0x40) == 0)
    return static_cast<std::int32_t>(((first & 0x3f) << 8) | byte());
  if ((first & 0x20) == 0) {
    // One byte() per statement, because C++ does not fix the order in which the operands of | are
    // evaluated.
    std::uint32_t v = (first & 0x1f) << 16;
    v |= static_cast<std::uint32_t>(byte()) << 8;
    return static_cast<std::int32_t>(v | byte());
  }
  if ((first & 0x10) == 0) {
    std::uint32_t v = (first & 0x0f) << 24;
    v |= static_cast<std::uint32_t>(byte()) << 16;
    v |= static_cast<std::uint32_t>(byte()) << 8;
    return static_cast<std::int32_t>(v | byte());
  }
  // Bits 4+8+8+8+4 make 32, so the last byte's high half is dropped.
  std::uint32_t v = (first & 0x0f) << 28;
  v |= static_cast<std::uint32_t>(byte()) << 20;
  v |= static_cast<std::uint32_t>(byte()) << 12;
  v |= static_cast<std::uint32_t>(byte()) << 4;
  return static_cast<std::int32_t>(v | (byte() & 0x0f));
}

std::int64_t CramByteReader::ltf8() {
  std::uint64_t first = byte();
  int extra = 0;
  while (extra < 8 && (first & (0x80u >> extra)) != 0)
    ++extra;
  // From seven leading ones up, the first byte holds no value bits.
  std::uint64_t v = extra >= 7 ? 0 : first & (0x7fu >> extra);
  for (int i = 0; i < extra; ++i)
    v = (v << 8) | byte();
  return static_cast<std::int64_t>(v);
}

}  // namespace ov::upload
