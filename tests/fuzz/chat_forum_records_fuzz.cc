// Chat and forum records as the application reads them from the API: chat messages (live events
// and pages, `mentionedUserIds` as JSON text), answers' `data`, forum profiles with their recent
// posts, item lists, and the texts drawn from them (mentions, highlights, reply previews, forum
// times). The readers' own errors are answers; anything else escaping is a finding.
#include <map>
#include <string>

#include "app/forums/model/forum_profile.h"
#include "app/forums/model/optional_instant.h"
#include "app/forums/services/forum_answers.h"
#include "app/forums/services/localize_forum_times.h"
#include "app/group_chat/room/content_highlights.h"
#include "app/group_chat/room/mentions.h"
#include "app/group_chat/room/message_filter.h"
#include "app/group_chat/room/room_format.h"
#include "app/group_chat/room/room_requests.h"
#include "cloud/model/aws_date_time.h"
#include "platform/json/type_error.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using ov::json::Json;

template <class F>
void ownErrorsOnly(F&& read) {
  ov::fuzz::ignoring<std::runtime_error, Json::exception, ov::DateTimeFormatError>(read);
}

void drawText(std::string_view text) {
  (void)ov::validateChatMessage(text);
  (void)ov::replyPreviewText(text);
  (void)ov::emailPrefixOf(text);
  std::map<std::string, bool> valid;
  bool alternate = false;
  for (const ov::MentionMatch& m : ov::findMentions(text))
    valid[m.name] = (alternate = !alternate);
  const auto highlights = ov::buildHighlights(text, valid, {});
  std::string joined;
  for (const ov::ContentSpan& span : ov::buildSpans(text, highlights))
    joined += span.text;
  (void)ov::mentionTrigger(text, static_cast<long>(text.size() / 2),
                           static_cast<long>(text.size()));
  (void)ov::localizeForumTimes(text, "de", "UTC");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  drawText(text);
  Json doc;
  if (!ov::fuzz::parseJson(text, doc))
    return 0;
  // Its callers take any standard exception as a malformed message and skip it.
  try {
    drawText(ov::room_requests::messageFromJson(doc).content());
  } catch (const std::exception&) {
  }
  ownErrorsOnly([&] {
    ov::cloud::GraphQLResponse response;
    response.data = doc;
    const Json answer = ov::room_requests::answerData(response);
    (void)ov::answeredData(response);
    if (answer.is_object()) {
      for (const auto& item : answer.items()) {
        (void)ov::fieldOf(answer, item.key());
        (void)ov::itemsOf(answer, item.key());
      }
    }
  });
  ownErrorsOnly([&] {
    const ov::ForumProfile profile = ov::ForumProfile::fromJson(doc);
    drawText(profile.displayName);
  });
  if (doc.is_object()) {
    for (const auto& item : doc.items())
      ownErrorsOnly([&] { (void)ov::optionalInstant(doc, item.key()); });
  }
  return 0;
}
