#include "app/twin_chat/citation_markup.h"

#include <algorithm>

#include "platform/text/regex.h"

namespace ov {

namespace {

const text::Regex& marker() {
  static const text::Regex pattern(R"(\s*\[\[cite:([^\]]+)\]\])");
  return pattern;
}

}  // namespace

CitationMarkup CitationMarkup::from(std::string_view text) {
  CitationMarkup result;
  std::size_t from = 0;
  while (auto match = marker().find(text, from)) {
    text::Span whole = match->span();
    std::string id(match->in(text, 1));
    auto known = std::find(result.ids.begin(), result.ids.end(), id);
    std::size_t number = static_cast<std::size_t>(known - result.ids.begin()) + 1;
    if (known == result.ids.end())
      result.ids.push_back(id);
    result.markdown.append(text.substr(from, whole.begin - from));
    result.markdown += " [" + std::to_string(number) + "](cite:" + id + ")";
    from = whole.end;
  }
  result.markdown.append(text.substr(from));
  return result;
}

std::string citationIdOfLink(std::string_view target) {
  constexpr std::string_view scheme = "cite:";
  if (target.substr(0, scheme.size()) != scheme)
    return {};
  return std::string(target.substr(scheme.size()));
}

}  // namespace ov
