/*
 * Reads, creates and updates chat user profiles over GraphQL, checks usernames, uploads avatars
 * and gets signed URLs for them. getProfile answers from profiles_ while an entry is fresh, and
 * otherwise fetches the user's own profile or another user's public one. The methods share two
 * caches, profiles_ and avatarUrls_, which clear() empties. Methods that fill a cache read
 * generation_ before they wait and write only if it is unchanged afterwards, so a reply begun
 * before clear() cannot refill it. getProfile logs a failure and returns none, while
 * createOrUpdateProfile and uploadAvatar log it and rethrow.
 */
#include "app/profile/chat_user_profile_service.h"

#include <array>
#include <ctime>
#include <stdexcept>

#include "cloud/api/graphql_error_text.h"
#include "cloud/auth/user_attributes.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/text/case_mapping.h"
#include "platform/text/utf16.h"

namespace ov {

namespace {

using json::Json;

const log::Logger kLog("ChatUserProfile");

// The own-profile query and the mutations share this selection, so ChatUserProfile::fromJson is
// given the same fields from either.
constexpr const char* kFields =
    "    id\n    owner\n    username\n    displayName\n    avatarS3Key\n    bio\n    gender\n"
    "    emailPrefix\n    ageDeclarationDate\n    createdAt\n    updatedAt\n";

// Entries must be in lower case, because isReserved compares them with a lower-cased name. The
// array size has to match the list, since a larger one would add empty entries.
constexpr std::array<std::string_view, 10> kReserved = {
    "admin", "administrator", "orvanta",   "support", "system",
    "help",  "info",          "moderator", "mod",     "staff"};

// The language is fixed, so the result does not depend on the user's own; Turkish rules, for one,
// turn "I" into a dotless letter.
std::string lower(std::string_view text) {
  return text::lowerCase(text, "en");
}

// The part of a chat user id before the first "@", lower-cased; throws without an "@".
std::string emailPrefixOf(const std::string& userId) {
  // "Ann@x" gives "ann". An id that starts with "@" gives an empty prefix, not an exception.
  const auto at = userId.find('@');
  if (at == std::string::npos)
    throw std::invalid_argument("The chat user id has no \"@\"");
  return lower(std::string_view(userId).substr(0, at));
}

std::string errorText(const cloud::GraphQLResponse& response) {
  return cloud::errorListText(response.errors);
}

// The answer's data as JSON (it may arrive as JSON text), its `field` or null.
Json fieldOf(const cloud::GraphQLResponse& response, const char* field) {
  const Json data = json::decodeJsonText(response.data);
  // A missing field and a field that holds null look the same to callers, so they test the result
  // with is_object() before reading it.
  if (!data.is_object() || !data.contains(field))
    return nullptr;
  return json::decodeJsonText(data[field]);
}

cloud::GraphQLRequest request(std::string document, Json variables) {
  cloud::GraphQLRequest out;
  out.document = std::move(document);
  out.variables = std::move(variables);
  return out;
}

// `field` is both the mutation's field and the key under which the answer comes back, so the same
// name has to be given to fieldOf or keepSaved afterwards. `inputType` gets its "!" here and must
// be passed without one.
std::string mutationDocument(const char* name, const char* field, const char* inputType) {
  return std::string("mutation ") + name + "($input: " + inputType + "!) {\n  " + field +
         "(input: $input) {\n" + kFields + "  }\n}";
}

std::string utcNowText(const async::Clock& clock) {
  const auto now = clock.now();
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // strftime has no milliseconds, so the count is split and the remainder is added by hand: 1500
  // ms becomes 1 s and 500 ms, which gives "1970-01-01T00:00:01.500Z".
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char head[32];
  std::strftime(head, sizeof head, "%Y-%m-%dT%H:%M:%S", &utc);
  char tail[8];
  std::snprintf(tail, sizeof tail, ".%03dZ", static_cast<int>(millis % 1000));
  return std::string(head) + tail;
}

Json textOrNull(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

ChatUserProfileService::ChatUserProfileService(Dependencies dependencies)
    : deps_(std::move(dependencies)) {}

async::Task<std::optional<std::string>> ChatUserProfileService::getCurrentUserId() {
  try {
    auto fetching = deps_.userAttributes();
    const cloud::UserAttributes attributes = co_await fetching;
    if (std::optional<std::string> email = cloud::attributeValue(attributes, "email"))
      co_return email;
    // Caught just below, so a missing email is logged and answered with none in the same way as a
    // failed request.
    throw std::runtime_error("Email attribute not found");
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error getting current user: ") + error.what());
  }
  co_return std::nullopt;
}

async::Task<std::string> ChatUserProfileService::userSub() {
  auto asking = deps_.userSub();
  co_return co_await asking;
}

void ChatUserProfileService::updateCache(const std::string& userId,
                                         const ChatUserProfile& profile) {
  // The age is measured on the monotonic clock, so a change of the wall clock cannot make an entry
  // look fresher or older than it is.
  profiles_.insert_or_assign(userId, Kept{profile, deps_.clock->monotonicNow()});
}

// Turns a mutation's answer into a profile and caches it. `generation` must be the value read
// before the caller's first wait. An answer without a profile object throws, which
// setAgeDeclaration turns into none and createOrUpdateProfile passes on to its caller.
ChatUserProfile ChatUserProfileService::keepSaved(const cloud::GraphQLResponse& response,
                                                  const char* field, const std::string& userId,
                                                  unsigned generation) {
  const Json saved = fieldOf(response, field);
  if (!saved.is_object())
    throw std::runtime_error("No profile in the answer");
  ChatUserProfile read = ChatUserProfile::fromJson(saved);
  if (generation == generation_)
    updateCache(userId, read);
  return read;
}

async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::getProfile(std::string userId) {
  try {
    if (auto kept = profiles_.find(userId); kept != profiles_.end()) {
      // An entry exactly kProfileFreshFor old counts as stale. A stale entry is not erased; it
      // stays until a successful fetch overwrites it or clear() runs.
      if (deps_.clock->monotonicNow() - kept->second.at < kProfileFreshFor)
        co_return kept->second.profile;
    }
    auto asking = getCurrentUserId();
    const std::optional<std::string> me = co_await asking;
    // The comparison is exact, so an id that differs from the email attribute only in case takes
    // the public path.
    if (me && *me == userId) {
      auto own = getOwnProfile(userId);
      // The wait has to stay inside the try: exceptions from the fetch surface here, and neither
      // getOwnProfile nor getPublicProfile catches them.
      co_return co_await own;
    }
    auto other = getPublicProfile(userId);
    co_return co_await other;
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error fetching profile: ") + error.what());
  }
  co_return std::nullopt;
}

async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::getOwnProfile(
    std::string userId) {
  const unsigned generation = generation_;
  auto sending = deps_.send(request(std::string("query GetChatUserProfile($id: ID!) {\n"
                                                "  getChatUserProfile(id: $id) {\n") +
                                        kFields + "  }\n}",
                                    Json{{"id", userId}}));
  const cloud::GraphQLResponse response = co_await sending;
  // A list of errors rejects the whole answer, even when data came with it.
  if (response.hasErrors()) {
    kLog.debug("Error fetching own profile: " + errorText(response));
    co_return std::nullopt;
  }
  const Json profile = fieldOf(response, "getChatUserProfile");
  if (!profile.is_object())
    co_return std::nullopt;
  ChatUserProfile read = ChatUserProfile::fromJson(profile);
  // If 4 was read before the wait and clear() has since raised generation_ to 5, the cache is left
  // alone, but the caller still gets the profile.
  if (generation == generation_)
    updateCache(userId, read);
  co_return read;
}

namespace {

// The first profile of a public-profiles answer; the list may arrive as JSON text.
std::optional<Json> firstProfile(const Json& answer) {
  if (!answer.is_object() || !answer.contains("profiles"))
    return std::nullopt;
  const Json profiles = json::decodeJsonText(answer["profiles"]);
  // The empty test must come before front(), which is undefined on an empty array. Entries after
  // the first are ignored.
  if (!profiles.is_array() || profiles.empty() || !profiles.front().is_object())
    return std::nullopt;
  return profiles.front();
}

}  // namespace

// Asks for public profiles by one criterion, such as "byUserId" with the argument "userId".
// `argument` is pasted into the document as a variable and argument name, so it must be a plain
// GraphQL name from the code; the text to search for belongs in `value`, which travels as a
// variable. Errors are left for the caller to check.
async::Task<cloud::GraphQLResponse> ChatUserProfileService::publicProfiles(std::string mode,
                                                                           std::string argument,
                                                                           std::string value) {
  const std::string document = "query GetPublicProfiles($mode: String!, $" + argument +
                               ": String) {\n  getPublicProfiles(mode: $mode, " + argument + ": $" +
                               argument + ") {\n    profiles\n    matchCount\n  }\n}";
  auto sending = deps_.send(request(document, Json{{"mode", mode}, {argument, value}}));
  co_return co_await sending;
}

async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::getPublicProfile(
    std::string userId) {
  const unsigned generation = generation_;
  auto sending = publicProfiles("byUserId", "userId", userId);
  const cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors()) {
    kLog.debug("Error fetching public profile: " + errorText(response));
    co_return std::nullopt;
  }
  const std::optional<Json> first = firstProfile(fieldOf(response, "getPublicProfiles"));
  if (!first)
    co_return std::nullopt;
  ChatUserProfile read = ChatUserProfile::fromPublicJson(*first);
  if (generation == generation_)
    updateCache(userId, read);
  co_return read;
}

async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::findPublicProfile(
    std::string mode, std::string argument, std::string value, bool checkErrors,
    std::string failureLog) {
  try {
    const unsigned generation = generation_;
    // Usernames and email prefixes are saved in lower case, so a lookup for "Ann" has to ask for
    // "ann".
    auto sending = publicProfiles(std::move(mode), std::move(argument), lower(value));
    const cloud::GraphQLResponse response = co_await sending;
    if (checkErrors && response.hasErrors())
      co_return std::nullopt;
    const std::optional<Json> first = firstProfile(fieldOf(response, "getPublicProfiles"));
    if (!first)
      co_return std::nullopt;
    ChatUserProfile read = ChatUserProfile::fromPublicJson(*first);
    // The search was by name or prefix, so the entry is filed under the id found in the answer,
    // where a later getProfile looks for it.
    if (generation == generation_)
      updateCache(read.id(), read);
    co_return read;
  } catch (const std::exception& error) {
    kLog.debug(failureLog + error.what());
  }
  co_return std::nullopt;
}

async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::getProfileByUsername(
    std::string username) {
  auto finding = findPublicProfile("byUsername", "username", std::move(username), true,
                                   "Error fetching profile by username: ");
  co_return co_await finding;
}

async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::getProfileByEmailPrefix(
    std::string prefix) {
  // Only a missing answer counts here, not an error list beside one.
  auto finding = findPublicProfile("byEmailPrefix", "emailPrefix", std::move(prefix), false,
                                   "Error looking up profile by email prefix: ");
  co_return co_await finding;
}

// Zero stands for no match, for a failed request and for an answer without a numeric matchCount
// alike; a failure is not logged.
async::Task<int> ChatUserProfileService::getEmailPrefixMatchCount(std::string prefix) {
  try {
    auto sending = publicProfiles("byEmailPrefix", "emailPrefix", lower(prefix));
    const cloud::GraphQLResponse response = co_await sending;
    const Json answer = fieldOf(response, "getPublicProfiles");
    if (answer.is_object() && answer.contains("matchCount") && answer["matchCount"].is_number())
      co_return answer["matchCount"].get<int>();
  } catch (const std::exception&) {
  }
  co_return 0;
}

// Creates a profile that holds just an id, an owner and an email prefix. It does not look for an
// existing profile first; that is left to the caller.
async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::createMinimalProfile(
    std::string userId) {
  try {
    // Done before any request, so an id without "@" ends in the catch below with nothing sent.
    const std::string prefix = emailPrefixOf(userId);
    const unsigned generation = generation_;
    auto asking = userSub();
    const std::string owner = co_await asking;
    kLog.debug("Creating minimal profile for userId: " + userId + ", emailPrefix: " + prefix +
               ", owner: " + owner);
    auto sending = deps_.send(
        request(mutationDocument("CreateChatUserProfile", "createChatUserProfile",
                                 "CreateChatUserProfileInput"),
                Json{{"input", {{"id", userId}, {"owner", owner}, {"emailPrefix", prefix}}}}));
    const cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      kLog.debug("GraphQL errors creating profile: " + errorText(response));
      co_return std::nullopt;
    }
    // Decoded here as well as in fieldOf, so that the log line below can show the whole answer
    // when the profile in it is null.
    const Json data = json::decodeJsonText(response.data);
    if (!data.is_object())
      co_return std::nullopt;
    const Json created = fieldOf(response, "createChatUserProfile");
    if (!created.is_object()) {
      kLog.debug("createChatUserProfile returned null in response data: " + data.dump());
      co_return std::nullopt;
    }
    ChatUserProfile read = ChatUserProfile::fromJson(created);
    if (generation == generation_)
      updateCache(userId, read);
    co_return read;
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error creating minimal profile: ") + error.what());
  }
  co_return std::nullopt;
}

// Stores the current time as the user's age declaration, in a new profile or in the existing one.
// Every failure, from a signed-out user to a refused mutation, is logged and gives none.
async::Task<std::optional<ChatUserProfile>> ChatUserProfileService::setAgeDeclaration() {
  try {
    // Read before the first of several waits, so a clear() during any of them keeps the result out
    // of the cache.
    const unsigned generation = generation_;
    auto asking = getCurrentUserId();
    const std::optional<std::string> userId = co_await asking;
    if (!userId)
      throw std::runtime_error("User not logged in");
    const std::string prefix = emailPrefixOf(*userId);
    // Taken before the token, profile and save requests, so their delay does not shift the
    // declared time.
    const std::string declared = utcNowText(*deps_.clock);
    auto subOf = userSub();
    const std::string owner = co_await subOf;
    auto reading = getProfile(*userId);
    const std::optional<ChatUserProfile> existing = co_await reading;
    cloud::GraphQLResponse response;
    // Set together with the mutation in each branch, because keepSaved must read the answer under
    // the same name.
    const char* field = nullptr;
    if (!existing) {
      field = "createChatUserProfile";
      auto sending = deps_.send(
          request(mutationDocument("CreateChatUserProfile", field, "CreateChatUserProfileInput"),
                  Json{{"input",
                        {{"id", *userId},
                         {"owner", owner},
                         {"emailPrefix", prefix},
                         {"ageDeclarationDate", declared}}}}));
      response = co_await sending;
      if (response.hasErrors()) {
        kLog.debug("Error creating profile with age declaration: " + errorText(response));
        co_return std::nullopt;
      }
    } else {
      field = "updateChatUserProfile";
      auto sending = deps_.send(
          request(mutationDocument("UpdateChatUserProfile", field, "UpdateChatUserProfileInput"),
                  Json{{"input", {{"id", *userId}, {"ageDeclarationDate", declared}}}}));
      response = co_await sending;
      if (response.hasErrors()) {
        kLog.debug("Error updating age declaration: " + errorText(response));
        co_return std::nullopt;
      }
    }
    co_return keepSaved(response, field, *userId, generation);
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error setting age declaration: ") + error.what());
  }
  co_return std::nullopt;
}

// False also covers the cases where the answer is not known: nobody signed in, no profile found or
// a failed request. The profile may come from the cache.
async::Task<bool> ChatUserProfileService::hasAgeDeclaration() {
  try {
    auto asking = getCurrentUserId();
    const std::optional<std::string> userId = co_await asking;
    if (!userId)
      co_return false;
    auto reading = getProfile(*userId);
    const std::optional<ChatUserProfile> profile = co_await reading;
    co_return profile && profile->ageDeclarationDate().has_value();
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error checking age declaration: ") + error.what());
  }
  co_return false;
}

// Looks up the current profile to choose between create and update, then sends everything in one
// mutation. Failures are logged and thrown again, so the caller can tell the user why the save did
// not work.
async::Task<ChatUserProfile> ChatUserProfileService::createOrUpdateProfile(ProfileChanges changes) {
  try {
    const unsigned generation = generation_;
    auto asking = getCurrentUserId();
    const std::optional<std::string> userId = co_await asking;
    if (!userId)
      throw std::runtime_error("User not logged in");
    const std::string prefix = emailPrefixOf(*userId);
    auto subOf = userSub();
    const std::string owner = co_await subOf;
    auto reading = getProfile(*userId);
    const std::optional<ChatUserProfile> existing = co_await reading;
    // An unset username and an empty one are treated alike. "Ann" is sent as "ann"; with no name,
    // an update sends null and a create leaves the key out.
    const bool named = changes.username && !changes.username->empty();
    Json input = Json::object();
    input["id"] = *userId;
    if (!existing)
      input["owner"] = owner;
    if (named)
      input["username"] = lower(*changes.username);
    else if (existing)
      input["username"] = nullptr;
    // Unset texts go out as null instead of being left out, so `changes` has to carry the values
    // that should stay as well as the edited ones.
    input["displayName"] = textOrNull(changes.displayName);
    input["bio"] = textOrNull(changes.bio);
    input["gender"] = textOrNull(changes.gender);
    input["emailPrefix"] = prefix;
    // Unlike the texts, an unset avatar key is not sent at all, so a save without a new picture
    // does not send null for it.
    if (changes.avatarS3Key)
      input["avatarS3Key"] = *changes.avatarS3Key;
    const char* field = existing ? "updateChatUserProfile" : "createChatUserProfile";
    auto sending = deps_.send(request(
        existing ? mutationDocument("UpdateChatUserProfile", field, "UpdateChatUserProfileInput")
                 : mutationDocument("CreateChatUserProfile", field, "CreateChatUserProfileInput"),
        Json{{"input", input}}));
    const cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      throw std::runtime_error(
          (existing ? "Failed to update profile: " : "Failed to create profile: ") +
          errorText(response));
    }
    co_return keepSaved(response, field, *userId, generation);
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error saving profile: ") + error.what());
    throw;
  }
}

