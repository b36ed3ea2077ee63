#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/json/json.h"

namespace ov::test {

// A shipped sample report document (assets/demo/legacy).
inline json::Json sampleJson(const std::string& name) {
  std::ifstream in(std::filesystem::path(std::getenv("ORVANTA_SOURCE_DIR")) / "assets/demo/legacy" /
                   name);
  return json::Json::parse(in);
}

}  // namespace ov::test
