#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ov {

// The case folding of a case-insensitive ECMAScript regular expression without the Unicode flag:
// one UTF-16 code unit upper-cased, kept when that gives more than one unit or would turn a
// non-ASCII unit into an ASCII one.
char16_t ecmaCanonicalize(char16_t unit);
// ECMAScript's \w without the Unicode flag: ASCII letters, digits and underscore.
bool isAsciiWordUnit(char16_t unit);

// Finds whole-word mentions of a fixed set of terms in UTF-16 texts, as a walk over the terms
// longest first (ties in the order given) in which each term's matches are taken from the start
// of the text, each search resuming where the previous match ended, a match needing a word
// boundary on both sides, and a match that overlaps an accepted one being skipped. One
// Aho-Corasick pass over the text finds every candidate; the walk then runs over the terms that
// occur only.
class TermMatcher {
 public:
  struct Hit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t term = 0;  // index into the terms given

    bool operator==(const Hit&) const = default;
  };

  // Terms shorter than minLength units are never matched.
  explicit TermMatcher(std::vector<std::u16string> terms, std::size_t minLength = 3);

  std::size_t size() const { return terms_.size(); }
  const std::u16string& term(std::size_t index) const { return terms_[index]; }

  // At most `limit` hits, sorted by start.
  std::vector<Hit> scan(std::u16string_view text, std::size_t limit) const;

 private:
  struct Node {
    std::int32_t fail = 0;
    std::int32_t output = -1;      // term index ending here, or -1
    std::int32_t nextOutput = -1;  // nearest node on the fail chain with an output
  };
  std::int32_t child(std::int32_t node, char16_t unit) const;

  std::vector<std::u16string> terms_;
  std::vector<std::size_t> rank_;  // position of each term in the longest-first walk
  std::vector<Node> nodes_;
  std::unordered_map<std::uint64_t, std::int32_t> edges_;
};

}  // namespace ov
