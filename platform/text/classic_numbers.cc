#include "platform/text/classic_numbers.h"

namespace ov::text {

ClassicNumbers::ClassicNumbers() : previous_(uselocale(nullptr)) {
  locale_t base = duplocale(previous_);
  if (base == nullptr)
    return;
  classic_ = newlocale(LC_NUMERIC_MASK, "C", base);
  if (classic_ == nullptr) {
    freelocale(base);
    return;
  }
  uselocale(classic_);
}

ClassicNumbers::~ClassicNumbers() {
  if (classic_ == nullptr)
    return;
  uselocale(previous_);
  freelocale(classic_);
}

}  // namespace ov::text
