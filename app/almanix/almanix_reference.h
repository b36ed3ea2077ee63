#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ov {

// One mention of a reference term in a text. Offsets count UTF-16 code units of the text;
// views map them to UTF-8 with text::utf8Offset.
struct AlmanixReference {
  std::string term;  // as written in the text
  std::string key;
  std::string name;
  std::size_t start = 0;
  std::size_t end = 0;

  // The display name takes no part.
  bool operator==(const AlmanixReference& other) const {
    return term == other.term && key == other.key && start == other.start && end == other.end;
  }
  std::size_t hash() const;
  std::string toString() const;
};

// Sorted by start, without overlaps; shared with the detection cache, never changed.
using AlmanixReferences = std::shared_ptr<const std::vector<AlmanixReference>>;

}  // namespace ov
