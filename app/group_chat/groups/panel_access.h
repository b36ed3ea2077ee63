#pragma once

#include <optional>
#include <vector>

#include "app/models/account_details.h"
#include "app/models/chat_group_required_access.h"

namespace ov {

// Whether one of the user's genome records opens a panel community: the record's access flag of
// the named panel is true. No panel named, or no records: false.
bool hasRequiredAccess(const std::vector<AccountDetails>& accounts,
                       std::optional<ChatGroupRequiredAccess> requiredAccess);

}  // namespace ov
