/*
 * Turns a refused request's status and body into an exception with a readable message and, where
 * present, the consent to accept or the limit that was hit. The body is never relied on: text that
 * is not a JSON object, or members of the wrong type, lead to fallback wording instead of a parse
 * error. fromAnswer() chooses by status and leaves the wording of a 429 to chatLimitMessage(),
 * which parses the body again for itself.
 */
#include "app/twin_chat/rura_riva_exception.h"

#include "platform/text/date_format.h"

namespace ov {

namespace {

using json::Json;

std::optional<Json> objectOf(std::string_view body) {
  // The last argument turns parse exceptions off; malformed text yields a discarded value, tested
  // on the next line.
  Json decoded = Json::parse(body, nullptr, false);
  if (decoded.is_discarded() || !decoded.is_object())
    return std::nullopt;
  return decoded;
}

std::optional<std::string> textMember(const Json& object, const char* key) {
  auto found = object.find(key);
  // A member of another type counts as absent, so a numeric "resetsAt" gives no reset time rather
  // than an exception.
  if (found == object.end() || !found->is_string())
    return std::nullopt;
  return found->get<std::string>();
}

std::optional<text::Instant> resetTime(const Json& object) {
  std::optional<std::string> raw = textMember(object, "resetsAt");
  if (!raw)
    return std::nullopt;
  std::optional<text::DateTime> parsed = text::parseIsoDateTime(*raw);
  if (!parsed)
    return std::nullopt;
  return parsed->instant;
}

const char* const kGenericLimit =
    "You've reached your message limit for now. Please try again later.";

}  // namespace

RuraRivaException::RuraRivaException(int status, std::string message,
                                     std::optional<std::string> window,
                                     std::optional<text::Instant> resetsAt,
                                     std::optional<ChatConsent> consent)
    : ov::Error(std::move(message)),
      status_(status),
      window_(std::move(window)),
      resetsAt_(resetsAt),
      consent_(std::move(consent)) {}

RuraRivaException RuraRivaException::fromAnswer(int status, std::string_view body,
                                                std::string_view zoneId) {
  std::string message = "Request failed";
  std::optional<ChatConsent> consent;
  std::optional<Json> object = objectOf(body);
  if (object) {
    message = textMember(*object, "error").value_or("Request failed");
    // Either sign is enough: the code under any status, or a 409 whatever its code says.
    if (textMember(*object, "code") == "consent_required" || status == 409) {
      auto found = object->find("consent");
      try {
        if (found != object->end())
          consent = ChatConsent::fromJson(*found);
      } catch (const std::exception&) {
        consent.reset();  // a consent of the wrong shape is no consent
      }
    }
  }
  // These fixed texts replace the service's own. The 403 wording depends on the consent read
  // above, so this has to come after it.
  if (status == 403) {
    message = consent ? "Please read and accept the AI chat terms first."
                      : "Report chat isn't available for this account yet.";
  } else if (status == 401) {
    message = "Please sign in again.";
  }
  // Window and reset time are filled for a 429 only; every other status leaves here without them.
  if (status != 429)
    return RuraRivaException(status, std::move(message), std::nullopt, std::nullopt,
                             std::move(consent));
  std::optional<std::string> window;
  std::optional<text::Instant> resetsAt;
  if (object) {
    window = textMember(*object, "window");
    resetsAt = resetTime(*object);
  }
  // For a limit the "error" text read earlier is dropped in favour of the wording by window.
  return RuraRivaException(status, chatLimitMessage(body, zoneId), std::move(window), resetsAt,
                           std::move(consent));
}

std::string chatLimitMessage(std::string_view body, std::string_view zoneId) {
  std::optional<Json> object = objectOf(body);
  if (!object)
    return kGenericLimit;
  std::optional<text::Instant> resets = resetTime(*object);
  std::optional<std::string> window = textMember(*object, "window");
  if (window == "burst")
    return "That's a lot of questions at once. Please wait a minute and ask again.";
  if (window == "day") {
    std::string text = "You've used today's messages.";
    // A reset at 18:30 UTC reads "It resets at 20:30." in a zone two hours ahead. Without a
    // readable time the sentence is left out.
    if (resets)
      text += " It resets at " + text::formatDatePattern(*resets, "HH:mm", "en", zoneId) + ".";
    return text;
  }
  if (window == "month") {
    std::string text = "You've used this month's messages.";
    if (resets)
      text +=
          " They reset on " + text::formatDatePattern(*resets, "yyyy-MM-dd", "en", zoneId) + ".";
    return text;
  }
  // Reached for a missing window or a name not handled above.
  return kGenericLimit;
}

}  // namespace ov
