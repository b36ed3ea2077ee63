#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/model/model_of.h"

namespace ov {

class ForumCommentModelIdentifier : public ModelIdentifier {
 public:
  explicit ForumCommentModelIdentifier(std::string id);
};

// A threaded comment on a forum post.
class ForumComment : public ModelOf<ForumComment> {
 public:
  static constexpr QueryField POSTID{"postId"};
  static constexpr QueryField PARENTCOMMENTID{"parentCommentId"};
  static constexpr QueryField CONTENT{"content"};
  static constexpr QueryField AUTHORID{"authorId"};
  static constexpr QueryField UPVOTES{"upvotes"};
  static constexpr QueryField DOWNVOTES{"downvotes"};
  static constexpr QueryField SCORE{"score"};
  static constexpr QueryField REPLYCOUNT{"replyCount"};
  static constexpr QueryField DEPTH{"depth"};
  static constexpr QueryField ISDELETED{"isDeleted"};
  static constexpr QueryField CREATEDAT{"createdAt"};

  // The values to replace in a copy; the others are kept.
  struct Changes {
    std::optional<std::string> postId;
    std::optional<std::string> parentCommentId;
    std::optional<std::string> content;
    std::optional<std::string> authorId;
    std::optional<std::int64_t> upvotes;
    std::optional<std::int64_t> downvotes;
    std::optional<std::int64_t> score;
    std::optional<std::int64_t> replyCount;
    std::optional<std::int64_t> depth;
    std::optional<bool> isDeleted;
    std::optional<AwsDateTime> createdAt;
  };

  static const ModelSchema& schema();

  ForumCommentModelIdentifier modelIdentifier() const;
  // Raises the null-field error when a kept required value is unset.
  ForumComment copyWith(const Changes& changes) const;

  const std::string& id() const { return requiredText(kId); }
  const std::string& postId() const { return requiredText(POSTID); }
  std::optional<std::string> parentCommentId() const { return optionalText(PARENTCOMMENTID); }
  const std::string& content() const { return requiredText(CONTENT); }
  const std::string& authorId() const { return requiredText(AUTHORID); }
  std::optional<std::int64_t> upvotes() const { return optionalInteger(UPVOTES); }
  std::optional<std::int64_t> downvotes() const { return optionalInteger(DOWNVOTES); }
  std::optional<std::int64_t> score() const { return optionalInteger(SCORE); }
  std::optional<std::int64_t> replyCount() const { return optionalInteger(REPLYCOUNT); }
  std::optional<std::int64_t> depth() const { return optionalInteger(DEPTH); }
  std::optional<bool> isDeleted() const { return optionalBool(ISDELETED); }
  const AwsDateTime& createdAt() const { return requiredDateTime(CREATEDAT); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<ForumComment>;
  using ModelOf::ModelOf;
};

}  // namespace ov
