#pragma once

#include "app/l10n/language_store.h"

namespace ov {

// The language choice in the application's preferences, under "appLanguage".
class PreferencesLanguageStore final : public LanguageStore {
 public:
  async::Task<std::optional<std::string>> read() override;
  async::Task<void> write(std::string code) override;
  async::Task<void> remove() override;
};

}  // namespace ov
