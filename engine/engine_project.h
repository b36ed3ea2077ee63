#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ov::engine {

// Where the application library and its data lie, and the arguments its entry receives.
class EngineProject {
 public:
  // Paths relative to the running program: <prefix>/bin/orvanta -> <prefix>/lib, <prefix>/share.
  static std::shared_ptr<EngineProject> create();
  static std::shared_ptr<EngineProject> forProgram(const std::filesystem::path& program);

  const std::filesystem::path& applicationLibrary() const { return applicationLibrary_; }
  const std::filesystem::path& dataDirectory() const { return dataDirectory_; }

  // A NULL-terminated vector, as the host keeps it; NULL means no arguments.
  void setEntryArguments(const char* const* arguments);
  const std::vector<std::string>& entryArguments() const { return entryArguments_; }

 private:
  std::filesystem::path applicationLibrary_;
  std::filesystem::path dataDirectory_;
  std::vector<std::string> entryArguments_;
};

}  // namespace ov::engine
