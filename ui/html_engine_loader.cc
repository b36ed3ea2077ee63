#include "ui/html_engine_loader.h"

#include <dlfcn.h>

#include <map>
#include <utility>

namespace ov::ui {
namespace {

std::filesystem::path& libraryOverride() {
  static std::filesystem::path library;
  return library;
}

// The folder layout every shared library of the program relies on ($ORIGIN/../lib).
std::filesystem::path usualLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&usualLibrary), &info) == 0 || info.dli_fname == nullptr) {
    return kHtmlEngineLibrary;
  }
  return std::filesystem::path(info.dli_fname).parent_path() / ".." / "lib" / kHtmlEngineLibrary;
}

HtmlEngineModule load(const std::filesystem::path& library) {
  HtmlEngineModule module;
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    module.error = error != nullptr ? error : "cannot load " + library.string();
    return module;
  }
  using Entry = HtmlEngineFactory (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, kHtmlEngineEntry));
  if (entry == nullptr || entry() == nullptr) {
    module.error = library.string() + " has no " + kHtmlEngineEntry;
    return module;
  }
  module.factory = entry();
  return module;
}

}  // namespace

const HtmlEngineModule& htmlEngineModule() {
  // WebKit cannot be unloaded, so each library loaded stays for the life of the process.
  static std::map<std::filesystem::path, HtmlEngineModule> loaded;
  const std::filesystem::path library =
      libraryOverride().empty() ? usualLibrary() : libraryOverride();
  auto found = loaded.find(library);
  if (found == loaded.end()) {
    found = loaded.emplace(library, load(library)).first;
  }
  return found->second;
}

void setHtmlEngineLibraryForTesting(std::filesystem::path library) {
  libraryOverride() = std::move(library);
}

}  // namespace ov::ui
