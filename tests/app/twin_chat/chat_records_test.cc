/*
 * Checks how the chat's records are read from the service's JSON and how its refusals become text.
 * Each test builds its input from literals and shares no state with the others, so they can run in
 * any order. The record tests separate what is tolerated, where a default or an empty value is
 * used, from what throws json::TypeError. The last test follows a status and body through
 * RuraRivaException::fromAnswer to the exception's English message, and on through chatErrorText
 * to the text on the screen.
 */
#include "app/twin_chat/chat_records.h"

#include <gtest/gtest.h>

#include "app/l10n/lookup_app_localizations.h"
#include "app/twin_chat/chat_error_text.h"
#include "app/twin_chat/rura_riva_exception.h"
#include "platform/json/type_error.h"

namespace ov {
namespace {

using json::Json;
using namespace std::chrono;

TEST(ChatRecordsTest, WindowLeft) {
  struct Case {
    Json value;
    std::optional<std::int64_t> left;
  } cases[] = {
      {Json::parse(R"({"used": 5, "limit": 3})"), 0},
      {Json::parse(R"({"used": 1, "limit": 3})"), 2},
      {Json::parse(R"({"used": 2.9, "limit": 3.7})"), 1},
      {Json::parse(R"({"used": 2})"), std::nullopt},
      {Json("not an object"), std::nullopt},
      // Extreme numbers from the server: no overflow, the same bounds.
      {Json::parse(R"({"used": -1, "limit": 9223372036854775807})"), INT64_MAX},
      {Json::parse(R"({"used": -9223372036854775808, "limit": 5})"), 5},
      {Json::parse(R"({"used": 9223372036854775807, "limit": -9223372036854775808})"), 0},
      {Json::parse(R"({"used": 1, "limit": -9223372036854775808})"), 0},
      {Json::parse(R"({"used": -9223372036854775808, "limit": 9223372036854775807})"), INT64_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChatWindow::fromJson(c.value).left(), c.left) << c.value.dump();
  // An unreadable reset time is dropped and does not make the whole window fail.
  EXPECT_EQ(ChatWindow::fromJson(Json::parse(R"({"resetsAt": "soon"})")).resetsAt, std::nullopt);
}

TEST(ChatRecordsTest, StatusAndConsentFollowTheReadingRules) {
  // The input mixes wrong types with missing fields. "yes" and 1 do not count as true, the point
  // that is a bare 1 is skipped, and the point without a body gets an empty one.
  ChatStatus status = ChatStatus::fromJson(Json::parse(R"({
    "consent": {"version": "v2", "accepted": "yes", "points": [1, {"heading": "Data"}],
                "policyUrl": "https://p"},
    "practitioner": 1,
    "usage": {"deep": {"used": 1, "limit": 3}}})"));
  ASSERT_TRUE(status.consent);
  EXPECT_FALSE(status.consent->accepted);  // only the literal true
  EXPECT_EQ(status.consent->lang, "en");
  EXPECT_EQ(status.consent->points, (std::vector<ConsentPoint>{{"Data", ""}}));
  EXPECT_FALSE(status.practitioner);
  ASSERT_TRUE(status.deep);
  EXPECT_EQ(status.deep->left(), 2);

  // A version that is not a string means no consent record at all, and a "deep" that is not an
  // object means no window. Neither throws, unlike the title of the wrong type below.
  EXPECT_FALSE(ChatConsent::fromJson(Json::parse(R"({"version": 2})")));
  EXPECT_FALSE(ChatStatus::fromJson(Json::parse(R"({"usage": {"deep": 4}})")).deep);
  EXPECT_THROW(ChatStatus::fromJson(Json::parse(R"({"consent": {"version": "v", "title": 3}})")),
               json::TypeError);
}

TEST(ChatRecordsTest, TurnsAndEvents) {
  // A missing "safety" reads as "ok". A citation that is not an object throws, whereas a consent
  // point of the wrong kind is just skipped.
  ChatTurn turn = ChatTurn::fromJson(Json::parse(R"({"user": "q", "cutOff": true,
      "citations": [{"id": "c1", "panel": "depression", "gene": "CYP2D6"}]})"));
  EXPECT_EQ(turn.safety, "ok");
  EXPECT_TRUE(turn.cutOff);
  ASSERT_EQ(turn.citations.size(), 1u);
  EXPECT_EQ(turn.citations[0].gene, "CYP2D6");
  EXPECT_THROW(ChatTurn::fromJson(Json::parse(R"({"citations": ["c1"]})")), json::TypeError);

  ChatEvent done = ChatEvent::fromJson(Json::parse(
      R"({"type": "done", "turnId": "t1", "cutOff": true, "canContinue": true,
          "suggestions": [{"panel": "fitness", "title": "Fitness"}]})"));
  EXPECT_EQ(done.type, "done");
  EXPECT_EQ(done.turnId(), "t1");
  EXPECT_TRUE(done.cutOff() && done.canContinue());
  // at() throws on an empty list, so a missing suggestion fails the test and does not read past
  // the end.
  EXPECT_EQ(done.suggestions().at(0).title, "Fitness");
  EXPECT_TRUE(done.citations().empty());
  // An object without a type still gives an event, with an empty type. A value that is no object
  // at all throws.
  EXPECT_EQ(ChatEvent::fromJson(Json::object()).type, "");
  EXPECT_THROW(ChatEvent::fromJson(Json::array({1})), json::TypeError);
}

TEST(ChatRecordsTest, SessionTimeFallsBackToNow) {
  // The current time is passed in, so the fallback can be compared exactly. Only the date has one:
  // a session without its id throws.
  text::Instant now = sys_days(2026y / 3 / 5) + 9h;
  ChatSession session = ChatSession::fromJson(
      Json::parse(R"({"sessionId": "s1", "updatedAt": "not a date", "pinned": true})"), now);
  EXPECT_EQ(session.updatedAt, now);
  EXPECT_TRUE(session.pinned);
  EXPECT_THROW(ChatSession::fromJson(Json::parse(R"({"title": "x"})"), now), json::TypeError);
}

// The service's refusals: the English message, the carried consent and the screen's text.
TEST(ChatRecordsTest, RefusalsMapToMessagesAndTexts) {
  auto texts = lookupAppLocalizations("en");
  struct Case {
    int status;
    const char* body;
    // The text of what(). A 401 ignores the service's own words, while a 500 or a 409 keeps them
    // when there are any.
    const char* message;
    const char* consentVersion;  // null: none
    const char* window;          // null: none
    // The screen's wording can differ from the message: the service's "Model overloaded" is
    // replaced by a general text, and the reset for a month reads "March 5" and not 2026-03-05.
    const char* shown;
  } cases[] = {
      {403, "<html>Forbidden</html>", "Report chat isn't available for this account yet.", nullptr,
       nullptr, "Report chat isn't available for this account yet."},
      {403, R"({"code": "consent_required", "consent": {"version": "v2"}})",
       "Please read and accept the AI chat terms first.", "v2", nullptr,
       "Please read and accept the AI chat terms first."},
      {409, R"({"error": "Terms changed", "consent": {"version": "v3"}})", "Terms changed", "v3",
       nullptr, "Something went wrong. Please try again."},
      {401, R"({"error": "expired"})", "Please sign in again.", nullptr, nullptr,
       "Please sign in again."},
      {500, R"({"error": "Model overloaded"})", "Model overloaded", nullptr, nullptr,
       "Something went wrong. Please try again."},
      {500, "", "Request failed", nullptr, nullptr, "Something went wrong. Please try again."},
      {429, R"({"window": "day"})", "You've used today's messages.", nullptr, "day",
       "You've used today's messages."},
      {429, R"({"window": "day", "resetsAt": "2026-03-05T14:07:00Z"})",
       "You've used today's messages. It resets at 14:07.", nullptr, "day",
       "You've used today's messages. They reset at 14:07."},
      {429, R"({"window": "month", "resetsAt": "2026-03-05T14:07:00Z"})",
       "You've used this month's messages. They reset on 2026-03-05.", nullptr, "month",
       "You've used this month's messages. They reset on March 5."},
      {429, R"({"window": "burst"})",
       "That's a lot of questions at once. Please wait a minute and ask again.", nullptr, "burst",
       "That's a lot of questions at once. Please wait a minute and ask again."},
      {429, "busy", "You've reached your message limit for now. Please try again later.", nullptr,
       nullptr, "You've reached your message limit for now. Please try again later."},
  };
  for (const Case& c : cases) {
    // The time zone is fixed, so 14:07Z reads as 14:07 on any machine.
    RuraRivaException error = RuraRivaException::fromAnswer(c.status, c.body, "UTC");
    EXPECT_EQ(std::string(error.what()), c.message) << c.body;
    EXPECT_EQ(error.status(), c.status);
    if (c.consentVersion)
      EXPECT_EQ(error.consent()->version, c.consentVersion);
    else
      EXPECT_FALSE(error.consent()) << c.body;
    // The null pointer is turned into an empty optional first, because a std::string must not be
    // built from null.
    EXPECT_EQ(error.window(), c.window ? std::optional<std::string>(c.window) : std::nullopt);
    EXPECT_EQ(chatErrorText(*texts, std::make_exception_ptr(error), "UTC"), c.shown) << c.body;
  }
  // An exception of another type counts as a failed connection, and its own text, "reset", does
  // not reach the user.
  EXPECT_EQ(chatErrorText(*texts, std::make_exception_ptr(std::runtime_error("reset"))),
            "Couldn't reach the chat. Please try again.");
}

}  // namespace
}  // namespace ov
