#include "app/l10n/preferences_language_store.h"

#include "app/l10n/app_language.h"
#include "platform/prefs/async_preferences.h"

namespace ov {
namespace {

std::string key() {
  return std::string(AppLanguage::kPreferencesKey);
}

}  // namespace

async::Task<std::optional<std::string>> PreferencesLanguageStore::read() {
  auto reading = preferences_.getString(key());
  co_return co_await reading;
}

async::Task<void> PreferencesLanguageStore::write(std::string code) {
  auto writing = preferences_.set(key(), std::move(code));
  co_await writing;
}

async::Task<void> PreferencesLanguageStore::remove() {
  auto removing = preferences_.remove(key());
  co_await removing;
}

}  // namespace ov