bool ChatUserProfileService::isReserved(std::string_view username) {
  const std::string name = lower(username);
  for (std::string_view reserved : kReserved) {
    if (name == reserved)
      return true;
  }
  return false;
}

std::optional<std::string> ChatUserProfileService::validateUsername(std::string_view username) {
  // Counted in UTF-16 units, not bytes; 3 and 20 are both allowed.
  const std::size_t length = text::utf16Length(username);
  if (length < 3)
    return "Username must be at least 3 characters";
  if (length > 20)
    return "Username must be 20 characters or less";
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // The minimum length above guarantees a first character, which front() needs. The check goes
  // byte by byte and no byte of a non-ASCII letter falls in these ranges, so "a_1" passes while
  // "1ab" and "café" are refused.
  bool valid = letter(username.front());
  for (char c : username)
    valid = valid && (letter(c) || (c >= '0' && c <= '9') || c == '_');
  if (!valid)
    return "Username must start with a letter and contain only letters, numbers, and underscores";
  // Needed after the pattern test, because a name such as "Admin" is well formed. The comparison
  // ignores case.
  if (isReserved(username))
    return "This username is reserved";
  return std::nullopt;
}

// Checks the reserved list and then existing profiles, but not length or characters, which are up
// to validateUsername. A reserved name is refused without a request.
async::Task<bool> ChatUserProfileService::isUsernameAvailable(std::string username) {
  if (isReserved(username))
    co_return false;
  auto asking = getProfileByUsername(username);
  const std::optional<ChatUserProfile> found = co_await asking;
  co_return !found.has_value();
}

