#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::prefs {

class PreferencesFile;

// The application's key-value preferences: JSON values by key, kept in memory and in one JSON
// file that every change replaces atomically. Reads never touch the disk.
//
// A file that cannot be read when the store opens is kept aside (keptAside()), reported as a
// diagnostic, and the store starts empty. A change that cannot be written throws
// std::system_error; it stays in memory and is written with the next change. A value with text
// that is not UTF-8 is refused with std::invalid_argument and changes nothing.
class Preferences {
 public:
  using Json = nlohmann::ordered_json;
  // What update() is given (the current value or none) and returns (none removes the entry).
  using Change = std::function<std::optional<Json>(std::optional<Json>)>;

  explicit Preferences(std::filesystem::path file);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  const std::filesystem::path& file() const;
  const std::optional<std::filesystem::path>& keptAside() const { return keptAside_; }

  std::optional<Json> get(std::string_view key) const;
  bool contains(std::string_view key) const;
  std::vector<std::string> keys() const;
  // Typed reads: none when absent; ov::json::TypeError when the entry has another type.
  std::optional<std::string> getString(std::string_view key) const;
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<std::int64_t> getInt(std::string_view key) const;
  std::optional<double> getDouble(std::string_view key) const;
  std::optional<std::vector<std::string>> getStringList(std::string_view key) const;

  void set(std::string_view key, Json value);
  void remove(std::string_view key);
  void clear();
  // Reads, changes and writes one entry in a single step; returns the new value.
  std::optional<Json> update(std::string_view key, const Change& change);

  // The file of this user's store: <XDG config>/com.orvanta.orvanta_app/preferences.json. The
  // program's composition root opens the one store on it.
  static std::filesystem::path userFile();

  // For AsyncPreferences: applies a change in memory only and returns what must be written.
  struct Pending {
    std::shared_ptr<PreferencesFile> file;
    std::uint64_t generation;
    std::string text;
  };
  Pending stage(std::string_view key, std::optional<Json> value);

 private:
  void persist();

  std::shared_ptr<PreferencesFile> file_;
  Json values_;
  std::uint64_t generation_ = 0;
  std::optional<std::filesystem::path> keptAside_;
};

}  // namespace ov::prefs
