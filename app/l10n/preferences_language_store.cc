#include "app/l10n/preferences_language_store.h"

#include "app/l10n/app_language.h"
#include "platform/prefs/async_preferences.h"

namespace ov {
namespace {

std::string key() {
  return std::string(AppLanguage::kPreferencesKey);
}

}  // namespace

// Each call takes the process-wide store as it is now, so a store replaced in tests is honoured.
async::Task<std::optional<std::string>> PreferencesLanguageStore::read() {
  prefs::AsyncPreferences preferences;
  auto reading = preferences.getString(key());
  co_return co_await reading;
}

async::Task<void> PreferencesLanguageStore::write(std::string code) {
  prefs::AsyncPreferences preferences;
  auto writing = preferences.set(key(), std::move(code));
  co_await writing;
}

async::Task<void> PreferencesLanguageStore::remove() {
  prefs::AsyncPreferences preferences;
  auto removing = preferences.remove(key());
  co_await removing;
}

}  // namespace ov
