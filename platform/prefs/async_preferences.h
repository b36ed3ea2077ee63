#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/prefs/preferences.h"

namespace ov::prefs {

// The asynchronous face of a preferences store: the same values as the store it is made on, with
// every file write done on a worker thread. A change is
// visible to every reader at once; its task completes when the file holds it (or a newer state),
// and throws std::system_error when the file could not be written.
//
// update() reads, changes and writes one entry in one step, so two screens that add to the same
// list both keep their addition. The store must outlive the handle.
class AsyncPreferences {
 public:
  using Json = Preferences::Json;
  using Change = Preferences::Change;

  explicit AsyncPreferences(Preferences& store);

  ov::async::Task<std::optional<Json>> get(std::string key) const;
  // Typed reads: none when absent; ov::json::TypeError when the entry has another type.
  ov::async::Task<std::optional<std::string>> getString(std::string key) const;
  ov::async::Task<std::optional<bool>> getBool(std::string key) const;
  ov::async::Task<std::optional<std::int64_t>> getInt(std::string key) const;
  ov::async::Task<std::optional<std::vector<std::string>>> getStringList(std::string key) const;

  ov::async::Task<void> set(std::string key, Json value);
  ov::async::Task<void> remove(std::string key);
  // Returns the new value (none: the entry was removed).
  ov::async::Task<std::optional<Json>> update(std::string key, Change change);

 private:
  ov::async::Task<void> write(Preferences::Pending pending);

  Preferences* store_;
};

}  // namespace ov::prefs
