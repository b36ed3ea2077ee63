/*
 * Counts the tags on a page of posts, keeps the user's choice of tags and builds the texts and
 * chips that show both. countTags yields the counts and a ranked list; tagChipRow takes such a
 * list with a TagSelection and decides what fits the row and what its More label counts. The
 * functions keep no state between calls; the choice lives in TagSelection alone.
 */
#include "app/forums/category/tag_filter.h"

#include <algorithm>

#include "app/models/forum_post.h"

namespace ov {

namespace {

constexpr std::size_t kTopTags = 15;
constexpr std::size_t kRowChips = 8;
constexpr std::size_t kPostRowTags = 3;

}  // namespace

TagStatistics countTags(const std::vector<ForumPost>& posts) {
  TagStatistics statistics;
  std::vector<std::string> firstMet;
  for (const ForumPost& post : posts) {
    for (const std::string& tag : post.tags().value_or(std::vector<std::string>{})) {
      // A tag not seen before starts at 0, so an old value of 0 marks its first meeting and
      // firstMet gets it once.
      if (statistics.counts[tag]++ == 0)
        firstMet.push_back(tag);
    }
  }
  // Stable, so tags with equal counts stay in the order met: a 2, b 3, c 2 gives b, a, c.
  std::stable_sort(firstMet.begin(), firstMet.end(), [&](const auto& a, const auto& b) {
    return statistics.counts.at(a) > statistics.counts.at(b);
  });
  if (firstMet.size() > kTopTags)
    firstMet.resize(kTopTags);
  statistics.topTags = std::move(firstMet);
  return statistics;
}

bool TagSelection::contains(const std::string& tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void TagSelection::toggle(const std::string& tag) {
  auto it = std::find(tags_.begin(), tags_.end(), tag);
  if (it != tags_.end())
    tags_.erase(it);
  else
    tags_.push_back(tag);
}

bool TagSelection::add(const std::string& tag) {
  if (contains(tag))
    return false;
  tags_.push_back(tag);
  return true;
}

TagChipRow tagChipRow(const TagSelection& selected, const std::vector<std::string>& topTags) {
  TagChipRow row;
  for (const std::string& tag : selected.tags())
    if (std::find(topTags.begin(), topTags.end(), tag) == topTags.end())
      row.chips.push_back(tag);
  std::size_t shownTop = 0;
  for (const std::string& tag : topTags) {
    // With 2 chosen tags outside 15 top tags, 6 top tags fit and the label reads More (9).
    if (row.chips.size() >= kRowChips)
      break;
    row.chips.push_back(tag);
    ++shownTop;
  }
  // Every top tag stays reachable: the sheet lists those the row leaves out.
  if (shownTop < topTags.size())
    row.moreLabel = "More (" + std::to_string(topTags.size() - shownTop) + ")";
  return row;
}

std::string filteringText(std::size_t selectedCount) {
  return "Filtering by " + std::to_string(selectedCount) + (selectedCount >= 2 ? " tags" : " tag");
}

std::string allTagsChipText(const std::string& tag, const std::map<std::string, int>& counts) {
  auto it = counts.find(tag);
  // Looking up with find leaves the map as it is, and an unknown tag shows without a number.
  if (it == counts.end() || it->second <= 0)
    return tag;
  return tag + " (" + std::to_string(it->second) + ")";
}

std::string allTagsTitle(std::size_t topTagCount) {
  return "All Tags (" + std::to_string(topTagCount) + ")";
}

std::vector<std::string> rowTags(const ForumPost& post) {
  std::vector<std::string> tags = post.tags().value_or(std::vector<std::string>{});
  if (tags.size() > kPostRowTags)
    tags.resize(kPostRowTags);
  return tags;
}

}  // namespace ov