std::optional<std::string> ChatUserProfileService::avatarExtension(std::string_view fileName) {
  // The folder part is cut off first, so that a dot in it is not taken for the extension:
  // "pics.v2/photo" has none, while "pics.v2/photo.PNG" gives "png".
  const auto slash = fileName.find_last_of('/');
  const std::string_view name =
      slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos)
    return std::nullopt;
  const std::string extension = lower(name.substr(dot + 1));
  for (std::string_view known : {"png", "jpg", "jpeg", "gif", "webp"}) {
    if (extension == known)
      return extension;
  }
  return std::nullopt;
}

std::string ChatUserProfileService::avatarContentType(std::string_view extension) {
  if (extension == "png")
    return "image/png";
  if (extension == "webp")
    return "image/webp";
  if (extension == "gif")
    return "image/gif";
  // Both "jpg" and "jpeg" end here, as does any other text, so the extension should come from
  // avatarExtension.
  return "image/jpeg";
}

async::Task<std::string> ChatUserProfileService::uploadAvatar(PickedImage image) {
  try {
    auto asking = getCurrentUserId();
    const std::optional<std::string> userId = co_await asking;
    if (!userId)
      throw std::runtime_error("User not logged in");
    // A picture of exactly kMaxAvatarBytes passes. The size and the extension are both checked
    // before any bytes are sent.
    if (image.bytes.size() > kMaxAvatarBytes)
      throw std::runtime_error("Image must be less than 2MB");
    const std::optional<std::string> extension = avatarExtension(image.fileName);
    if (!extension)
      throw std::runtime_error("Please choose a PNG, JPEG, GIF or WebP picture");
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(deps_.clock->now().time_since_epoch())
            .count();
    // The upload is named by its time: at 1500 ms a PNG gets the tail "/1500.png", and for the
    // identity "abc" the key is "avatars/abc/1500.png". The lambda below copies the tail, since
    // the identity id is supplied only when the upload calls it.
    const std::string tail = "/" + std::to_string(millis) + "." + *extension;
    auto uploading = deps_.upload(
        [tail](const std::string& identityId) { return "avatars/" + identityId + tail; },
        std::move(image.bytes), {{"Content-Type", avatarContentType(*extension)}});
    std::string path = co_await uploading;
    kLog.debug("Avatar uploaded successfully: " + path);
    co_return path;
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error uploading avatar: ") + error.what());
    throw;
  }
}

