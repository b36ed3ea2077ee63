/*
 * Checks profile lookups, profile saves, user-name rules and avatar handling of the chat profile
 * service against a fake backend. A test sets the backend's `answer`, runs a service coroutine to
 * its end and then looks at the result or at what the backend recorded in `sent`, `uploads` and
 * `signCount`. The service caches what it reads, so the order of calls matters: an earlier call
 * can decide whether a later one sends anything, and whether a save creates or updates. Time moves
 * only when a test advances the backend's clock, which makes cache ages exact.
 */
#include "app/profile/chat_user_profile_service.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "tests/app/profile/profile_fake_backend.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;
using testing::ProfileFakeBackend;
using namespace std::chrono_literals;

// A profile as other users see it: it has no owner, age declaration or timestamps, so code reading
// it must cope with those keys being absent.
Json publicProfile(const std::string& id, const std::string& username) {
  return Json{{"id", id},
              {"username", username},
              {"displayName", nullptr},
              {"avatarS3Key", "avatars/x/1.png"},
              {"bio", nullptr},
              {"gender", "female"},
              {"emailPrefix", "them"}};
}

// The full record of the signed-in user. Only the id varies; the other values stay the same even
// where a test passes another address, so they say nothing about what was sent.
Json ownProfile(const std::string& id) {
  return Json{{"id", id},
              {"owner", "sub-1"},
              {"username", "mine"},
              {"displayName", "Me"},
              {"avatarS3Key", nullptr},
              {"bio", nullptr},
              {"gender", nullptr},
              {"emailPrefix", "me"},
              {"ageDeclarationDate", "2026-01-02T03:04:05.000Z"},
              {"createdAt", "2025-11-01T10:00:00.000Z"},
              {"updatedAt", "2025-11-01T10:00:00.000Z"}};
}

// backend_ must stay ahead of service_, whose initializer already calls it.
class ChatUserProfileServiceTest : public ::testing::Test {
 protected:
  ProfileFakeBackend backend_;
  ChatUserProfileService service_{backend_.dependencies()};
};

TEST_F(ChatUserProfileServiceTest, AnotherUsersProfileIsFetchedOnceWithinFiveMinutes) {
  backend_.answer = [](const cloud::GraphQLRequest& request) {
    // Someone else's profile is asked for through the public query by user id, not through the
    // query for one's own record.
    EXPECT_EQ(request.variables, (Json{{"mode", "byUserId"}, {"userId", "them@example.com"}}));
    return ProfileFakeBackend::data(
        {{"getPublicProfiles",
          {{"profiles", Json::array({publicProfile("them@example.com", "them")})},
           {"matchCount", 1}}}});
  };
  auto first = runUntilComplete(service_.getProfile("them@example.com"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->username(), "them");
  // The public answer has no owner, which reads as an empty string.
  EXPECT_EQ(first->owner(), "");
  // At 4:59 the cached profile still serves and the count stays at 1; two seconds later its age is
  // 5:01 and a second request goes out.
  backend_.clock.advance(4min + 59s);
  EXPECT_TRUE(runUntilComplete(service_.getProfile("them@example.com")));
  EXPECT_EQ(backend_.count("getPublicProfiles"), 1);
  backend_.clock.advance(2s);
  EXPECT_TRUE(runUntilComplete(service_.getProfile("them@example.com")));
  EXPECT_EQ(backend_.count("getPublicProfiles"), 2);
}

TEST_F(ChatUserProfileServiceTest, ProfileListsArrivingAsJsonTextAreDecoded) {
  const std::string text = Json::array({publicProfile("them@example.com", "them")}).dump();
  // The first value is a string holding the array's text; the second is that string encoded once
  // more, so it has to be decoded twice before the array appears.
  for (const Json& profiles : {Json(text), Json(Json(text).dump())}) {
    // Capturing the loop variable by reference is fine because each lookup finishes within its own
    // round.
    backend_.answer = [&](const cloud::GraphQLRequest&) {
      return ProfileFakeBackend::data(
          {{"getPublicProfiles", {{"profiles", profiles}, {"matchCount", 1}}}});
    };
    auto found = runUntilComplete(service_.getProfileByUsername("THEM"));
    ASSERT_TRUE(found) << profiles.dump();
    EXPECT_EQ(found->id(), "them@example.com");
  }
  // "THEM" was asked for, and the request carries it in lower case.
  EXPECT_EQ(backend_.sent.back().variables["username"], "them");
}

TEST_F(ChatUserProfileServiceTest, NoProfileForEmptyOrMissingLists) {
  // These are an empty list, a null list, a number where the list belongs, and no answer object at
  // all. Each must read as no profile and a count of 0, without an exception.
  for (const Json& answer : {Json{{"profiles", Json::array()}, {"matchCount", 0}},
                             Json{{"profiles", nullptr}, {"matchCount", nullptr}},
                             Json{{"profiles", 7}}, Json(nullptr)}) {
    backend_.answer = [&](const cloud::GraphQLRequest&) {
      return ProfileFakeBackend::data({{"getPublicProfiles", answer}});
    };
    EXPECT_FALSE(runUntilComplete(service_.getProfileByEmailPrefix("Them"))) << answer.dump();
    EXPECT_EQ(runUntilComplete(service_.getEmailPrefixMatchCount("them")), 0) << answer.dump();
  }
  // A failed request also ends as no profile; the caller sees no exception.
  backend_.answer = [](const cloud::GraphQLRequest&) {
    return ProfileFakeBackend::failure("boom");
  };
  EXPECT_FALSE(runUntilComplete(service_.getProfile("them@example.com")));
  EXPECT_TRUE(runUntilComplete(service_.isUsernameAvailable("free_name")));
}

TEST_F(ChatUserProfileServiceTest, OwnProfileIsReadWholeAndItsAgeDeclarationCounts) {
  backend_.answer = [](const cloud::GraphQLRequest& request) {
    EXPECT_NE(request.document.find("getChatUserProfile(id: $id)"), std::string::npos);
    return ProfileFakeBackend::data({{"getChatUserProfile", ownProfile("me@example.com")}});
  };
  EXPECT_TRUE(runUntilComplete(service_.hasAgeDeclaration()));
  auto own = runUntilComplete(service_.getProfile("me@example.com"));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->owner(), "sub-1");
  // The age check has already fetched the own record, so the profile read after it comes from the
  // cache and the count stays at 1.
  EXPECT_EQ(backend_.count("getChatUserProfile"), 1);
}

