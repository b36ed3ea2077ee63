#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/auth/auth_types.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov {

// The moderators' client for the forum back office: the queues of open reports, removed content
// and member restrictions, and the moderators' writes. Records travel as the API's JSON objects.
// Reads answer an empty list on failure and writes false; lastError() says why. The back end
// decides who may do what. Keeps no cache.
class ForumModerationService {
 public:
  struct Dependencies {
    // GraphQL with the API's default authorisation (the user pool).
    std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> send;
    std::function<async::Task<cloud::UserAttributes>()> userAttributes;
    async::Clock* clock = nullptr;  // required
  };

  static constexpr int kQueueLimit = 200;
  // Name look-ups running at once.
  static constexpr std::size_t kMaxLookupsInFlight = 8;

  explicit ForumModerationService(Dependencies dependencies);
  ForumModerationService(const ForumModerationService&) = delete;
  ForumModerationService& operator=(const ForumModerationService&) = delete;

  // The open reports, at most 200, in the back end's (newest first) order.
  async::Task<std::vector<json::Json>> fetchReports();
  // Hidden posts and comments, at most 200, newest first.
  async::Task<std::vector<json::Json>> fetchRemoved();
  // Mutes and bans, at most 200, newest first.
  async::Task<std::vector<json::Json>> fetchRestrictions();
  // Member id -> forum name for the ids (texts, nulls skipped) whose member has a name.
  async::Task<std::map<std::string, std::string>> memberNames(std::vector<json::Json> ids);

  async::Task<bool> removeContent(std::optional<std::string> reason, std::string targetId,
                                  std::string targetType);
  async::Task<bool> restoreContent(std::string targetId, std::string targetType);
  // Mutes the member for `duration`, or bans without one; a member's earlier restriction is
  // overwritten. Throws when the moderator's e-mail address cannot be read.
  async::Task<bool> restrict(std::string shownName, std::optional<std::chrono::seconds> duration,
                             std::string memberId, std::optional<std::string> reason);
  async::Task<bool> liftRestriction(std::string memberId);
  // `reviewStatus` "action_taken" or "dismissed". Throws when the moderator's e-mail address
  // cannot be read.
  async::Task<bool> closeReport(std::string reportId, std::optional<std::string> notes,
                                std::string reviewStatus,
                                std::optional<std::string> actionTaken = {});
  // Restricts the reported content's author and closes the report with the action taken; false
  // (lastError()) when either fails. Throws as restrict() does.
  async::Task<bool> restrictForReport(json::Json report, std::string shownName,
                                      std::optional<std::chrono::seconds> duration,
                                      std::optional<std::string> note);
  async::Task<bool> setMemberName(std::string currentName, std::string newName);

  // "mute_" + whole hours + "h" for a mute ("mute_168h" for seven days), "ban" without duration.
  static std::string actionTakenFor(std::optional<std::chrono::seconds> duration);

  const std::optional<std::string>& lastError() const { return lastError_; }

 private:
  async::Task<std::optional<json::Json>> run(std::string operationName, std::string document,
                                             json::Json variables);
  async::Task<std::vector<json::Json>> newestFirst(std::string operationName, std::string document,
                                                   std::string field);
  async::Task<bool> moderate(std::string action, std::string targetType, std::string targetId,
                             std::optional<std::string> reason);
  async::Task<std::string> moderatorEmail();
  async::Task<std::optional<std::string>> memberName(std::string id);

  Dependencies deps_;
  std::optional<std::string> lastError_;
};

}  // namespace ov
