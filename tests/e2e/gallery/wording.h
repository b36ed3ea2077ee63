#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ov::gallery {

// The names a screen shows for an English text in the program's language: the message
// catalogue's translations of every key with that English text, and the English text itself
// (names that come from data are not translated).
class Wording {
 public:
  // English only.
  Wording() = default;
  // The catalogues of the source tree's app/l10n/catalogue, en.json and <language>.json.
  Wording(const std::filesystem::path& catalogueFolder, const std::string& language);

  std::vector<std::string> variants(const std::string& english) const;

 private:
  std::multimap<std::string, std::string> translations_;
};

}  // namespace ov::gallery
