#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ov {

// One entry of the supplement reference.
struct Supplement {
  std::string name;
  std::string link;
  std::vector<std::string> tokens;

  // The entry's reference key: the last path segment of the link without ".php", or the
  // lower-cased name with spaces as "-" when the link has no path segment.
  std::string key() const;

  // Missing or null members are empty; a member of another type throws json::TypeError.
  static Supplement fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

// A group of supplements of one kind, shown as a chip by the search sheet.
struct SupplementGoal {
  std::string name;
  std::string icon = "category";
  std::string color = "#008080";
  std::vector<std::string> supplements;

  // ARGB; opaque teal when the colour is not hexadecimal.
  std::uint32_t colorValue() const;
  std::string toString() const;
};

inline constexpr std::uint32_t kAlmanixTeal = 0xFF008080;

}  // namespace ov
