#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/forum_vote_target_type.h"
#include "app/models/forum_vote_vote_type.h"
#include "cloud/model/model_of.h"

namespace ov {

class ForumVoteModelIdentifier : public ModelIdentifier {
 public:
  explicit ForumVoteModelIdentifier(std::string id);
};

// One user's vote on a post or comment; its id is user id, "#", target type, "#", target id.
class ForumVote : public ModelOf<ForumVote> {
 public:
  static constexpr QueryField USERID{"userId"};
  static constexpr QueryField TARGETTYPE{"targetType"};
  static constexpr QueryField TARGETID{"targetId"};
  static constexpr QueryField VOTETYPE{"voteType"};
  static constexpr QueryField CREATEDAT{"createdAt"};

  static const ModelSchema& schema();

  ForumVoteModelIdentifier modelIdentifier() const;

  const std::string& id() const { return requiredText(kId); }
  const std::string& userId() const { return requiredText(USERID); }
  std::optional<ForumVoteTargetType> targetType() const {
    return optionalEnum<ForumVoteTargetType>(TARGETTYPE);
  }
  const std::string& targetId() const { return requiredText(TARGETID); }
  std::optional<ForumVoteVoteType> voteType() const {
    return optionalEnum<ForumVoteVoteType>(VOTETYPE);
  }
  const AwsDateTime& createdAt() const { return requiredDateTime(CREATEDAT); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<ForumVote>;
  using ModelOf::ModelOf;
};

}  // namespace ov
