#pragma once

#include <unicode/uversion.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace ov::text {

// A pattern that does not compile; what() names the ICU error and the offending position.
class RegexError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A byte range of the searched text.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const Span&) const = default;
};

struct RegexMatch {
  // groups[0] is the whole match; a group that took no part in the match is unset.
  std::vector<std::optional<Span>> groups;

  Span span() const { return *groups.front(); }
  std::string_view in(std::string_view text, std::size_t group = 0) const;
};

// A compiled ICU regular expression (Perl-like syntax with look-ahead and look-behind) over UTF-8
// texts; positions are byte offsets. Compile once, use often; it may be shared between threads.
class Regex {
 public:
  enum Option : unsigned {
    none = 0,
    caseInsensitive = 1u << 0,
    multiline = 1u << 1,  // ^ and $ at every line
    dotAll = 1u << 2,     // . also matches line ends
  };

  // Throws RegexError when the pattern does not compile.
  explicit Regex(std::string_view pattern, unsigned options = none);
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  bool contains(std::string_view text) const;
  bool matchesWhole(std::string_view text) const;

  // The first match at or after byte `from`.
  std::optional<RegexMatch> find(std::string_view text, std::size_t from = 0) const;
  std::vector<RegexMatch> findAll(std::string_view text) const;

  // Every match replaced; "$1" in `replacement` stands for group 1 and "\$" for a dollar sign.
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace ov::text
