/*
 * Turns the JSON index list into sorted supplements and groups them into letter sections.
 * almanixIndexEntries checks and sorts the entries, and almanixSections takes that result and
 * keeps its order within each section. Both order text by UTF-16 units through the same helper.
 */
#include "app/almanix/almanix_index.h"

#include <glib.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

std::u16string utf16(const std::string& text) {
  glong length = 0;
  // Returns null for invalid UTF-8; the text then becomes an empty key, which sorts first.
  gunichar2* units =
      g_utf8_to_utf16(text.c_str(), static_cast<glong>(text.size()), nullptr, &length, nullptr);
  std::u16string out =
      units ? std::u16string(reinterpret_cast<char16_t*>(units), static_cast<std::size_t>(length))
            : std::u16string();
  g_free(units);
  return out;
}

// The first character (a UTF-16 unit pair when it needs two) upper-cased.
std::string letterOf(const std::string& trimmedName) {
  // Needs a non-empty name; almanixSections skips empty ones before calling.
  const char* next = g_utf8_next_char(trimmedName.c_str());
  const std::string first(trimmedName.c_str(), next);
  std::string upper;
  // The root locale keeps "i" becoming "I" whatever the user's language. The result can be longer
  // than one character: "ß" gives "SS".
  icu::UnicodeString::fromUTF8(first).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
  return upper;
}

bool isDigitLetter(const std::string& letter) {
  return !letter.empty() && letter[0] >= '0' && letter[0] <= '9';
}

}  // namespace

std::vector<Supplement> almanixIndexEntries(const nlohmann::ordered_json& json) {
  if (!json.is_array())
    throw json::TypeError("Almanix list: not a list");
  std::vector<std::pair<std::u16string, Supplement>> keyed;
  for (const auto& element : json) {
    if (!element.is_object())
      throw json::TypeError("Almanix list: an entry is not an object");
    Supplement s{json::getString(element, "name"), json::getString(element, "link"), {}};
    // The key is computed before emplace_back moves s, and only once per entry instead of in every
    // comparison.
    keyed.emplace_back(utf16(text::toLowerCase(s.name)), std::move(s));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Supplement> entries;
  entries.reserve(keyed.size());
  for (auto& [key, s] : keyed)
    entries.push_back(std::move(s));
  return entries;
}

std::vector<AlmanixSection> almanixSections(const std::vector<Supplement>& sortedEntries) {
  std::vector<AlmanixSection> sections;
  // Holds positions, not pointers, because sections may reallocate as it grows.
  std::map<std::string, std::size_t> at;
  for (const Supplement& s : sortedEntries) {
    const std::string name(text::trim(s.name));
    if (name.empty())
      continue;
    const std::string letter = letterOf(name);
    auto it = at.find(letter);
    if (it == at.end()) {
      it = at.emplace(letter, sections.size()).first;
      sections.push_back({letter, {}});
    }
    // The entry keeps its name untrimmed; trimming only decides the letter.
    sections[it->second].entries.push_back(s);
  }
  // Sorted only after filling, since sorting makes the positions in at stale. First appearance is
  // not enough: " Zinc" comes before "apple" in the input and would open Z first. Digits are
  // lifted ahead of signs such as "(", which has a lower code than "0".
  std::stable_sort(sections.begin(), sections.end(),
                   [](const AlmanixSection& a, const AlmanixSection& b) {
                     const bool da = isDigitLetter(a.letter);
                     const bool db = isDigitLetter(b.letter);
                     if (da != db)
                       return da;
                     return utf16(a.letter) < utf16(b.letter);
                   });
  return sections;
}

}  // namespace ov
