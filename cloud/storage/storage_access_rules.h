#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_text.h"

namespace ov::cloud {

enum class StorageAction { get, list, write, remove };

// Who asks: a guest, or a signed-in user with their identity-pool identity id.
struct StorageCaller {
  bool authenticated = false;
  std::string identityId;
};

// The access rules of a bucket's `paths` in the configuration document: path pattern ("prefix*",
// "{entity_id}" standing for the caller's identity id) to the actions each group may take
// (`guest`, `authenticated`, `entityidentity` = the identity the path names). An action is allowed
// when any matching pattern grants it to one of the caller's groups.
class StorageAccessRules {
 public:
  // Throws ConfigurationException for rules that are not of this form.
  static StorageAccessRules fromPaths(const json::Json& paths);

  bool allows(std::string_view key, StorageAction action, const StorageCaller& caller) const;

 private:
  struct Grant {
    std::string group;
    std::vector<StorageAction> actions;
  };
  struct Rule {
    std::string pattern;
    std::vector<Grant> grants;
  };
  std::vector<Rule> rules_;
};

}  // namespace ov::cloud
