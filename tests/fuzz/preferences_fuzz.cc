// A preferences file as found on disk (written by an older or newer version, or damaged): it is
// read or kept aside, every typed getter takes what it holds, and a write after it succeeds.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/json/type_error.h"
#include "platform/prefs/preferences.h"
#include "tests/fuzz/fuzz_input.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("ov-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "preferences.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ov::prefs::Preferences prefs(file);
  // Typed reads answer json::TypeError for an entry of another type.
  const auto typed = [](auto&& read) {
    try {
      (void)read();
    } catch (const ov::json::TypeError&) {
    }
  };
  for (const std::string& key : prefs.keys()) {
    (void)prefs.get(key);
    typed([&] { return prefs.getString(key); });
    typed([&] { return prefs.getBool(key); });
    typed([&] { return prefs.getInt(key); });
    typed([&] { return prefs.getDouble(key); });
    typed([&] { return prefs.getStringList(key); });
  }
  prefs.set("fuzz.written", ov::json::Json(true));
  if (prefs.getBool("fuzz.written") != true)
    __builtin_trap();
  return 0;
}
