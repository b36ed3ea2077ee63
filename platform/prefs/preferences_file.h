#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ov::prefs {

// The JSON file behind a preferences store. Writes may come from the main loop and from worker
// threads; each carries the generation of the values it holds, and a write older than the one
// already on disk is skipped, so the file always ends with the newest values written.
class PreferencesFile {
 public:
  struct Loaded {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // Set when the file could not be read: where it was kept aside, and why.
    std::optional<std::filesystem::path> keptAside;
    std::string problem;
  };

  explicit PreferencesFile(std::filesystem::path file);

  const std::filesystem::path& path() const { return file_; }

  // Reads the file; a missing file gives no values. A file that cannot be read or is not a JSON
  // object is renamed to "<name>.unreadable-<time>" beside it and reported in the result.
  Loaded load() const;

  // Thread-safe. Throws std::system_error when the file cannot be written.
  void write(std::uint64_t generation, const std::string& text);

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
  std::uint64_t written_ = 0;
};

}  // namespace ov::prefs
