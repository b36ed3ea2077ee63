#include "platform/text/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace ov::text {

DecimalDigits shortestDecimalDigits(double value) {
  if (!std::isfinite(value))
    throw std::invalid_argument("not a finite number");
  DecimalDigits out;
  out.negative = std::signbit(value);
  if (value == 0) {
    out.digits.push_back('0');
    out.point = 1;
    return out;
  }
  char buf[64];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  if (ec != std::errc())
    throw std::runtime_error("number conversion failed");
  const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  const auto e = sci.find('e');
  for (char c : sci.substr(0, e)) {
    if (c != '.')
      out.digits += c;
  }
  // The exponent reads "e+02" or "e-07".
  std::string_view exponent = sci.substr(e + 1);
  const bool negativeExponent = exponent.front() == '-';
  exponent.remove_prefix(1);
  int value10 = 0;
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), value10);
  out.point = (negativeExponent ? -value10 : value10) + 1;
  return out;
}

}  // namespace ov::text
