#include "app/widgets/sync_notice_text.h"

namespace ov {

std::optional<AccountSyncReason> syncReasonFor(std::size_t genomeCount, bool notLinkedYet,
                                               bool hasPendingUpload) {
  if (genomeCount == 0)
    return notLinkedYet ? AccountSyncReason::linking : AccountSyncReason::noAccountsYet;
  if (hasPendingUpload)
    return AccountSyncReason::newUpload;
  return std::nullopt;
}

SyncNoticeText syncNoticeText(AccountSyncReason reason, const std::optional<PendingUpload>& pending,
                              const std::optional<std::string>& email,
                              const AppLocalizations& texts) {
  bool wholeGenome = pending && pending->isWholeGenome();
  switch (reason) {
    case AccountSyncReason::linking:
      return {texts.syncLinkingTitle(),
              email ? texts.syncLinkingBodyEmail(*email) : texts.syncLinkingBody()};
    case AccountSyncReason::noAccountsYet: {
      std::string body = texts.syncNoAccountsBody();
      if (wholeGenome)
        body += " " + texts.syncWgsFirst();
      return {texts.syncNoAccountsTitle(), body};
    }
    case AccountSyncReason::newUpload:
      return {texts.syncNewTitle(), wholeGenome ? texts.syncNewBodyWgs() : texts.syncNewBody()};
  }
  return {};
}

}  // namespace ov
