#include <gtest/gtest.h>

#include "app/models/moderation_event.h"
#include "app/models/user_moderation_events_response.h"
#include "cloud/model/model_errors.h"
#include "platform/json/type_error.h"
#include "tests/app/models/round_trip.h"

namespace ov {
namespace {

using json::Json;

Json element(Json extra = Json::object()) {
  Json json = {{"id", "e1"},
               {"messageId", "m1"},
               {"groupId", "g1"},
               {"userId", "author@example.com"},
               {"reportedBy", "r@example.com"},
               {"createdAt", "2024-04-01T12:00:00Z"}};
  json.update(extra);
  return json;
}

TEST(ModerationRecordsTest, JsonRoundTrip) {
  testing::expectRoundTrip<ModerationEvent>(R"({"id":"e1","messageId":"m1","groupId":"g1",
      "userId":"u","reportedBy":"r","eventType":"user_flag","category":"spam","severity":"medium",
      "aiResponse":null,"decryptedContent":"buy now","reviewStatus":"action_taken",
      "reviewedBy":"admin@example.com","reviewNotes":"spam","actionTaken":"mute_24h",
      "createdAt":"2024-04-01T12:00:00.000000000Z","updatedAt":null})");
}

TEST(ModerationRecordsTest, GeneratedReaderLeavesUnknownCategoryUnset) {
  EXPECT_FALSE(ModerationEvent::fromJson(element({{"category", "hate"}})).category().has_value());
}

TEST(ModerationRecordsTest, ReaderFallbacks) {
  using Type = ModerationEventEventType;
  using Category = ModerationEventCategory;
  using Severity = ModerationEventSeverity;
  using Review = ModerationEventReviewStatus;
  struct Case {
    Json extra;
    Type type;
    std::optional<Category> category;
    std::optional<Severity> severity;
    Review review;
  } cases[] = {
      {Json::object(), Type::user_flag, std::nullopt, std::nullopt, Review::pending},
      {{{"eventType", "robot"}}, Type::user_flag, std::nullopt, std::nullopt, Review::pending},
      {{{"eventType", "ai_flag"}, {"reviewStatus", "dismissed"}},
       Type::ai_flag,
       std::nullopt,
       std::nullopt,
       Review::dismissed},
      {{{"category", nullptr}, {"severity", nullptr}},
       Type::user_flag,
       std::nullopt,
       std::nullopt,
       Review::pending},
      {{{"category", "hate"}, {"severity", "extreme"}},
       Type::user_flag,
       Category::other,
       Severity::low,
       Review::pending},
      {{{"category", "violence"}, {"severity", "critical"}, {"reviewStatus", "bogus"}},
       Type::user_flag,
       Category::violence,
       Severity::critical,
       Review::pending},
  };
  for (const auto& c : cases) {
    auto response = UserModerationEventsResponse::fromJson({{"items", {element(c.extra)}}});
    ASSERT_EQ(response.items().size(), 1u);
    const ModerationEvent& event = response.items()[0];
    EXPECT_EQ(event.eventType(), c.type) << c.extra.dump();
    EXPECT_EQ(event.category(), c.category) << c.extra.dump();
    EXPECT_EQ(event.severity(), c.severity) << c.extra.dump();
    EXPECT_EQ(event.reviewStatus(), c.review) << c.extra.dump();
    EXPECT_EQ(event.id(), "e1");
  }
}

TEST(ModerationRecordsTest, ReaderDropsWhatItDoesNotRead) {
  auto response =
      UserModerationEventsResponse::fromJson({{"items",
                                               {element({{"decryptedContent", "secret"},
                                                         {"reviewedBy", "admin"},
                                                         {"reviewNotes", "be nice"},
                                                         {"actionTaken", "warn"},
                                                         {"updatedAt", "2024-04-02T00:00:00Z"}})}},
                                              {"nextToken", "next"}});
  const ModerationEvent& event = response.items().at(0);
  EXPECT_FALSE(event.decryptedContent().has_value());
  EXPECT_FALSE(event.reviewedBy().has_value());
  EXPECT_FALSE(event.updatedAt().has_value());
  EXPECT_EQ(event.reviewNotes(), "be nice");
  EXPECT_EQ(event.actionTaken(), "warn");
  EXPECT_EQ(event.createdAt().format(), "2024-04-01T12:00:00.000000000Z");
}

TEST(ModerationRecordsTest, ItemsAbsentTextOrBroken) {
  EXPECT_TRUE(UserModerationEventsResponse::fromJson(Json::object()).items().empty());
  EXPECT_TRUE(UserModerationEventsResponse::fromJson({{"items", nullptr}}).items().empty());
  // AWSJSON delivered as text (even twice) is decoded before the list rule applies.
  Json list = Json::array({element()});
  EXPECT_EQ(UserModerationEventsResponse::fromJson({{"items", list.dump()}}).items().size(), 1u);
  EXPECT_EQ(
      UserModerationEventsResponse::fromJson({{"items", Json(list.dump()).dump()}}).items().size(),
      1u);

  Json noReporter = element();
  noReporter.erase("reportedBy");
  for (const Json& bad : {Json{{"items", Json::object()}}, Json{{"items", "not json"}},
                          Json{{"items", {element(), noReporter}}}, Json{{"items", {42}}},
                          Json{{"items", Json::array()}, {"nextToken", 5}}}) {
    EXPECT_THROW(UserModerationEventsResponse::fromJson(bad), json::TypeError) << bad.dump();
  }
  EXPECT_THROW(
      UserModerationEventsResponse::fromJson({{"items", {element({{"createdAt", "not a time"}})}}}),
      DateTimeFormatError);
}

TEST(ModerationRecordsTest, RequiredGettersAndCopyRaiseTheNullFieldError) {
  ModerationEvent bare = ModerationEvent::fromJson({{"id", "e1"}});
  EXPECT_THROW((void)bare.reportedBy(), ModelCodeGenError);
  EXPECT_THROW(bare.copyWith({.reviewStatus = ModerationEventReviewStatus::reviewed}),
               ModelCodeGenError);
  ModerationEvent full = ModerationEvent::fromJson(element({{"updatedAt", "2024-04-02T00:00Z"}}));
  ModerationEvent reviewed = full.copyWith(
      {.reviewStatus = ModerationEventReviewStatus::reviewed, .reviewedBy = "admin@example.com"});
  EXPECT_EQ(reviewed.reviewStatus(), ModerationEventReviewStatus::reviewed);
  EXPECT_EQ(reviewed.messageId(), "m1");
  EXPECT_FALSE(reviewed.updatedAt().has_value());
}

}  // namespace
}  // namespace ov