TEST_F(ChatUserProfileServiceTest, UserIdWithoutAtCreatesNoMinimalProfile) {
  // The email prefix is the part before the "@", so an id without one is turned down before any
  // request is made.
  EXPECT_FALSE(runUntilComplete(service_.createMinimalProfile("no-at-sign")));
  EXPECT_TRUE(backend_.sent.empty());
  // From here on the signed-in address itself lacks the "@". Setting the age declaration then
  // reports false, whereas saving a profile throws.
  backend_.email = "no-at-sign";
  EXPECT_FALSE(runUntilComplete(service_.setAgeDeclaration()));
  EXPECT_THROW(runUntilComplete(service_.createOrUpdateProfile({})), std::exception);
  EXPECT_TRUE(backend_.sent.empty());
}

TEST_F(ChatUserProfileServiceTest, MinimalProfileSendsIdOwnerAndLowerCasePrefix) {
  backend_.answer = [](const cloud::GraphQLRequest& request) {
    EXPECT_EQ(
        request.variables["input"],
        (Json{{"id", "Ann.Lee@Example.com"}, {"owner", "sub-1"}, {"emailPrefix", "ann.lee"}}));
    return ProfileFakeBackend::data({{"createChatUserProfile", ownProfile("Ann.Lee@Example.com")}});
  };
  EXPECT_TRUE(runUntilComplete(service_.createMinimalProfile("Ann.Lee@Example.com")));
}

