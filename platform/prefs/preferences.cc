#include "platform/prefs/preferences.h"

#include <glib.h>

#include <stdexcept>

#include "platform/desktop/app_id.h"
#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences_file.h"

namespace ov::prefs {
Preferences::Preferences(std::filesystem::path file)
    : file_(std::make_shared<PreferencesFile>(std::move(file))) {
  auto loaded = file_->load();
  values_ = std::move(loaded.values);
  keptAside_ = std::move(loaded.keptAside);
  if (!loaded.problem.empty()) {
    const ov::log::Logger log("Preferences");
    log.print(file_->path().string() + " " + loaded.problem +
              (keptAside_ ? "; kept it as " + keptAside_->string() : std::string()) +
              "; starting with no preferences");
  }
}

Preferences::~Preferences() = default;

const std::filesystem::path& Preferences::file() const {
  return file_->path();
}

std::optional<Preferences::Json> Preferences::get(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    return std::nullopt;
  }
  return *it;
}

bool Preferences::contains(std::string_view key) const {
  return values_.contains(key);
}

std::vector<std::string> Preferences::keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : values_.items()) {
    keys.push_back(key);
  }
  return keys;
}

std::optional<std::string> Preferences::getString(std::string_view key) const {
  return ov::json::optString(values_, key);
}

std::optional<bool> Preferences::getBool(std::string_view key) const {
  return ov::json::optBool(values_, key);
}

std::optional<std::int64_t> Preferences::getInt(std::string_view key) const {
  return ov::json::optInt(values_, key);
}

std::optional<double> Preferences::getDouble(std::string_view key) const {
  return ov::json::optDouble(values_, key);
}

std::optional<std::vector<std::string>> Preferences::getStringList(std::string_view key) const {
  const auto value = get(key);
  if (!value || value->is_null()) {
    return std::nullopt;
  }
  const std::string what(key);
  if (!value->is_array()) {
    throw ov::json::TypeError("\"" + what + "\" must be a list of texts");
  }
  std::vector<std::string> list;
  for (const auto& entry : *value) {
    list.push_back(ov::json::asString(entry, what));
  }
  return list;
}

void Preferences::set(std::string_view key, Json value) {
  stage(key, std::move(value));
  persist();
}

void Preferences::remove(std::string_view key) {
  stage(key, std::nullopt);
  persist();
}

void Preferences::clear() {
  values_ = Json::object();
  ++generation_;
  persist();
}

std::optional<Preferences::Json> Preferences::update(std::string_view key, const Change& change) {
  auto next = change(get(key));
  stage(key, next);
  persist();
  return next;
}

Preferences::Pending Preferences::stage(std::string_view key, std::optional<Json> value) {
  if (value) {
    // A value the file cannot hold must not get into memory: every later write would fail.
    try {
      (void)value->dump();
    } catch (const nlohmann::json::type_error&) {
      throw std::invalid_argument("The preference \"" + std::string(key) +
                                  "\" holds text that is not UTF-8");
    }
    values_[std::string(key)] = std::move(*value);
  } else {
    values_.erase(std::string(key));
  }
  ++generation_;
  return {file_, generation_, values_.dump(2)};
}

void Preferences::persist() {
  file_->write(generation_, values_.dump(2));
}

std::filesystem::path Preferences::userFile() {
  return std::filesystem::path(g_get_user_config_dir()) / ov::desktop::kAppId / "preferences.json";
}

}  // namespace ov::prefs
