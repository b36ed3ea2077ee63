#include "cloud/storage/storage_access_rules.h"

#include <algorithm>

#include "cloud/config/configuration_exception.h"

namespace ov::cloud {
namespace {

constexpr std::string_view kIdentityPlaceholder = "{entity_id}";

StorageAction actionNamed(const std::string& name) {
  if (name == "get" || name == "read")
    return StorageAction::get;
  if (name == "list")
    return StorageAction::list;
  if (name == "write")
    return StorageAction::write;
  if (name == "delete")
    return StorageAction::remove;
  throw ConfigurationException("Unknown storage access \"" + name + "\"");
}

// The pattern with the caller's id in place; "" when it names an identity the caller lacks.
std::string resolved(const std::string& pattern, const StorageCaller& caller) {
  const std::size_t at = pattern.find(kIdentityPlaceholder);
  if (at == std::string::npos) {
    return pattern;
  }
  if (!caller.authenticated || caller.identityId.empty()) {
    return {};
  }
  std::string out = pattern;
  out.replace(at, kIdentityPlaceholder.size(), caller.identityId);
  return out;
}

bool matches(const std::string& pattern, std::string_view key) {
  if (pattern.ends_with("*")) {
    return key.starts_with(std::string_view(pattern).substr(0, pattern.size() - 1));
  }
  return key == pattern;
}

bool groupApplies(const std::string& group, bool identityPattern, const StorageCaller& caller) {
  if (group == "guest")
    return !caller.authenticated;
  if (group == "authenticated")
    return caller.authenticated;
  if (group == "entityidentity")
    return identityPattern && caller.authenticated;
  return false;
}

}  // namespace

StorageAccessRules StorageAccessRules::fromPaths(const json::Json& paths) {
  if (!paths.is_object()) {
    throw ConfigurationException("The bucket's \"paths\" must be a JSON object");
  }
  StorageAccessRules rules;
  for (const auto& [pattern, groups] : paths.items()) {
    if (!groups.is_object()) {
      throw ConfigurationException("The access of \"" + pattern + "\" must be a JSON object");
    }
    Rule rule{pattern, {}};
    for (const auto& [group, actions] : groups.items()) {
      if (!actions.is_array()) {
        throw ConfigurationException("The access of \"" + pattern + "\" must list actions");
      }
      Grant grant{group, {}};
      for (const json::Json& action : actions) {
        if (!action.is_string()) {
          throw ConfigurationException("The access of \"" + pattern + "\" must list actions");
        }
        grant.actions.push_back(actionNamed(action.get<std::string>()));
      }
      rule.grants.push_back(std::move(grant));
    }
    rules.rules_.push_back(std::move(rule));
  }
  return rules;
}

bool StorageAccessRules::allows(std::string_view key, StorageAction action,
                                const StorageCaller& caller) const {
  for (const Rule& rule : rules_) {
    const std::string pattern = resolved(rule.pattern, caller);
    if (pattern.empty() || !matches(pattern, key)) {
      continue;
    }
    const bool identityPattern = rule.pattern.find(kIdentityPlaceholder) != std::string::npos;
    for (const Grant& grant : rule.grants) {
      if (groupApplies(grant.group, identityPattern, caller) &&
          std::find(grant.actions.begin(), grant.actions.end(), action) != grant.actions.end()) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace ov::cloud