TEST_F(ChatUserProfileServiceTest, SavingSendsTheFieldsAsTheRecordWantsThem) {
  // No profile yet: a creation with the owner, without a user name when none was given.
  backend_.answer = [](const cloud::GraphQLRequest& request) {
    // Saving first looks for an existing record; the null given here is what sends it down the
    // path of creation.
    if (request.document.find("getChatUserProfile(") != std::string::npos)
      return ProfileFakeBackend::data({{"getChatUserProfile", nullptr}});
    return ProfileFakeBackend::data({{"createChatUserProfile", ownProfile("me@example.com")}});
  };
  runUntilComplete(service_.createOrUpdateProfile({.bio = "Hi", .username = ""}));
  // The whole input is compared, so a key too many fails as well. Unset texts go out as null,
  // while the empty user name and the unset avatar have no key at all.
  EXPECT_EQ(backend_.sent.back().variables["input"], (Json{{"id", "me@example.com"},
                                                           {"owner", "sub-1"},
                                                           {"displayName", nullptr},
                                                           {"bio", "Hi"},
                                                           {"gender", nullptr},
                                                           {"emailPrefix", "me"}}));
  // A profile (now cached): an update with the user name null and the avatar removed.
  backend_.answer = [](const cloud::GraphQLRequest&) {
    // Only the update is answered here: the profile returned by the creation is cached, so no new
    // lookup is needed to choose between the two.
    return ProfileFakeBackend::data({{"updateChatUserProfile", ownProfile("me@example.com")}});
  };
  runUntilComplete(service_.createOrUpdateProfile({.avatarS3Key = "", .displayName = "Me"}));
  const Json input = backend_.sent.back().variables["input"];
  EXPECT_EQ(input["username"], nullptr);
  // An empty avatar key is sent as it is and means removal, while a key that was not set is left
  // out, as the last save in this test shows, so the stored picture stays.
  EXPECT_EQ(input["avatarS3Key"], "");
  EXPECT_FALSE(input.contains("owner"));
  runUntilComplete(service_.createOrUpdateProfile({.username = "New_Name"}));
  // User names are stored in lower case, whatever the user typed.
  EXPECT_EQ(backend_.sent.back().variables["input"]["username"], "new_name");
  EXPECT_FALSE(backend_.sent.back().variables["input"].contains("avatarS3Key"));

  backend_.answer = [](const cloud::GraphQLRequest&) {
    return ProfileFakeBackend::failure("Username is already taken");
  };
  try {
    runUntilComplete(service_.createOrUpdateProfile({.username = "taken"}));
    FAIL() << "no error";
  } catch (const std::exception& error) {
    // The backend's message is wrapped, so only the start of the text is fixed here.
    EXPECT_EQ(std::string(error.what()).rfind("Failed to update profile: ", 0), 0u) << error.what();
  }
}

