/*
 * Tells whether a BAM or CRAM file ends in its format's marker by comparing its last bytes.
 * fileHasEofMarker fetches the tail and the CRAM major version, and hasEofMarker picks the marker
 * to compare. The bytes between are not read, so a match says nothing about them.
 */
#include "app/upload/eof_marker_check.h"

#include <algorithm>

namespace ov::upload {

namespace {

using namespace std::string_view_literals;

// The empty BGZF block that ends every BAM file.
constexpr std::string_view kBamEof =
    "\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00\x42\x43\x02\x00\x1b\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00"sv;
// CRAM 2.1's end-of-file container. Byte 8 ends the ITF8 -1 of its reference id, which writers
// put as 0f or ff (both read as -1).
constexpr std::string_view kCram2EofA =
    "\x0b\x00\x00\x00\xff\xff\xff\xff\x0f\xe0\x45\x4f\x46\x00\x00\x00\x00\x01\x00\x00\x01\x00\x06\x06\x01\x00\x01\x00\x01\x00"sv;
constexpr std::string_view kCram2EofB =
    "\x0b\x00\x00\x00\xff\xff\xff\xff\xff\xe0\x45\x4f\x46\x00\x00\x00\x00\x01\x00\x00\x01\x00\x06\x06\x01\x00\x01\x00\x01\x00"sv;
constexpr std::string_view kCram3Eof =
    "\x0f\x00\x00\x00\xff\xff\xff\xff\x0f\xe0\x45\x4f\x46\x00\x00\x00\x00\x01\x00\x05\xbd\xd9\x4f\x00\x01\x00\x06\x06\x01\x00\x01\x00\x01\x00\xee\x63\x01\x4b"sv;
constexpr std::size_t kLongestMarker = 38;

// The sv suffix keeps the zero bytes inside the markers; without it the text would stop at the
// first one and these sizes would fail.
static_assert(kBamEof.size() == 28 && kCram2EofA.size() == 30 && kCram3Eof.size() == 38);

bool endsWith(std::string_view bytes, std::string_view suffix) {
  // The size test comes first so that the subtraction cannot wrap on a short tail.
  return bytes.size() >= suffix.size() && bytes.substr(bytes.size() - suffix.size()) == suffix;
}

}  // namespace

bool hasEofMarker(std::string_view format, std::string_view tail, int cramMajorVersion) {
  if (format == "bam")
    return endsWith(tail, kBamEof);
  if (cramMajorVersion == 1)
    return true;
  if (cramMajorVersion == 2)
    return endsWith(tail, kCram2EofA) || endsWith(tail, kCram2EofB);
  // Major versions other than 1 and 2, 0 included, are held to this marker.
  return endsWith(tail, kCram3Eof);
}

bool fileHasEofMarker(const ByteSource& file, std::string_view format) {
  std::uint64_t length = file.size();
  int major = 0;
  if (format == "cram") {
    std::string head = file.readAt(0, 5);
    // A file under five bytes counts as version 3 and fails, being shorter than the marker.
    major = head.size() < 5 ? 3 : static_cast<unsigned char>(head[4]);
  }
  // A 10-byte file gives take 10 and offset 0, not a wrapped offset.
  std::uint64_t take = std::min<std::uint64_t>(length, kLongestMarker);
  return hasEofMarker(format, file.readAt(length - take, static_cast<std::size_t>(take)), major);
}

}  // namespace ov::upload
