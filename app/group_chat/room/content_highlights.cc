/*
 * Prepares a message text for drawing in two steps. buildHighlights gathers mentions and
 * supplement references into one list of byte ranges, and buildSpans cuts the text at them. The
 * second step relies on the order the first one establishes.
 */
#include "app/group_chat/room/content_highlights.h"

#include <algorithm>

#include "app/group_chat/room/mentions.h"
#include "platform/text/utf16.h"

namespace ov {

namespace {

// Ends are exclusive, so ranges that only touch do not overlap: 0 to 5 and 5 to 9 give false, 0 to
// 5 and 4 to 9 give true.
bool overlaps(const Highlight& a, std::size_t start, std::size_t end) {
  return !(a.start >= end || start >= a.end);
}

}  // namespace

std::vector<Highlight> buildHighlights(std::string_view text,
                                       const std::map<std::string, bool>& validMentions,
                                       const std::vector<AlmanixReference>& references) {
  std::vector<Highlight> kept;
  for (const MentionMatch& match : findMentions(text)) {
    Highlight h;
    h.type = HighlightType::mention;
    h.start = match.start;
    h.end = match.end;
    h.text = "@" + match.name;
    h.key = match.name;
    const auto valid = validMentions.find(match.name);
    h.valid = valid != validMentions.end() && valid->second;
    kept.push_back(std::move(h));
  }
  std::vector<Highlight> supplements;
  for (const AlmanixReference& reference : references) {
    Highlight h;
    h.type = HighlightType::supplement;
    // In "é zinc" the word starts at UTF-16 unit 2 but at byte 3, because "é" takes two bytes in
    // UTF-8.
    h.start = text::utf8Offset(text, reference.start);
    h.end = text::utf8Offset(text, reference.end);
    h.text = reference.term;
    h.reference = reference;
    supplements.push_back(std::move(h));
  }
  // Sorting before the clash check lets the earlier of two overlapping references win; on equal
  // starts the input order decides.
  std::stable_sort(supplements.begin(), supplements.end(),
                   [](const Highlight& a, const Highlight& b) { return a.start < b.start; });
  for (Highlight& supplement : supplements) {
    const bool clash = std::any_of(kept.begin(), kept.end(), [&](const Highlight& k) {
      return overlaps(k, supplement.start, supplement.end);
    });
    if (!clash)
      kept.push_back(std::move(supplement));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Highlight& a, const Highlight& b) { return a.start < b.start; });
  return kept;
}

std::vector<ContentSpan> buildSpans(std::string_view text,
                                    const std::vector<Highlight>& highlights) {
  std::vector<ContentSpan> spans;
  std::size_t at = 0;
  for (const Highlight& h : highlights) {
    if (h.start > at)
      spans.push_back({std::string(text.substr(at, h.start - at)), std::nullopt});
    spans.push_back({h.text, h});
    // For "hi @bo!" with a highlight from 3 to 6, the pieces are "hi ", "@bo" and "!".
    at = std::max(at, h.end);
  }
  if (at < text.size())
    spans.push_back({std::string(text.substr(at)), std::nullopt});
  return spans;
}

}  // namespace ov
