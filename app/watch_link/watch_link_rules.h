#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/watch_link/watch_account.h"

namespace ov {

// The account a freshly loaded list shows: the screen's own genome when it was opened for one,
// else the one chosen before while it is still listed, else the first with a paired watch, else
// the one with the most reports (the earlier on a tie), else the first; none for an empty list.
std::optional<std::string> defaultWatchAccount(const std::vector<WatchAccount>& accounts,
                                               const std::optional<std::string>& screenCustID,
                                               const std::optional<std::string>& selected);

// A pairing code as shown: its first four characters, a blank and the rest; a code of four
// characters or fewer whole.
std::string pairingCodeDisplay(std::string_view code);

// "Expires in 10:05 · works once" for 605 seconds.
std::string pairingCountdownText(int secondsLeft);

// Exactly four ASCII digits, after trimming the blanks around the typed text; none otherwise.
std::optional<std::string> watchLinkCode(std::string_view typed);

// "label · gender" (just the label without a gender).
std::string watchAccountTitle(const WatchAccount& account);

// "Paired Mar 5, 2026 · last synced Mar 6, 2026"; each part only when its date is known, in the
// local time of `zoneId` (empty: the system's).
std::string pairedWatchSubtitle(const PairedWatch& watch, std::string_view zoneId = {});

}  // namespace ov
