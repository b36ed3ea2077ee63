/*
 * Reads and writes a user's notification preferences as GraphQL documents handed to the send_
 * function given at construction. registerForPushNotifications must have stored a user id first,
 * since getPreferences gives none without one and the group methods start from its answer. Muting
 * or unmuting a group reads the record, edits a copy of its muted list and hands the changed
 * record to updatePreferences, which tries an update and then a create. Standard exceptions stop
 * in getPreferences and updatePreferences, where they become none or false.
 */
#include "app/profile/notification_service.h"

#include <algorithm>
#include <exception>

#include "platform/json/json.h"

namespace ov {

namespace {

using json::Json;

// Shared by kRead and kUpdate so that both select the same fields; kCreate asks for userId alone,
// as write looks only at whether there were errors.
constexpr const char* kFields =
    "    userId\n    newMessages\n    mentions\n    presenceOnline\n    presenceOffline\n"
    "    muteAll\n    quietHoursEnabled\n    quietHoursStart\n    quietHoursEnd\n    mutedGroups\n";

const std::string kRead = std::string(
                              "query GetNotificationPreference($userId: ID!) {\n"
                              "  getNotificationPreference(userId: $userId) {\n") +
                          kFields + "  }\n}";
const std::string kUpdate =
    std::string(
        "mutation UpdateNotificationPreference($input: UpdateNotificationPreferenceInput!) "
        "{\n  updateNotificationPreference(input: $input) {\n") +
    kFields + "  }\n}";
const std::string kCreate =
    "mutation CreateNotificationPreference($input: CreateNotificationPreferenceInput!) {\n"
    "  createNotificationPreference(input: $input) {\n    userId\n  }\n}";

cloud::GraphQLRequest request(const std::string& document, Json variables) {
  cloud::GraphQLRequest out;
  out.document = document;
  out.variables = std::move(variables);
  return out;
}

}  // namespace

NotificationService::NotificationService(Send send) : send_(std::move(send)) {}

// The id is stored before the answer is given, so false here still leaves getPreferences able to
// read.
async::Task<bool> NotificationService::registerForPushNotifications(std::string userId) {
  currentUserId_ = std::move(userId);
  co_return false;
}

void NotificationService::unregisterDevice() {
  currentUserId_.reset();
}

// Several failures end alike as none: no user id, errors in the response, data that is not an
// object or lacks the field, a record that is not an object, or an exception.
async::Task<std::optional<NotificationPreference>> NotificationService::getPreferences() {
  if (!currentUserId_)
    co_return std::nullopt;
  try {
    auto sending = send_(request(kRead, Json{{"userId", *currentUserId_}}));
    const cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors())
      co_return std::nullopt;
    const Json data = json::decodeJsonText(response.data);
    if (!data.is_object() || !data.contains("getNotificationPreference"))
      co_return std::nullopt;
    const Json record = json::decodeJsonText(data["getNotificationPreference"]);
    if (!record.is_object())
      co_return std::nullopt;
    co_return NotificationPreference::fromJson(record);
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

// preference is a reference, so the caller must keep the record alive until this task is done, as
// updatePreferences does by awaiting it.
async::Task<bool> NotificationService::write(const char* document,
                                             const NotificationPreference& preference) {
  auto sending = send_(request(document, Json{{"input", preference.toJson()}}));
  const cloud::GraphQLResponse response = co_await sending;
  co_return !response.hasErrors();
}

async::Task<bool> NotificationService::updatePreferences(NotificationPreference preference) {
  try {
    auto updating = write(kUpdate.c_str(), preference);
    if (co_await updating)
      co_return true;
    // Reached only when the update came back with errors; an exception from the update skips the
    // create and gives false.
    auto creating = write(kCreate.c_str(), preference);
    co_return co_await creating;
  } catch (const std::exception&) {
  }
  co_return false;
}

async::Task<bool> NotificationService::isGroupMuted(std::string groupId) {
  auto reading = getPreferences();
  const std::optional<NotificationPreference> preference = co_await reading;
  // A record that cannot be read counts as not muted.
  if (!preference)
    co_return false;
  const auto& muted = preference->mutedGroups();
  co_return std::find(muted.begin(), muted.end(), groupId) != muted.end();
}

async::Task<bool> NotificationService::muteGroup(std::string groupId) {
  auto reading = getPreferences();
  const std::optional<NotificationPreference> preference = co_await reading;
  // Without the stored record there is no list to extend, and writing a fresh one could drop other
  // muted groups.
  if (!preference)
    co_return false;
  std::vector<std::string> muted = preference->mutedGroups();
  if (std::find(muted.begin(), muted.end(), groupId) != muted.end())
    co_return true;
  muted.push_back(std::move(groupId));
  auto saving = updatePreferences(preference->copyWith({.mutedGroups = std::move(muted)}));
  co_return co_await saving;
}

async::Task<bool> NotificationService::unmuteGroup(std::string groupId) {
  auto reading = getPreferences();
  const std::optional<NotificationPreference> preference = co_await reading;
  if (!preference)
    co_return false;
  std::vector<std::string> muted = preference->mutedGroups();
  const auto found = std::find(muted.begin(), muted.end(), groupId);
  // A group that is not in the list is already unmuted, which counts as success and sends nothing.
  if (found == muted.end())
    co_return true;
  muted.erase(found);
  auto saving = updatePreferences(preference->copyWith({.mutedGroups = std::move(muted)}));
  co_return co_await saving;
}

}  // namespace ov
