/*
 * Pairs two catalogues by key at construction into a map from English text to translations, which
 * lookups then search without reading the files again.
 */
#include "tests/e2e/gallery/wording.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace ov::gallery {

namespace {

nlohmann::json read(const std::filesystem::path& file) {
  std::ifstream in(file);
  // With exceptions off, a missing or malformed file gives a discarded value, which fails the
  // constructor's is_object check and leaves English only.
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

Wording::Wording(const std::filesystem::path& catalogueFolder, const std::string& language) {
  if (language == "en")
    return;
  const nlohmann::json english = read(catalogueFolder / "en.json");
  const nlohmann::json local = read(catalogueFolder / (language + ".json"));
  if (!english.is_object() || !local.is_object())
    return;
  for (const auto& [key, text] : english.items()) {
    const auto translated = local.find(key);
    // Several keys may share one English text but differ in translation; the multimap keeps them
    // all.
    if (text.is_string() && translated != local.end() && translated->is_string())
      translations_.emplace(text.get<std::string>(), translated->get<std::string>());
  }
}

std::vector<std::string> Wording::variants(const std::string& english) const {
  // A name used as a prefix may end in the punctuation that follows it on the screen.
  std::string core = english;
  while (!core.empty() && (core.back() == ' ' || core.back() == ',' || core.back() == '.'))
    core.pop_back();
  // "Chat, " splits into "Chat" and ", ", so each translation of "Chat" gets the same ending back.
  const std::string tail = english.substr(core.size());
  std::vector<std::string> out{english};
  const auto [first, last] = translations_.equal_range(core);
  for (auto it = first; it != last; ++it)
    out.push_back(it->second + tail);
  return out;
}

}  // namespace ov::gallery
