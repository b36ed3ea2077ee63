#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/model/model_of.h"

namespace ov {

class ForumPostModelIdentifier : public ModelIdentifier {
 public:
  explicit ForumPostModelIdentifier(std::string id);
};

// A thread's opening post with its counters and tags.
class ForumPost : public ModelOf<ForumPost> {
 public:
  static constexpr QueryField CATEGORYID{"categoryId"};
  static constexpr QueryField TITLE{"title"};
  static constexpr QueryField CONTENT{"content"};
  static constexpr QueryField AUTHORID{"authorId"};
  static constexpr QueryField UPVOTES{"upvotes"};
  static constexpr QueryField DOWNVOTES{"downvotes"};
  static constexpr QueryField SCORE{"score"};
  static constexpr QueryField COMMENTCOUNT{"commentCount"};
  static constexpr QueryField VIEWCOUNT{"viewCount"};
  static constexpr QueryField ISPINNED{"isPinned"};
  static constexpr QueryField ISLOCKED{"isLocked"};
  static constexpr QueryField TAGS{"tags"};
  static constexpr QueryField LASTCOMMENTAT{"lastCommentAt"};
  static constexpr QueryField CREATEDAT{"createdAt"};

  // The values to replace in a copy; the others are kept.
  struct Changes {
    std::optional<std::string> categoryId;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::string> authorId;
    std::optional<std::int64_t> upvotes;
    std::optional<std::int64_t> downvotes;
    std::optional<std::int64_t> score;
    std::optional<std::int64_t> commentCount;
    std::optional<std::int64_t> viewCount;
    std::optional<bool> isPinned;
    std::optional<bool> isLocked;
    std::optional<std::vector<std::string>> tags;
    std::optional<AwsDateTime> lastCommentAt;
    std::optional<AwsDateTime> createdAt;
  };

  static const ModelSchema& schema();

  ForumPostModelIdentifier modelIdentifier() const;
  // Raises the null-field error when a kept required value is unset.
  ForumPost copyWith(const Changes& changes) const;

  const std::string& id() const { return requiredText(kId); }
  const std::string& categoryId() const { return requiredText(CATEGORYID); }
  const std::string& title() const { return requiredText(TITLE); }
  const std::string& content() const { return requiredText(CONTENT); }
  const std::string& authorId() const { return requiredText(AUTHORID); }
  std::optional<std::int64_t> upvotes() const { return optionalInteger(UPVOTES); }
  std::optional<std::int64_t> downvotes() const { return optionalInteger(DOWNVOTES); }
  std::optional<std::int64_t> score() const { return optionalInteger(SCORE); }
  std::optional<std::int64_t> commentCount() const { return optionalInteger(COMMENTCOUNT); }
  std::optional<std::int64_t> viewCount() const { return optionalInteger(VIEWCOUNT); }
  std::optional<bool> isPinned() const { return optionalBool(ISPINNED); }
  std::optional<bool> isLocked() const { return optionalBool(ISLOCKED); }
  std::optional<std::vector<std::string>> tags() const { return optionalTextList(TAGS); }
  std::optional<AwsDateTime> lastCommentAt() const { return optionalDateTime(LASTCOMMENTAT); }
  const AwsDateTime& createdAt() const { return requiredDateTime(CREATEDAT); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<ForumPost>;
  using ModelOf::ModelOf;
};

}  // namespace ov