TEST(ChatUserProfileValidationTest, UserNames) {
  const std::optional<std::string> valid;
  const std::string pattern =
      "Username must start with a letter and contain only letters, numbers, and underscores";
  // An empty message stands for a valid name. The length limits are tested on both sides: 3
  // characters pass and 2 fail, 20 pass and 21 fail. Reserved names are compared whole and without
  // regard to case, so "AdMiN" is refused but "admin_1" is not.
  struct Case {
    const char* name;
    std::optional<std::string> message;
  } cases[] = {
      {"abc", valid},
      {"a2345678901234567890", valid},
      {"admin_1", valid},
      {"ab", "Username must be at least 3 characters"},
      {"a23456789012345678901", "Username must be 20 characters or less"},
      {"_abc", pattern},
      {"1abc", pattern},
      {"ab-c", pattern},
      {"AdMiN", "This username is reserved"},
      {"orvanta", "This username is reserved"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChatUserProfileService::validateUsername(c.name), c.message) << c.name;
}

TEST_F(ChatUserProfileServiceTest, ReservedNamesAreNeverAvailableAndSendNothing) {
  // The reserved list is consulted before the backend, again ignoring case, so no request may go
  // out.
  EXPECT_FALSE(runUntilComplete(service_.isUsernameAvailable("Staff")));
  EXPECT_TRUE(backend_.sent.empty());
}

TEST_F(ChatUserProfileServiceTest, AvatarUploadKeysTypesAndSizeLimit) {
  // The extension is what follows the last dot of the file name, in lower case; the dot in the
  // folder "me.v2" must not count. "jpg" and "jpeg" share one content type, yet each key keeps its
  // own extension.
  struct Case {
    const char* fileName;
    const char* extension;
    const char* type;
  } cases[] = {
      {"Photo.PNG", "png", "image/png"}, {"/home/me.v2/cat.jpeg", "jpeg", "image/jpeg"},
      {"a.JPG", "jpg", "image/jpeg"},    {"anim.gif", "gif", "image/gif"},
      {"x.webp", "webp", "image/webp"},
  };
  // The stamp is the same in every key because this test does not advance the clock.
  const std::string millis = "1700000000000";
  for (const Case& c : cases) {
    const std::string path = runUntilComplete(service_.uploadAvatar({c.fileName, "bytes"}));
    EXPECT_EQ(path, "avatars/eu-west-1:identity/" + millis + "." + c.extension) << c.fileName;
    EXPECT_EQ(backend_.uploads.back().metadata,
              (std::map<std::string, std::string>{{"Content-Type", c.type}}));
  }
  // 2,097,152 bytes is 2 × 1024 × 1024 and is still accepted; one byte more is refused below.
  EXPECT_EQ(runUntilComplete(service_.uploadAvatar({"big.png", std::string(2'097'152, 'x')})),
            "avatars/eu-west-1:identity/" + millis + ".png");
  // Refused are a file one byte too large, an unknown extension, and a name whose only dot belongs
  // to its folder and which therefore has no extension.
  for (const PickedImage& refused :
       {PickedImage{"big.png", std::string(2'097'153, 'x')}, PickedImage{"notes.txt", "x"},
        PickedImage{"/tmp/dir.png/noextension", "x"}}) {
    EXPECT_THROW(runUntilComplete(service_.uploadAvatar(refused)), std::runtime_error)
        << refused.fileName;
  }
  // The loop above already requires this size to throw, so only the wording shown to the user is
  // left to check.
  try {
    runUntilComplete(service_.uploadAvatar({"big.png", std::string(2'097'153, 'x')}));
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Image must be less than 2MB");
  }
  // Five from the table and the one at the size limit; a refused image must not reach the upload.
  EXPECT_EQ(backend_.uploads.size(), 6u);
}

TEST_F(ChatUserProfileServiceTest, AvatarAddresses) {
  // A missing or empty key gives no address and must not ask for one to be signed.
  EXPECT_EQ(runUntilComplete(service_.getAvatarUrlAsync(std::string())), std::nullopt);
  EXPECT_EQ(service_.getAvatarUrl(std::nullopt), std::nullopt);
  EXPECT_EQ(service_.getAvatarUrl(std::string()), std::nullopt);
  EXPECT_TRUE(backend_.signedKeys.empty());

  // Nothing kept: none at once, the fetch starts.
  EXPECT_EQ(service_.getAvatarUrl(std::string("k")), std::nullopt);
  // getAvatarUrl returns at once and cannot wait, so the loop has to run for the fetch it started
  // to finish.
  async::runLoopUntil([&] { return backend_.signCount == 1; });
  const std::string first = "https://bucket.example/k?n=1";
  EXPECT_EQ(service_.getAvatarUrl(std::string("k")), first);
  backend_.clock.advance(54min);
  // The waiting and the immediate call share one store: after 54 minutes the kept address still
  // serves and nothing new is signed.
  EXPECT_EQ(runUntilComplete(service_.getAvatarUrlAsync(std::string("k"))), first);
  EXPECT_EQ(backend_.signCount, 1);
  // Stored 56 minutes ago: that address now, and a new fetch.
  backend_.clock.advance(2min);
  EXPECT_EQ(service_.getAvatarUrl(std::string("k")), first);
  async::runLoopUntil([&] { return backend_.signCount == 2; });
  // The counter in the address shows that the second fetch replaced the kept one.
  EXPECT_EQ(service_.getAvatarUrl(std::string("k")), "https://bucket.example/k?n=2");
}

TEST_F(ChatUserProfileServiceTest, SignOutEmptiesTheCaches) {
  backend_.answer = [](const cloud::GraphQLRequest&) {
    return ProfileFakeBackend::data(
        {{"getPublicProfiles", {{"profiles", Json::array({publicProfile("t@x.com", "t")})}}}});
  };
  runUntilComplete(service_.getProfile("t@x.com"));
  runUntilComplete(service_.getAvatarUrlAsync(std::string("k")));
  // No time passes between the two rounds, so without this call both repeats would be served from
  // the caches and the counts would stay at 1.
  service_.clear();
  runUntilComplete(service_.getProfile("t@x.com"));
  runUntilComplete(service_.getAvatarUrlAsync(std::string("k")));
  EXPECT_EQ(backend_.count("getPublicProfiles"), 2);
  EXPECT_EQ(backend_.signCount, 2);
}

}  // namespace
}  // namespace ov
