#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ov::settings {

// A set of e-mail addresses that opens a feature still in trial. Addresses are compared trimmed
// of white space at both ends and lower-cased, on both sides.
class EmailAllowList {
 public:
  EmailAllowList() = default;
  explicit EmailAllowList(const std::vector<std::string>& addresses);

  // False for no e-mail.
  bool contains(std::optional<std::string_view> email) const;
  const std::set<std::string>& addresses() const { return addresses_; }

  static std::string normalize(std::string_view email);

 private:
  std::set<std::string> addresses_;
};

}  // namespace ov::settings
