#include "platform/text/number_format.h"

#include <cmath>
#include <stdexcept>

#include "platform/text/decimal_digits.h"

namespace ov::text {
namespace {

struct Decimal {
  bool negative = false;
  std::string whole;     // at least one digit
  std::string fraction;  // may be empty
};

Decimal toDecimal(double value) {
  const DecimalDigits d = shortestDecimalDigits(value);
  const int size = static_cast<int>(d.digits.size());
  Decimal out{d.negative, "", ""};
  if (d.point <= 0) {
    out.whole = "0";
    out.fraction = std::string(-d.point, '0') + d.digits;
  } else if (d.point >= size) {
    out.whole = d.digits + std::string(d.point - size, '0');
  } else {
    out.whole = d.digits.substr(0, d.point);
    out.fraction = d.digits.substr(d.point);
  }
  return out;
}

void roundTo(Decimal& number, std::size_t decimals) {
  if (number.fraction.size() <= decimals) {
    number.fraction.append(decimals - number.fraction.size(), '0');
    return;
  }
  const bool up = number.fraction[decimals] >= '5';
  number.fraction.resize(decimals);
  if (!up)
    return;
  std::string all = number.whole + number.fraction;
  int at = static_cast<int>(all.size()) - 1;
  for (; at >= 0 && all[at] == '9'; --at)
    all[at] = '0';
  if (at >= 0) {
    ++all[at];
  } else {
    all.insert(all.begin(), '1');
  }
  number.whole = all.substr(0, all.size() - decimals);
  number.fraction = all.substr(all.size() - decimals);
}

std::string group(const std::string& digits) {
  std::string out;
  const std::size_t size = digits.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0 && (size - i) % 3 == 0)
      out += ',';
    out += digits[i];
  }
  return out;
}

std::string nonFinite(double value) {
  if (std::isnan(value))
    return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

std::string assemble(const Decimal& number, Grouping grouping) {
  const bool zero = number.whole.find_first_not_of('0') == std::string::npos &&
                    number.fraction.find_first_not_of('0') == std::string::npos;
  std::string out = number.negative && !zero ? "-" : "";
  out += grouping == Grouping::thousands ? group(number.whole) : number.whole;
  if (!number.fraction.empty())
    out += "." + number.fraction;
  return out;
}

}  // namespace

std::string formatDecimal(double value) {
  if (!std::isfinite(value))
    return nonFinite(value);
  return assemble(toDecimal(value), Grouping::none);
}

std::string formatFixed(double value, int decimals, Grouping grouping) {
  if (decimals < 0 || decimals > 20)
    throw std::invalid_argument("decimals must be 0 to 20");
  if (!std::isfinite(value))
    return nonFinite(value);
  Decimal number = toDecimal(value);
  roundTo(number, static_cast<std::size_t>(decimals));
  return assemble(number, grouping);
}

std::string formatGrouped(std::int64_t value) {
  // Through the unsigned magnitude, so INT64_MIN does not overflow.
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  return (value < 0 ? "-" : "") + group(std::to_string(magnitude));
}

}  // namespace ov::text
