/*
 * Turns a failed chat call into one localized sentence, chosen by the exception's type, its HTTP
 * status and, for 429, the usage window that ran out.
 */
#include "app/twin_chat/chat_error_text.h"

#include "app/l10n/app_localizations.h"
#include "app/twin_chat/rura_riva_exception.h"
#include "platform/text/date_format.h"

namespace ov {

namespace {

// The reset time is named only for day and month windows that carry one: hour and minute for a
// day, month name and day for a month. An unknown window gets the generic text.
std::string limitText(const AppLocalizations& texts, const RuraRivaException& error,
                      std::string_view zoneId) {
  const auto& window = error.window();
  const auto& resets = error.resetsAt();
  if (window == "burst")
    return texts.chatLimitBurst();
  if (window == "day") {
    if (!resets)
      return texts.chatLimitDay();
    return texts.chatLimitDayResets(
        text::formatDateSkeleton(*resets, "Hm", texts.localeName(), zoneId));
  }
  if (window == "month") {
    if (!resets)
      return texts.chatLimitMonth();
    return texts.chatLimitMonthResets(
        text::formatDateSkeleton(*resets, "MMMMd", texts.localeName(), zoneId));
  }
  return texts.chatLimitGeneric();
}

}  // namespace

std::string chatErrorText(const AppLocalizations& texts, const std::exception_ptr& error,
                          std::string_view zoneId) {
  // Rethrowing is how the stored exception's type is found. A null pointer or another exception
  // type falls through to the unreachable text.
  try {
    if (error)
      std::rethrow_exception(error);
  } catch (const RuraRivaException& failure) {
    switch (failure.status()) {
      case 401:
        return texts.chatErrSignInAgain();
      case 403:
        return failure.consent() ? texts.chatErrAcceptTerms() : texts.chatErrUnavailable();
      case 429:
        return limitText(texts, failure, zoneId);
      default:
        return texts.chatErrGeneric();
    }
  } catch (...) {
  }
  return texts.chatErrUnreachable();
}

}  // namespace ov
