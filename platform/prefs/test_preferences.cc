#include "platform/prefs/test_preferences.h"

#include <stdlib.h>

#include <stdexcept>

namespace ov::prefs {

TestPreferences::TestPreferences() {
  auto pattern = (std::filesystem::temp_directory_path() / "orvanta-prefs-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary preferences folder");
  }
  folder_ = pattern;
  Preferences::setInstance(std::make_unique<Preferences>(folder_ / "preferences.json"));
}

TestPreferences::~TestPreferences() {
  Preferences::setInstance(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace ov::prefs
