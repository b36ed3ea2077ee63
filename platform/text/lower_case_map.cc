#include "platform/text/lower_case_map.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text/icu_support.h"

namespace ov::text {
namespace {

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

std::string lower(std::string_view text, icu::Edits* edits) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())),
                            sink, edits, status);
  checkStatus(status, "Lower-casing");
  return out;
}

}  // namespace

LowerCaseMap::LowerCaseMap(std::string_view original) : original_(original) {
  icu::Edits edits;
  text_ = lower(original, &edits);
  UErrorCode status = U_ZERO_ERROR;
  // The fine iterator reports each changed character on its own.
  icu::Edits::Iterator it = edits.getFineIterator();
  while (it.next(status)) {
    segments_.push_back({static_cast<std::size_t>(it.sourceIndex()),
                         static_cast<std::size_t>(it.oldLength()),
                         static_cast<std::size_t>(it.destinationIndex()),
                         static_cast<std::size_t>(it.newLength()), it.hasChange() != 0});
  }
  checkStatus(status, "Reading case edits");
}

const LowerCaseMap::Segment& LowerCaseMap::segmentAt(std::size_t lowerOffset) const {
  // The last segment starting at or before the offset.
  auto it = std::upper_bound(
      segments_.begin(), segments_.end(), lowerOffset,
      [](std::size_t offset, const Segment& segment) { return offset < segment.lowerStart; });
  return *std::prev(it);
}

std::size_t LowerCaseMap::characterStart(std::size_t offset) const {
  while (offset > 0 && offset < original_.size() && isContinuationByte(original_[offset]))
    --offset;
  return offset;
}

std::size_t LowerCaseMap::characterEnd(std::size_t offset) const {
  while (offset < original_.size() && isContinuationByte(original_[offset]))
    ++offset;
  return offset;
}

std::pair<std::size_t, std::size_t> LowerCaseMap::originalRange(std::size_t begin,
                                                                std::size_t end) const {
  if (begin > end || end > text_.size()) {
    throw std::out_of_range("range " + std::to_string(begin) + ".." + std::to_string(end) +
                            " outside a text of " + std::to_string(text_.size()) + " bytes");
  }
  auto startOf = [this](std::size_t offset) -> std::size_t {
    if (offset == text_.size())
      return original_.size();
    const Segment& s = segmentAt(offset);
    if (s.changed)
      return s.originalStart;
    return characterStart(s.originalStart + (offset - s.lowerStart));
  };
  if (begin == end)
    return {startOf(begin), startOf(begin)};

  const Segment& last = segmentAt(end - 1);
  const std::size_t originalEnd = last.changed
                                      ? last.originalStart + last.originalLength
                                      : characterEnd(last.originalStart + (end - last.lowerStart));
  return {startOf(begin), originalEnd};
}

std::string toLowerCase(std::string_view text) {
  return lower(text, nullptr);
}

}  // namespace ov::text
