#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace ov::testing {

// The repository's folder as CTest hands it to every test (ORVANTA_SOURCE_DIR); run outside CTest,
// a clear error instead of a null pointer.
inline std::filesystem::path sourceDir() {
  const char* dir = std::getenv("ORVANTA_SOURCE_DIR");
  if (dir == nullptr || *dir == '\0') {
    throw std::runtime_error("ORVANTA_SOURCE_DIR is not set: run the test through ctest");
  }
  return dir;
}

// A file of the repository's test data (tests/data/), e.g. "vectors/sigv4/get-vanilla.req".
inline std::filesystem::path testData(const std::filesystem::path& relative) {
  return sourceDir() / "tests" / "data" / relative;
}

}  // namespace ov::testing
