#pragma once

#include <optional>
#include <string>

#include "app/l10n/app_localizations.h"
#include "app/services/pending_account_sync.h"

namespace ov {

// Why the account-sync notice is shown.
enum class AccountSyncReason { linking, newUpload, noAccountsYet };

// The notice's reason after a read of the login's genomes: no rows mean linking (when the
// Account could not be read yet) or no accounts yet; rows with a pending upload mean a new one.
std::optional<AccountSyncReason> syncReasonFor(std::size_t genomeCount, bool notLinkedYet,
                                               bool hasPendingUpload);

struct SyncNoticeText {
  std::string title;
  std::string body;
};

SyncNoticeText syncNoticeText(AccountSyncReason reason, const std::optional<PendingUpload>& pending,
                              const std::optional<std::string>& email,
                              const AppLocalizations& texts);

}  // namespace ov
