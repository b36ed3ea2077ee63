#include <gtest/gtest.h>

#include "app/models/chat_user_profile.h"
#include "app/models/notification_preference.h"
#include "cloud/model/aws_date_time.h"
#include "platform/json/type_error.h"

namespace ov {
namespace {

using json::Json;

Json ownProfile(Json extra = Json::object()) {
  Json json = {{"id", "a@example.com"},
               {"owner", "sub-1"},
               {"username", "anna"},
               {"displayName", "Anna"},
               {"avatarS3Key", nullptr},
               {"bio", "Hi"},
               {"gender", nullptr},
               {"emailPrefix", "a"},
               {"ageDeclarationDate", "2024-02-03T04:05:06.789Z"},
               {"createdAt", "2024-01-01T00:00:00.000Z"},
               {"updatedAt", "2024-01-02T00:00:00.000Z"}};
  json.update(extra);
  return json;
}

TEST(ChatUserProfileTest, OwnProfileRoundTripsItsUtcTexts) {
  Json in = ownProfile();
  EXPECT_EQ(ChatUserProfile::fromJson(in).toJson().dump(), in.dump());
  EXPECT_TRUE(ChatUserProfile::fromJson(ownProfile({{"ageDeclarationDate", nullptr}}))
                  .toJson()["ageDeclarationDate"]
                  .is_null());
}

TEST(ChatUserProfileTest, OwnProfileNeedsItsRequiredTexts) {
  for (const char* key : {"id", "owner", "createdAt", "updatedAt"}) {
    Json missing = ownProfile();
    missing.erase(key);
    EXPECT_THROW(ChatUserProfile::fromJson(missing), json::TypeError) << key;
  }
  EXPECT_THROW(ChatUserProfile::fromJson(ownProfile({{"bio", 5}})), json::TypeError);
  EXPECT_THROW(ChatUserProfile::fromJson(ownProfile({{"createdAt", "soon"}})), DateTimeFormatError);
}

TEST(ChatUserProfileTest, PublicProfileHasNoOwnerNoDeclarationAndLocalStamps) {
  auto before = std::chrono::system_clock::now();
  ChatUserProfile profile = ChatUserProfile::fromPublicJson(ownProfile());
  auto after = std::chrono::system_clock::now();
  EXPECT_EQ(profile.owner(), "");
  EXPECT_FALSE(profile.ageDeclarationDate().has_value());
  EXPECT_EQ(profile.displayName(), "Anna");
  EXPECT_FALSE(profile.createdAt().isUtc);
  EXPECT_GE(profile.createdAt().instant, std::chrono::floor<std::chrono::microseconds>(before));
  EXPECT_LE(profile.updatedAt().instant, after);
  std::string written = profile.toJson()["createdAt"];
  EXPECT_NE(written.back(), 'Z') << written;

  EXPECT_NO_THROW(ChatUserProfile::fromPublicJson({{"id", "x"}}));
  EXPECT_THROW(ChatUserProfile::fromPublicJson({{"username", "x"}}), json::TypeError);
  EXPECT_THROW(ChatUserProfile::fromPublicJson({{"id", "x"}, {"gender", false}}), json::TypeError);
}

TEST(NotificationPreferenceTest, DefaultsWhenAbsentOrNull) {
  struct Case {
    Json json;
    bool newMessages, mentions, muteAll;
  } cases[] = {
      {{{"userId", "u"}}, true, true, false},
      {{{"userId", "u"}, {"newMessages", nullptr}, {"muteAll", nullptr}}, true, true, false},
      {{{"userId", "u"}, {"newMessages", false}, {"mentions", false}, {"muteAll", true}},
       false,
       false,
       true},
  };
  for (const auto& c : cases) {
    auto preference = NotificationPreference::fromJson(c.json);
    EXPECT_EQ(preference.newMessages(), c.newMessages) << c.json.dump();
    EXPECT_EQ(preference.mentions(), c.mentions) << c.json.dump();
    EXPECT_EQ(preference.muteAll(), c.muteAll) << c.json.dump();
    EXPECT_FALSE(preference.presenceOnline());
    EXPECT_FALSE(preference.quietHoursStart().has_value());
  }
  EXPECT_TRUE(NotificationPreference::fromJson({{"userId", "u"}}).mutedGroups().empty());
  EXPECT_EQ(NotificationPreference("u").toJson(),
            NotificationPreference::fromJson({{"userId", "u"}}).toJson());
}

TEST(NotificationPreferenceTest, WritesTheTenFieldsWithoutTimezone) {
  Json in = {{"userId", "u"},
             {"newMessages", true},
             {"mentions", false},
             {"presenceOnline", true},
             {"presenceOffline", false},
             {"muteAll", false},
             {"quietHoursEnabled", true},
             {"quietHoursStart", "22:00"},
             {"quietHoursEnd", "07:00"},
             {"quietHoursTimezone", "Europe/Helsinki"},
             {"mutedGroups", {"g1", "g2"}}};
  Json out = NotificationPreference::fromJson(in).toJson();
  Json expected = in;
  expected.erase("quietHoursTimezone");
  EXPECT_EQ(out.dump(), expected.dump());
}

TEST(NotificationPreferenceTest, WrongTypesFail) {
  for (const Json& bad : {Json{{"newMessages", true}}, Json{{"userId", 1}},
                          Json{{"userId", "u"}, {"mutedGroups", {"g1", 2}}},
                          Json{{"userId", "u"}, {"muteAll", "yes"}}}) {
    EXPECT_THROW(NotificationPreference::fromJson(bad), json::TypeError) << bad.dump();
  }
}

TEST(NotificationPreferenceTest, CopyReplacesOnlyWhatIsGiven) {
  auto preference = NotificationPreference::fromJson(
      {{"userId", "u"}, {"quietHoursStart", "22:00"}, {"mutedGroups", {"g1"}}});
  auto copy = preference.copyWith({.muteAll = true, .mutedGroups = std::vector<std::string>{}});
  EXPECT_EQ(copy.userId(), "u");
  EXPECT_TRUE(copy.muteAll());
  EXPECT_TRUE(copy.mutedGroups().empty());
  EXPECT_EQ(copy.quietHoursStart(), "22:00");  // none keeps the old time
  EXPECT_EQ(preference.copyWith({.quietHoursStart = "23:00"}).quietHoursStart(), "23:00");
}

}  // namespace
}  // namespace ov
