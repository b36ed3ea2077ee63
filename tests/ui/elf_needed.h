#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ov::test {

// The DT_NEEDED entries of a 64-bit ELF file (the libraries the loader maps with it); empty when
// the file is missing or not such a file.
std::vector<std::string> elfNeeded(const std::filesystem::path& file);

}  // namespace ov::test
