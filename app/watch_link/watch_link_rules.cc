/*
 * Holds the decisions and texts of the watch-link screen as free functions that keep no state. The
 * model uses defaultWatchAccount after each successful load and watchLinkCode before an approval.
 * The others turn codes, seconds and accounts into display text.
 */
#include "app/watch_link/watch_link_rules.h"

#include <cstdio>

#include "platform/text/date_format.h"
#include "platform/text/trim.h"

namespace ov {

std::optional<std::string> defaultWatchAccount(const std::vector<WatchAccount>& accounts,
                                               const std::optional<std::string>& screenCustID,
                                               const std::optional<std::string>& selected) {
  // Returned without a look at the list, so the id may match no entry; WatchLinkModel::current()
  // is then null.
  if (screenCustID)
    return screenCustID;
  if (selected) {
    for (const WatchAccount& account : accounts) {
      if (account.custID == *selected)
        return selected;
    }
  }
  for (const WatchAccount& account : accounts) {
    if (account.hasWatch())
      return account.custID;
  }
  const WatchAccount* most = nullptr;
  for (const WatchAccount& account : accounts) {
    // Report counts 0, 3, 3 pick the second account: zero is skipped, and an equal count doesn't
    // replace the earlier one.
    if (!account.reports.empty() && (!most || account.reports.size() > most->reports.size()))
      most = &account;
  }
  if (most)
    return most->custID;
  if (!accounts.empty())
    return accounts.front().custID;
  return std::nullopt;
}

std::string pairingCodeDisplay(std::string_view code) {
  // Without this, a four-character code would end in a blank; "123456" becomes "1234 56".
  if (code.size() <= 4)
    return std::string(code);
  return std::string(code.substr(0, 4)) + " " + std::string(code.substr(4));
}

std::string pairingCountdownText(int secondsLeft) {
  char clock[32];
  // 65 seconds give 65 / 60 = 1 and 65 % 60 = 5, padded to "1:05".
  std::snprintf(clock, sizeof clock, "%d:%02d", secondsLeft / 60, secondsLeft % 60);
  return std::string("Expires in ") + clock + " \u00b7 works once";
}

std::optional<std::string> watchLinkCode(std::string_view typed) {
  const std::string_view code = text::trim(typed);
  if (code.size() != 4)
    return std::nullopt;
  for (char c : code) {
    if (c < '0' || c > '9')
      return std::nullopt;
  }
  return std::string(code);
}

std::string watchAccountTitle(const WatchAccount& account) {
  return account.gender ? account.label + " \u00b7 " + *account.gender : account.label;
}

std::string pairedWatchSubtitle(const PairedWatch& watch, std::string_view zoneId) {
  std::string out;
  // The separator goes in only before a later part, so a watch with just a sync date has no
  // leading dot.
  auto add = [&out](const std::string& part) { out += out.empty() ? part : " \u00b7 " + part; };
  if (watch.createdAt)
    add("Paired " + text::formatDateSkeleton(watch.createdAt->instant, "yMMMd", "en", zoneId));
  if (watch.lastUsedAt)
    add("last synced " +
        text::formatDateSkeleton(watch.lastUsedAt->instant, "yMMMd", "en", zoneId));
  return out;
}

}  // namespace ov
