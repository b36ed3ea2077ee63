#include "platform/json/json_text.h"

#include <cmath>
#include <cstdlib>

#include "platform/text/decimal_digits.h"

namespace ov::json {
namespace {

// Shortest round-trip digits laid out like JavaScript's Number#toString, plus ".0" on whole
// numbers so a floating-point value never reads as an integer.
std::string doubleText(double v) {
  if (std::isnan(v))
    return "NaN";
  if (std::isinf(v))
    return v < 0 ? "-Infinity" : "Infinity";
  const text::DecimalDigits d = text::shortestDecimalDigits(v);
  const std::string sign = d.negative ? "-" : "";
  const std::string& digits = d.digits;
  const int k = static_cast<int>(digits.size());
  const int n = d.point;

  if (k <= n && n <= 21)
    return sign + digits + std::string(n - k, '0') + ".0";
  if (0 < n && n <= 21)
    return sign + digits.substr(0, n) + "." + digits.substr(n);
  if (-6 < n && n <= 0)
    return sign + "0." + std::string(-n, '0') + digits;
  std::string mantissa = digits.substr(0, 1);
  if (k > 1)
    mantissa += "." + digits.substr(1);
  return sign + mantissa + "e" + (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
}

}  // namespace

Json decodeJsonText(Json value) {
  while (value.is_string()) {
    Json decoded = Json::parse(value.get_ref<const std::string&>(), nullptr, false);
    if (decoded.is_discarded())
      break;
    value = std::move(decoded);
  }
  return value;
}

std::string textOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return "null";
    case Json::value_t::string:
      return value.get_ref<const std::string&>();
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return doubleText(value.get<double>());
    case Json::value_t::array: {
      std::string out = "[";
      for (const auto& element : value) {
        if (out.size() > 1)
          out += ", ";
        out += textOf(element);
      }
      return out + "]";
    }
    case Json::value_t::object: {
      std::string out = "{";
      for (const auto& [key, element] : value.items()) {
        if (out.size() > 1)
          out += ", ";
        out += key + ": " + textOf(element);
      }
      return out + "}";
    }
    case Json::value_t::binary: {
      std::string out = "[";
      for (auto byte : value.get_binary()) {
        if (out.size() > 1)
          out += ", ";
        out += std::to_string(byte);
      }
      return out + "]";
    }
  }
  return "null";
}

}  // namespace ov::json
