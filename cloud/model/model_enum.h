#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/model/model_schema.h"

namespace ov {

// The value's wire name ("public").
template <typename E>
const std::string& enumName(E value) {
  return EnumTraits<E>::schema().values.at(static_cast<std::size_t>(value));
}

// The value as diagnostics print it ("ChatGroupType.public").
template <typename E>
std::string enumText(E value) {
  return EnumTraits<E>::schema().name + "." + enumName(value);
}

// The declared value of exactly that name, or nullopt.
template <typename E>
std::optional<E> enumFromName(std::string_view name) {
  const auto& values = EnumTraits<E>::schema().values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == name) {
      return static_cast<E>(i);
    }
  }
  return std::nullopt;
}

}  // namespace ov
