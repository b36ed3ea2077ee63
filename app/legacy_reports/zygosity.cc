#include "app/legacy_reports/zygosity.h"

#include <array>
#include <utility>

namespace ov {

Zygosity parseZygosity(std::optional<std::string_view> text) {
  static constexpr std::array<std::pair<std::string_view, Zygosity>, 6> kTexts{{
      {"favorable_hom", Zygosity::favorableHom},
      {"het", Zygosity::het},
      {"unfavorable_hom", Zygosity::unfavorableHom},
      {"favorable_hemi", Zygosity::favorableHemi},
      {"unfavorable_hemi", Zygosity::unfavorableHemi},
      {"no_call", Zygosity::noCall},
  }};
  if (!text) {
    return Zygosity::other;
  }
  for (const auto& [name, value] : kTexts) {
    if (name == *text) {
      return value;
    }
  }
  return Zygosity::other;
}

std::optional<int> diploidCopies(Zygosity zygosity) {
  switch (zygosity) {
    case Zygosity::favorableHom:
      return 0;
    case Zygosity::het:
      return 1;
    case Zygosity::unfavorableHom:
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace ov
