#include "app/twin_chat/citation_markup.h"

#include <algorithm>

#include "platform/text/regex.h"

namespace ov {

namespace {

const text::Regex& marker() {
  static const text::Regex pattern(R"(\s*\[\[cite:([^\]]+)\]\])");
  return pattern;
}

// The end of a text that may still become part of a marker: white space, then the start of one.
const text::Regex& openMarker() {
  static const text::Regex pattern(
      R"(\s*(?:\[(?:\[(?:c(?:i(?:t(?:e(?::(?:[^\]]+\]?)?)?)?)?)?)?)?)?\z)");
  return pattern;
}

void appendMarkup(std::string_view text, std::vector<std::string>& ids, std::string& out) {
  std::size_t from = 0;
  while (auto match = marker().find(text, from)) {
    text::Span whole = match->span();
    std::string id(match->in(text, 1));
    auto known = std::find(ids.begin(), ids.end(), id);
    std::size_t number = static_cast<std::size_t>(known - ids.begin()) + 1;
    if (known == ids.end())
      ids.push_back(id);
    out.append(text.substr(from, whole.begin - from));
    out += " [" + std::to_string(number) + "](cite:" + id + ")";
    from = whole.end;
  }
  out.append(text.substr(from));
}

}  // namespace

CitationMarkup CitationMarkup::from(std::string_view text) {
  CitationMarkup result;
  appendMarkup(text, result.ids, result.markdown);
  return result;
}

const CitationMarkup& CitationMarkupStream::update(std::string_view text) {
  if (text.substr(0, text_.size()) != text_) {
    text_.clear();
    settledAt_ = 0;
    settled_.clear();
    markup_ = {};
  }
  text_.append(text.substr(text_.size()));
  // A marker can only span a place where an unfinished one might start; the earliest such place
  // in what came since the last settled point settles everything before it.
  const std::string_view open = std::string_view(text_).substr(settledAt_);
  const auto pending = openMarker().find(open);
  const std::size_t settle = pending ? pending->span().begin : open.size();
  appendMarkup(open.substr(0, settle), markup_.ids, settled_);
  settledAt_ += settle;
  markup_.markdown = settled_;
  markup_.markdown.append(text_, settledAt_);
  return markup_;
}

std::string citationIdOfLink(std::string_view target) {
  constexpr std::string_view scheme = "cite:";
  if (target.substr(0, scheme.size()) != scheme)
    return {};
  return std::string(target.substr(scheme.size()));
}

}  // namespace ov
