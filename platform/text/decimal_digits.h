#pragma once

#include <string>

namespace ov::text {

// The shortest decimal digits that read back as the same double: value = 0.digits x 10^point,
// e.g. 2.5 -> {"25", 1}, 0.03 -> {"3", -1}, 1200.0 -> {"12", 4}. Zero is {"0", 1}.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

// `value` must be finite.
DecimalDigits shortestDecimalDigits(double value);

}  // namespace ov::text
