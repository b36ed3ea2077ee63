#pragma once

#include <filesystem>

#include "platform/prefs/preferences.h"

namespace ov::prefs {

// For tests: a fresh, empty store in a temporary folder of its own, installed as
// Preferences::instance() while it lives; the folder goes with it.
class TestPreferences {
 public:
  TestPreferences();
  ~TestPreferences();
  TestPreferences(const TestPreferences&) = delete;
  TestPreferences& operator=(const TestPreferences&) = delete;

  Preferences& store() { return Preferences::instance(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace ov::prefs
