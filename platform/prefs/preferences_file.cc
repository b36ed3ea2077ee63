#include "platform/prefs/preferences_file.h"

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/desktop/atomic_file.h"

namespace ov::prefs {
namespace {

// A name beside `file` that no earlier backup uses.
std::filesystem::path backupName(const std::filesystem::path& file) {
  GDateTime* now = g_date_time_new_now_utc();
  gchar* stamp = g_date_time_format(now, "%Y%m%dT%H%M%SZ");
  const std::string base = file.string() + ".unreadable-" + stamp;
  g_free(stamp);
  g_date_time_unref(now);
  std::filesystem::path candidate = base;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(candidate, error); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

PreferencesFile::PreferencesFile(std::filesystem::path file) : file_(std::move(file)) {}

PreferencesFile::Loaded PreferencesFile::load() const {
  Loaded loaded;
  std::ifstream in(file_, std::ios::binary);
  if (!in.is_open()) {
    const int error = errno;
    std::error_code ignored;
    // A missing file (also one that a writer is just renaming into place) is an empty store.
    if (error == ENOENT || !std::filesystem::exists(file_, ignored)) {
      return loaded;
    }
    loaded.problem = std::string("cannot be opened: ") + std::strerror(error);
  } else {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
      loaded.problem = "cannot be read";
    } else {
      try {
        auto values = nlohmann::ordered_json::parse(text);
        if (values.is_object()) {
          loaded.values = std::move(values);
          return loaded;
        }
        loaded.problem = "does not hold a JSON object";
      } catch (const nlohmann::json::exception& error) {
        loaded.problem = std::string("is not valid JSON: ") + error.what();
      }
    }
  }
  const auto backup = backupName(file_);
  std::error_code error;
  std::filesystem::rename(file_, backup, error);
  if (error) {
    loaded.problem += "; it could not be kept aside (" + error.message() + ")";
  } else {
    loaded.keptAside = backup;
  }
  return loaded;
}

void PreferencesFile::write(std::uint64_t generation, const std::string& text) {
  const std::lock_guard lock(mutex_);
  if (generation <= written_) {
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  if (error) {
    throw std::system_error(error, "Could not create the folder of " + file_.string());
  }
  ov::desktop::writeFileAtomically(file_, text);
  written_ = generation;
}

}  // namespace ov::prefs