async::Task<std::optional<std::string>> ChatUserProfileService::getAvatarUrlAsync(
    std::optional<std::string> key) {
  if (!key || key->empty())
    co_return std::nullopt;
  if (auto kept = avatarUrls_.find(*key); kept != avatarUrls_.end()) {
    // Signed URLs expire, so kAvatarUrlFreshFor has to stay shorter than their lifetime.
    if (deps_.clock->monotonicNow() - kept->second.at < kAvatarUrlFreshFor)
      co_return kept->second.url;
  }
  try {
    const unsigned generation = generation_;
    auto signing = deps_.signUrl(*key);
    std::string url = co_await signing;
    // The age counts from the arrival of the URL, not from the request.
    if (generation == generation_)
      avatarUrls_.insert_or_assign(*key, KeptUrl{url, deps_.clock->monotonicNow()});
    co_return url;
  } catch (const std::exception& error) {
    kLog.debug(std::string("Error getting avatar URL: ") + error.what());
  }
  co_return std::nullopt;
}

// Gives scope_.spawn a task without a result; the new URL reaches later callers through
// avatarUrls_. The key is taken by value because the task can outlive the call that started it.
async::Task<void> ChatUserProfileService::refreshAvatarUrl(std::string key) {
  auto fetching = getAvatarUrlAsync(std::move(key));
  co_await fetching;
}

