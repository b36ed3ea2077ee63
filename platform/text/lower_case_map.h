#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ov::text {

// The lower-case form of a text (full Unicode case mapping, no locale) together with the way
// back to the original: a search runs on text(), and the hits are highlighted in the original.
// Lower-casing can change lengths ("İ" becomes "i" plus a combining dot), so ranges map back to
// whole characters of the original, never into the middle of one.
class LowerCaseMap {
 public:
  explicit LowerCaseMap(std::string_view original);

  const std::string& text() const { return text_; }

  // The byte range of the original from which bytes [begin, end) of text() came, widened to
  // whole original characters. An empty range maps to an empty range at a character start.
  // Offsets past the end of text() throw std::out_of_range.
  std::pair<std::size_t, std::size_t> originalRange(std::size_t begin, std::size_t end) const;

 private:
  struct Segment {
    std::size_t originalStart, originalLength;
    std::size_t lowerStart, lowerLength;
    bool changed;
  };

  const Segment& segmentAt(std::size_t lowerOffset) const;
  std::size_t characterStart(std::size_t originalOffset) const;
  std::size_t characterEnd(std::size_t originalOffset) const;

  std::string original_;
  std::string text_;
  std::vector<Segment> segments_;
};

// The lower-case form alone.
std::string toLowerCase(std::string_view text);

}  // namespace ov::text
