/*
 * Checks reading, saving and muting of notification preferences, and the text forms of a time of
 * day. Requests go through the fake backend to the fixture's `answer`, which keeps a single record
 * in `stored_`; a test can fill it beforehand and inspect it afterwards. The service sends nothing
 * until a user has been registered, so tests that expect traffic begin with that step. The time
 * conversions need neither service nor backend and are checked from a table.
 */
#include "app/profile/notification_service.h"

#include <gtest/gtest.h>

#include "app/profile/notification_times.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/profile/profile_fake_backend.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;
using testing::ProfileFakeBackend;

class NotificationServiceTest : public ::testing::Test {
 protected:
  // The stored record (none: the user has none yet); updates fail without one, as the API does.
  std::optional<Json> stored_;
  // backend_ is declared before service_ so that it outlives the service, whose sender calls into
  // it through this.
  ProfileFakeBackend backend_;
  NotificationService service_{
      [this](cloud::GraphQLRequest request) { return backend_.reply(std::move(request)); }};

  void SetUp() override {
    // Requests are told apart by the operation name in their text; what is neither a read nor an
    // update is taken as a creation. A read without a record answers null. Both writes replace the
    // record with the whole input instead of merging it, so a field the service leaves out is
    // lost.
    backend_.answer = [this](const cloud::GraphQLRequest& request) {
      if (request.document.find("getNotificationPreference(") != std::string::npos)
        return ProfileFakeBackend::data({{"getNotificationPreference", stored_.value_or(nullptr)}});
      if (request.document.find("updateNotificationPreference(") != std::string::npos) {
        if (!stored_)
          return ProfileFakeBackend::failure("The conditional request failed");
        stored_ = request.variables["input"];
        return ProfileFakeBackend::data({{"updateNotificationPreference", *stored_}});
      }
      stored_ = request.variables["input"];
      return ProfileFakeBackend::data(
          {{"createNotificationPreference", {{"userId", (*stored_)["userId"]}}}});
    };
  }
};

TEST_F(NotificationServiceTest, BeforeRegistrationNothingIsSent) {
  EXPECT_FALSE(runUntilComplete(service_.getPreferences()));
  EXPECT_FALSE(runUntilComplete(service_.muteGroup("g1")));
  EXPECT_TRUE(backend_.sent.empty());
  // Registration reports false here and yet sets the current user, which is what the later calls
  // depend on. Unregistering takes the user away again, and reads go back to sending nothing.
  EXPECT_FALSE(runUntilComplete(service_.registerForPushNotifications("me@example.com")));
  EXPECT_EQ(service_.currentUserId(), "me@example.com");
  service_.unregisterDevice();
  EXPECT_FALSE(runUntilComplete(service_.getPreferences()));
  EXPECT_TRUE(backend_.sent.empty());
}

TEST_F(NotificationServiceTest, WithoutARecordUpdateFailsAndCreateSucceeds) {
  runUntilComplete(service_.registerForPushNotifications("me@example.com"));
  EXPECT_FALSE(runUntilComplete(service_.getPreferences()));
  EXPECT_FALSE(runUntilComplete(service_.isGroupMuted("g1")));
  EXPECT_FALSE(runUntilComplete(service_.muteGroup("g1")));
  EXPECT_TRUE(runUntilComplete(service_.updatePreferences(
      NotificationPreference("me@example.com").copyWith({.muteAll = true}))));
  // All the calls above add up to one update, which fails for want of a record, and one creation,
  // which then fills stored_.
  EXPECT_EQ(backend_.count("updateNotificationPreference"), 1);
  EXPECT_EQ(backend_.count("createNotificationPreference"), 1);
  auto read = runUntilComplete(service_.getPreferences());
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->muteAll());
  // Only muteAll was changed; the other switch keeps its default of true through saving and
  // reading.
  EXPECT_TRUE(read->newMessages());
}

TEST_F(NotificationServiceTest, MutingWritesOnlyWhatChanges) {
  runUntilComplete(service_.registerForPushNotifications("me@example.com"));
  stored_ = Json{{"userId", "me@example.com"}, {"mutedGroups", Json::array({"g1"})}};
  const auto writes = [this] { return backend_.count("updateNotificationPreference"); };
  // g1 is already muted and g2 is not, so both calls succeed without a write.
  EXPECT_TRUE(runUntilComplete(service_.muteGroup("g1")));
  EXPECT_TRUE(runUntilComplete(service_.unmuteGroup("g2")));
  EXPECT_EQ(writes(), 0);
  EXPECT_TRUE(runUntilComplete(service_.muteGroup("g2")));
  EXPECT_EQ((*stored_)["mutedGroups"], Json::array({"g1", "g2"}));
  EXPECT_TRUE(runUntilComplete(service_.isGroupMuted("g2")));
  EXPECT_TRUE(runUntilComplete(service_.unmuteGroup("g1")));
  EXPECT_EQ((*stored_)["mutedGroups"], Json::array({"g2"}));
  // Only the two calls that changed the list were written, one for adding g2 and one for removing
  // g1.
  EXPECT_EQ(writes(), 2);
  // The defaults of a record read without its switches.
  EXPECT_TRUE((*stored_)["newMessages"].get<bool>());
  EXPECT_TRUE((*stored_)["mentions"].get<bool>());
}

TEST_F(NotificationServiceTest, ReadErrorsGiveNone) {
  runUntilComplete(service_.registerForPushNotifications("me@example.com"));
  backend_.answer = [](const cloud::GraphQLRequest&) {
    return ProfileFakeBackend::failure("Not Authorized");
  };
  EXPECT_FALSE(runUntilComplete(service_.getPreferences()));
  // Saving fails here even with creation to fall back on, because every request is answered with
  // an error; the result is false and not an exception.
  EXPECT_FALSE(
      runUntilComplete(service_.updatePreferences(NotificationPreference("me@example.com"))));
}

TEST(NotificationTimesTest, StoredAndShownForms) {
  // Each stored text is parsed, written back and shown. Hours lose 12 after noon, so 22 becomes 10
  // PM, while 0 and 12 both show as 12. Missing minutes count as 0, and so does an hour that is
  // not a number: "8" is written back as "08:00" and "xx:30" as "00:30".
  struct Case {
    const char* stored;
    TimeOfDay time;
    const char* written;
    const char* shown;
  } cases[] = {
      {"22:00", {22, 0}, "22:00", "10:00 PM"},  {"07:00", {7, 0}, "07:00", "07:00 AM"},
      {"12:00", {12, 0}, "12:00", "12:00 PM"},  {"00:00", {0, 0}, "00:00", "12:00 AM"},
      {"8", {8, 0}, "08:00", "08:00 AM"},       {"xx:30", {0, 30}, "00:30", "12:30 AM"},
      {"23:59", {23, 59}, "23:59", "11:59 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseStoredTime(c.stored), c.time) << c.stored;
    EXPECT_EQ(storedTimeText(c.time), c.written) << c.stored;
    EXPECT_EQ(shownTimeText(c.time), c.shown) << c.stored;
  }
}

}  // namespace
}  // namespace ov
