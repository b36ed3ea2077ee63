#pragma once

#include "app/l10n/language_store.h"

namespace ov {

namespace prefs {
class AsyncPreferences;
}

// The language choice in the application's preferences, under "appLanguage".
class PreferencesLanguageStore final : public LanguageStore {
 public:
  // `preferences` outlives the store.
  explicit PreferencesLanguageStore(prefs::AsyncPreferences& preferences)
      : preferences_(preferences) {}

  async::Task<std::optional<std::string>> read() override;
  async::Task<void> write(std::string code) override;
  async::Task<void> remove() override;

 private:
  prefs::AsyncPreferences& preferences_;
};

}  // namespace ov
