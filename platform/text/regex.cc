#include "platform/text/regex.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include "platform/text/icu_support.h"

namespace ov::text {
namespace {

using TextHandle = std::unique_ptr<UText, decltype(&utext_close)>;

TextHandle openUtf8(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  TextHandle handle(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status),
      utext_close);
  checkStatus(status, "Opening a text for matching");
  return handle;
}

// A matcher over UTF-8 text keeps native (byte) indexes, so no offsets need converting.
class Search {
 public:
  Search(const icu::RegexPattern& pattern, std::string_view text) : text_(openUtf8(text)) {
    UErrorCode status = U_ZERO_ERROR;
    matcher_.reset(pattern.matcher(status));
    checkStatus(status, "Creating a matcher");
    matcher_->reset(text_.get());
  }

  icu::RegexMatcher& matcher() { return *matcher_; }

  RegexMatch current() {
    UErrorCode status = U_ZERO_ERROR;
    RegexMatch match;
    for (int32_t group = 0; group <= matcher_->groupCount(); ++group) {
      const int64_t begin = matcher_->start64(group, status);
      const int64_t end = matcher_->end64(group, status);
      if (begin < 0) {
        match.groups.emplace_back();
      } else {
        match.groups.push_back(
            Span{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)});
      }
    }
    checkStatus(status, "Reading a match");
    return match;
  }

 private:
  TextHandle text_;
  std::unique_ptr<icu::RegexMatcher> matcher_;
};

}  // namespace

std::string_view RegexMatch::in(std::string_view text, std::size_t group) const {
  const auto& span = groups.at(group);
  if (!span)
    return {};
  return text.substr(span->begin, span->end - span->begin);
}

Regex::Regex(std::string_view pattern, unsigned options) {
  uint32_t flags = 0;
  if (options & caseInsensitive)
    flags |= UREGEX_CASE_INSENSITIVE;
  if (options & multiline)
    flags |= UREGEX_MULTILINE;
  if (options & dotAll)
    flags |= UREGEX_DOTALL;
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  pattern_.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, where, status));
  if (U_FAILURE(status)) {
    throw RegexError("Invalid regular expression \"" + std::string(pattern) +
                     "\": " + u_errorName(status) + " at offset " + std::to_string(where.offset));
  }
}

Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

bool Regex::contains(std::string_view text) const {
  return find(text).has_value();
}

bool Regex::matchesWhole(std::string_view text) const {
  Search search(*pattern_, text);
  UErrorCode status = U_ZERO_ERROR;
  const bool matched = search.matcher().matches(status);
  checkStatus(status, "Matching");
  return matched;
}

std::optional<RegexMatch> Regex::find(std::string_view text, std::size_t from) const {
  if (from > text.size())
    return std::nullopt;
  Search search(*pattern_, text);
  UErrorCode status = U_ZERO_ERROR;
  const bool found = search.matcher().find(static_cast<int64_t>(from), status);
  checkStatus(status, "Searching");
  if (!found)
    return std::nullopt;
  return search.current();
}

std::vector<RegexMatch> Regex::findAll(std::string_view text) const {
  Search search(*pattern_, text);
  std::vector<RegexMatch> matches;
  UErrorCode status = U_ZERO_ERROR;
  // find() without a start moves past empty matches by itself.
  while (search.matcher().find(status))
    matches.push_back(search.current());
  checkStatus(status, "Searching");
  return matches;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString input = toUnicode(text);
  std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
  checkStatus(status, "Creating a matcher");
  const icu::UnicodeString result = matcher->replaceAll(toUnicode(replacement), status);
  checkStatus(status, "Replacing");
  return toUtf8(result);
}

}  // namespace ov::text
