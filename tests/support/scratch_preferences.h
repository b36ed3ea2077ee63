#pragma once

#include <filesystem>

#include "platform/prefs/async_preferences.h"
#include "platform/prefs/preferences.h"
#include "tests/support/temp_dir.h"

namespace ov::testing {

// A fresh, empty preferences store in a temporary folder of its own, with its asynchronous face,
// for a test to hand to what it builds; the folder goes with it. Nothing process-wide changes.
class ScratchPreferences {
 public:
  prefs::Preferences& store() { return store_; }
  prefs::AsyncPreferences& async() { return async_; }
  const std::filesystem::path& file() const { return store_.file(); }

 private:
  TempDir folder_;
  prefs::Preferences store_{folder_ / "preferences.json"};
  prefs::AsyncPreferences async_{store_};
};

}  // namespace ov::testing
