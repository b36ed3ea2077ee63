/*
 * Decides whether a user's account records open a panel community, by mapping the required access
 * to one flag of each record and looking for a record where it is true.
 */
#include "app/group_chat/groups/panel_access.h"

namespace ov {

namespace {

// The flag may be unset, which is kept apart from false here. There is no default case, so a
// compiler can warn when a new enumerator lacks its own; a value outside the list gives no flag.
std::optional<bool> flagOf(const AccountDetails& account, ChatGroupRequiredAccess access) {
  using enum ChatGroupRequiredAccess;
  switch (access) {
    case nutrition:
      return account.has_nutrition_access();
    case carrier:
      return account.has_carrier_access();
    case celiac:
      return account.has_celiac_access();
    case depression:
      return account.has_depression_access();
    case fitness:
      return account.has_fitness_access();
    case dentistry:
      return account.has_dentistry_access();
    case lactation:
      return account.has_lactation_access();
    case critical_basic:
      return account.has_critical_basic_access();
    case critical_wgs:
      return account.has_critical_wgs_access();
    case detox_pgx:
      return account.has_true_detox_pgx_access();
    case histamine:
      return account.has_histamine_access();
    case skincare:
      return account.has_skincare_access();
    case pinnacor:
      return account.has_pinnacor_access();
  }
  return std::nullopt;
}

}  // namespace

bool hasRequiredAccess(const std::vector<AccountDetails>& accounts,
                       std::optional<ChatGroupRequiredAccess> requiredAccess) {
  if (!requiredAccess)
    return false;
  for (const AccountDetails& account : accounts)
    if (flagOf(account, *requiredAccess).value_or(false))
      return true;
  return false;
}

}  // namespace ov
