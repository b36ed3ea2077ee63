#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov::text {

enum class PluralCategory { zero, one, two, few, many, other };

// The CLDR cardinal plural category of a whole-number count in a language ("ru", "pl", "pt-BR"):
// pluralCategory("ru", 2) is few, pluralCategory("ru", 5) is many, pluralCategory("en", 0) other.
// A language without rules of its own gets other for every count.
PluralCategory pluralCategory(std::string_view language, std::int64_t count);

// "zero", "one", "two", "few", "many" or "other".
std::string_view pluralCategoryName(PluralCategory category);

// A count with its English noun, for the screens whose texts are English only:
// englishCount(1, "member", "members") is "1 member", englishCount(0, ...) "0 members".
std::string englishCount(std::int64_t count, std::string_view one, std::string_view other);

}  // namespace ov::text
