// Records from the GraphQL API and the pools: every model decoder and its encoder, date-times,
// the genomes of `account_data`, ID-token claims and expiry, and stored session tokens.
#include <string>

#include "app/home/home_genome_rows.h"
#include "app/models/account.h"
#include "app/models/account_details.h"
#include "app/models/chat_group.h"
#include "app/models/chat_user_profile.h"
#include "app/models/forum_category.h"
#include "app/models/forum_comment.h"
#include "app/models/forum_post.h"
#include "app/models/forum_vote.h"
#include "app/models/group_member.h"
#include "app/models/message.h"
#include "app/models/moderation_event.h"
#include "app/models/notification_preference.h"
#include "app/models/user_moderation_events_response.h"
#include "cloud/auth/auth_exception.h"
#include "cloud/auth/jwt.h"
#include "cloud/auth/session_tokens.h"
#include "cloud/model/aws_date_time.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The readers' own errors are answers; anything else escaping is a finding.
template <class F>
void ownErrorsOnly(F&& read) {
  try {
    read();
  } catch (const std::runtime_error&) {
  } catch (const ov::DateTimeFormatError&) {
  }
}

template <class M>
void roundTrip(const ov::json::Json& doc) {
  ownErrorsOnly([&] {
    const M record = M::fromJson(doc);
    (void)record.toJson();
    (void)record.toString();
  });
}

template <class M>
void decodeOnly(const ov::json::Json& doc) {
  ownErrorsOnly([&] { (void)M::fromJson(doc).toJson(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  ownErrorsOnly([&] { (void)ov::AwsDateTime::parse(text); });
  ownErrorsOnly([&] { (void)ov::cloud::IdTokenClaims::fromToken(text); });
  ownErrorsOnly([&] { (void)ov::cloud::jwtExpiry(text); });
  try {
    // Its callers take any exception as "could not read the genomes".
    for (const auto& row : ov::genomeRowsFromAccountData(std::string(text))) {
      (void)ov::rowText(row, "custID");
      (void)ov::rowText(row, "createdAt");
    }
  } catch (const ov::json::Json::exception&) {
  }
  ov::json::Json doc;
  if (!ov::fuzz::parseJson(text, doc))
    return 0;
  roundTrip<ov::Account>(doc);
  roundTrip<ov::AccountDetails>(doc);
  roundTrip<ov::ChatGroup>(doc);
  roundTrip<ov::ForumCategory>(doc);
  roundTrip<ov::ForumComment>(doc);
  roundTrip<ov::ForumPost>(doc);
  roundTrip<ov::ForumVote>(doc);
  roundTrip<ov::GroupMember>(doc);
  roundTrip<ov::Message>(doc);
  roundTrip<ov::ModerationEvent>(doc);
  decodeOnly<ov::ChatUserProfile>(doc);
  decodeOnly<ov::NotificationPreference>(doc);
  ownErrorsOnly([&] { (void)ov::UserModerationEventsResponse::fromJson(doc); });
  ownErrorsOnly([&] { (void)ov::cloud::SessionTokens::fromJson(doc); });
  return 0;
}
