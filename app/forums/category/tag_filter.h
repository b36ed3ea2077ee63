#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ov {

class ForumPost;

// How often each tag occurs on a page of posts and its most frequent tags (ties keep the order
// in which the tags were first met).
struct TagStatistics {
  std::map<std::string, int> counts;
  std::vector<std::string> topTags;  // at most 15, most frequent first
};
TagStatistics countTags(const std::vector<ForumPost>& posts);

// The tags the user filters by, in the order chosen.
class TagSelection {
 public:
  bool contains(const std::string& tag) const;
  // Removes a chosen tag, adds any other.
  void toggle(const std::string& tag);
  // Adds the tag unless it is chosen already; false when it was.
  bool add(const std::string& tag);
  void clear() { tags_.clear(); }
  bool empty() const { return tags_.empty(); }
  std::size_t size() const { return tags_.size(); }
  const std::vector<std::string>& tags() const { return tags_; }

 private:
  std::vector<std::string> tags_;
};

// The row of tag chips over the posts: the chosen tags that are not among the top tags, then
// the top tags, 8 chips in all; a "More (n)" chip when top tags are left out.
struct TagChipRow {
  std::vector<std::string> chips;
  std::optional<std::string> moreLabel;
};
TagChipRow tagChipRow(const TagSelection& selected, const std::vector<std::string>& topTags);

// "Filtering by 1 tag", "Filtering by 2 tags".
std::string filteringText(std::size_t selectedCount);
// A chip of the sheet of all tags: "genetics (4)", or the tag alone without a count.
std::string allTagsChipText(const std::string& tag, const std::map<std::string, int>& counts);
// "All Tags (12)".
std::string allTagsTitle(std::size_t topTagCount);

// The first three tags of a post's row.
std::vector<std::string> rowTags(const ForumPost& post);

}  // namespace ov
