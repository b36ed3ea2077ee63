#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ov {

// The answer of one vote: the target's counts after it, or why it failed.
struct VoteResult {
  bool success = false;
  std::int64_t upvotes = 0;
  std::int64_t downvotes = 0;
  std::int64_t score = 0;
  std::optional<std::string> error;  // none on success

  static VoteResult failure(std::string error) { return {false, 0, 0, 0, std::move(error)}; }
};

}  // namespace ov
