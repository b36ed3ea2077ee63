#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "tests/support/legacy_sample.h"

namespace ov::pdf_tools {

// Output of a shell command, stderr included.
inline std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), n);
  const int rc = pclose(pipe);
  if (status != nullptr)
    *status = rc;
  return out;
}

using test::sampleJson;

// Lines of pdftotext's output for one page, blank ones dropped.
inline std::vector<std::string> pageLines(const std::filesystem::path& file, int page) {
  const std::string text = run("pdftotext -layout -f " + std::to_string(page) + " -l " +
                               std::to_string(page) + " '" + file.string() + "' -");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    const auto first = line.find_first_not_of(" \f");
    if (first != std::string::npos)
      lines.push_back(line.substr(first));
    start = end + 1;
  }
  return lines;
}

// The URI of every link annotation of the file, in file order (cairo writes annotations as plain
// objects).
inline std::vector<std::string> linkUris(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> uris;
  const std::string key = "/URI (";
  for (auto at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    std::string uri;
    for (std::size_t i = at + key.size(); i < bytes.size() && bytes[i] != ')'; ++i) {
      if (bytes[i] == '\\' && i + 1 < bytes.size())
        ++i;
      uri += bytes[i];
    }
    uris.push_back(uri);
  }
  return uris;
}

inline int pageCount(const std::string& pdfinfo) {
  const auto at = pdfinfo.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(pdfinfo.c_str() + at + 6);
}

}  // namespace ov::pdf_tools