// Answers at once, without waiting. A fresh URL is returned as it is; otherwise a refresh starts
// in the background and the caller gets the old URL, or none if there was none. The new URL shows
// up only when the caller asks again.
std::optional<std::string> ChatUserProfileService::getAvatarUrl(
    const std::optional<std::string>& key) {
  if (!key || key->empty())
    return std::nullopt;
  std::optional<std::string> held;
  if (auto kept = avatarUrls_.find(*key); kept != avatarUrls_.end()) {
    if (deps_.clock->monotonicNow() - kept->second.at < kAvatarUrlFreshFor)
      return kept->second.url;
    // Copied out before the refresh is spawned, as the refresh may replace the entry.
    held = kept->second.url;
  }
  scope_.spawn(refreshAvatarUrl(*key));
  return held;
}

// Looks only in the cache: a stale or missing URL gives none, and no refresh is started.
std::optional<std::string> ChatUserProfileService::freshAvatarUrl(const std::string& key) const {
  const auto kept = avatarUrls_.find(key);
  if (kept == avatarUrls_.end() ||
      deps_.clock->monotonicNow() - kept->second.at >= kAvatarUrlFreshFor)
    return std::nullopt;
  return kept->second.url;
}

void ChatUserProfileService::clear() {
  // Emptying the maps is not enough, because requests still running would write their replies
  // back. The new number makes them skip the cache, though their own callers still get the
  // results.
  ++generation_;
  profiles_.clear();
  avatarUrls_.clear();
}

}  // namespace ov
