#include "platform/lazy_library/lazy_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <utility>

namespace ov::lazy {
namespace {

std::mutex mutex;
std::map<std::string, std::filesystem::path> overrides;
std::map<std::pair<std::filesystem::path, std::string>, Entry> loaded;

std::filesystem::path usualFile(const std::string& name) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&usualFile), &info) == 0 || info.dli_fname == nullptr) {
    return name;
  }
  return std::filesystem::path(info.dli_fname).parent_path() / ".." / "lib" / name;
}

Entry load(const std::filesystem::path& file, const std::string& symbol) {
  Entry entry;
  // Loaded libraries stay: WebKit, for one, cannot be unloaded.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    entry.error = error != nullptr ? error : "cannot load " + file.string();
    return entry;
  }
  entry.symbol = dlsym(handle, symbol.c_str());
  if (entry.symbol == nullptr) {
    entry.error = file.string() + " has no " + symbol;
  }
  return entry;
}

}  // namespace

const Entry& entry(const std::string& name, const std::string& symbol) {
  const std::lock_guard lock(mutex);
  const auto override = overrides.find(name);
  const std::filesystem::path file =
      override != overrides.end() ? override->second : usualFile(name);
  auto key = std::make_pair(file, symbol);
  auto found = loaded.find(key);
  if (found == loaded.end()) {
    found = loaded.emplace(key, load(file, symbol)).first;
  }
  return found->second;
}

void setLibraryFileForTesting(const std::string& name, std::filesystem::path file) {
  const std::lock_guard lock(mutex);
  if (file.empty()) {
    overrides.erase(name);
  } else {
    overrides[name] = std::move(file);
  }
}

}  // namespace ov::lazy
