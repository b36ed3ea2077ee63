#include "engine/engine_project.h"

#include <system_error>

namespace ov::engine {

std::shared_ptr<EngineProject> EngineProject::create() {
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return forProgram(error ? std::filesystem::path() : program);
}

std::shared_ptr<EngineProject> EngineProject::forProgram(const std::filesystem::path& program) {
  auto project = std::make_shared<EngineProject>();
  auto prefix = program.parent_path().parent_path();
  project->applicationLibrary_ = prefix / "lib" / "liborvanta_app.so";
  project->dataDirectory_ = prefix / "share" / "orvanta";
  return project;
}

void EngineProject::setEntryArguments(const char* const* arguments) {
  entryArguments_.clear();
  for (auto it = arguments; it && *it; ++it) {
    entryArguments_.emplace_back(*it);
  }
}

}  // namespace ov::engine
