#include "platform/prefs/async_preferences.h"

#include "platform/desktop/background_job.h"
#include "platform/prefs/preferences_file.h"

namespace ov::prefs {

AsyncPreferences::AsyncPreferences(Preferences& store) : store_(&store) {}

ov::async::Task<std::optional<AsyncPreferences::Json>> AsyncPreferences::get(
    std::string key) const {
  co_return store_->get(key);
}

ov::async::Task<std::optional<std::string>> AsyncPreferences::getString(std::string key) const {
  co_return store_->getString(key);
}

ov::async::Task<std::optional<bool>> AsyncPreferences::getBool(std::string key) const {
  co_return store_->getBool(key);
}

ov::async::Task<std::optional<std::int64_t>> AsyncPreferences::getInt(std::string key) const {
  co_return store_->getInt(key);
}

ov::async::Task<std::optional<std::vector<std::string>>> AsyncPreferences::getStringList(
    std::string key) const {
  co_return store_->getStringList(key);
}

ov::async::Task<void> AsyncPreferences::set(std::string key, Json value) {
  auto written = write(store_->stage(key, std::move(value)));
  co_await written;
}

ov::async::Task<void> AsyncPreferences::remove(std::string key) {
  auto written = write(store_->stage(key, std::nullopt));
  co_await written;
}

ov::async::Task<std::optional<AsyncPreferences::Json>> AsyncPreferences::update(std::string key,
                                                                                Change change) {
  // Read, change and stage without a suspension in between: no other change can slip in.
  auto next = change(store_->get(key));
  auto written = write(store_->stage(key, next));
  co_await written;
  co_return next;
}

ov::async::Task<void> AsyncPreferences::write(Preferences::Pending pending) {
  auto job = ov::desktop::runInBackground(
      [file = std::move(pending.file), generation = pending.generation,
       text = std::move(pending.text)] { file->write(generation, text); });
  co_await job;
}

}  // namespace ov::prefs
