#include "app/moderation/services/moderation_status.h"

#include <gtest/gtest.h>

#include "app/moderation/services/moderation_service.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using Time = ModerationStatus::Time;

const Time kNow = Time(std::chrono::seconds(1'700'000'000));

TEST(FormatMuteRemaining, DaysHoursMinutesAndExpiry) {
  struct Case {
    std::chrono::seconds ahead;
    const char* text;
  };
  const Case cases[] = {
      {25h + 30min, "1d 1h remaining"},
      {90min, "1h 30m remaining"},
      {30s, "0m remaining"},
      {0s, "0m remaining"},
      {-1s, "Mute expired"},
      {48h, "2d 0h remaining"},
      {59min + 59s, "59m remaining"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatMuteRemaining(kNow + c.ahead, kNow), c.text) << c.ahead.count();
}

TEST(ModerationStatusText, ByType) {
  struct Case {
    ModerationStatus status;
    const char* text;
  };
  const Case cases[] = {
      {ModerationStatus::none(), ""},
      {{ModerationType::warned, std::nullopt, std::nullopt},
       "You have received a warning from moderators."},
      {{ModerationType::warned, "Be kind", std::nullopt}, "Be kind"},
      {{ModerationType::muted, std::nullopt, std::nullopt}, "You are muted. \n"},
      {{ModerationType::muted, "Spam", kNow + 90min}, "You are muted. 1h 30m remaining\nSpam"},
      {{ModerationType::suspended, std::nullopt, std::nullopt},
       "Your account has been suspended.\n"},
      {{ModerationType::banned, "Abuse", std::nullopt},
       "Your account has been permanently banned.\nAbuse"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.status.displayMessage(kNow), c.text);
}

TEST(ModerationStatusText, OnlyNoneAndWarnedMaySend) {
  EXPECT_TRUE(ModerationStatus{ModerationType::none}.canSend());
  EXPECT_TRUE(ModerationStatus{ModerationType::warned}.canSend());
  EXPECT_TRUE(ModerationStatus{ModerationType::warned}.hasWarning());
  for (ModerationType type :
       {ModerationType::muted, ModerationType::suspended, ModerationType::banned})
    EXPECT_FALSE(ModerationStatus{type}.canSend());
  EXPECT_TRUE(ModerationStatus{ModerationType::muted}.isMuted());
}

}  // namespace
}  // namespace ov
