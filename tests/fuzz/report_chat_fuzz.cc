// The report chat's wire format: streamed NDJSON answer lines and their events, the records of
// the status, sessions and stored turns, refusal bodies, and the citation markers of an answer
// (whole and as it grows). Each reader's own errors are answers; anything else is a finding.
#include <string>

#include "app/twin_chat/chat_records.h"
#include "app/twin_chat/citation_markup.h"
#include "app/twin_chat/rura_riva_exception.h"
#include "platform/json/type_error.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using ov::json::Json;

template <class F>
void ownErrorsOnly(F&& read) {
  ov::fuzz::ignoring<ov::json::TypeError, Json::exception>(read);
}

void readEvent(const Json& line) {
  ownErrorsOnly([&] {
    const ov::ChatEvent event = ov::ChatEvent::fromJson(line);
    (void)event.sessionId();
    (void)event.deep();
    (void)event.toolName();
    (void)event.noticeKind();
    (void)event.citations();
    (void)event.turnId();
    (void)event.suggestions();
    (void)event.cutOff();
    (void)event.canContinue();
    (void)ov::CitationMarkup::from(event.text());
  });
}

void readRecords(const Json& doc) {
  ownErrorsOnly([&] { (void)ov::ChatStatus::fromJson(doc); });
  ownErrorsOnly([&] { (void)ov::ChatSession::fromJson(doc, ov::text::Instant{}); });
  ownErrorsOnly([&] { (void)ov::ChatTurn::fromJson(doc); });
  ownErrorsOnly([&] { (void)ov::ChatConsent::fromJson(doc); });
  ownErrorsOnly([&] { (void)ov::ChatWindow::fromJson(doc).left(); });
  ownErrorsOnly([&] { (void)ov::chatCitationsFromJson(doc); });
  ownErrorsOnly([&] { (void)ov::chatSuggestionsFromJson(doc); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  // One answer, line by line, as the stream reads it.
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    Json line;
    if (ov::fuzz::parseJson(text.substr(start, end - start), line))
      readEvent(line);
    start = end + 1;
  }
  Json doc;
  if (ov::fuzz::parseJson(text, doc))
    readRecords(doc);
  // A refusal's body, for each status the service sends.
  for (const int status : {400, 401, 403, 409, 429, 500})
    (void)ov::RuraRivaException::fromAnswer(status, text, "UTC");
  (void)ov::chatLimitMessage(text, "UTC");
  // Citation markers, whole and as the answer grows a piece at a time.
  const ov::CitationMarkup whole = ov::CitationMarkup::from(text);
  ov::CitationMarkupStream growing;
  for (std::size_t cut = 0; cut < text.size(); cut += 1 + cut / 2)
    growing.update(text.substr(0, cut));
  if (growing.update(text).markdown != whole.markdown)
    __builtin_trap();
  for (const std::string& id : whole.ids)
    (void)ov::citationIdOfLink("cite:" + id);
  return 0;
}
