#include "app/l10n/chosen_language.h"

#include <utility>

namespace ov {

void ChosenLanguage::setValue(std::optional<std::string> code) {
  if (code == value_)
    return;
  value_ = std::move(code);
  changed_.emit();
}

}  // namespace ov
