// Checks the catalogue files and writes the C++ catalogue classes.
// Usage: ov_l10n_gen --template <language> --out <folder> <language>.json...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/l10n_gen/catalogue.h"
#include "tools/l10n_gen/cpp_writer.h"

namespace {

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Unchanged files keep their time stamps, so an edit of one language rebuilds only that language.
void writeIfChanged(const std::filesystem::path& path, const std::string& contents) {
  if (std::filesystem::exists(path) && contentsOf(path) == contents)
    return;
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out.flush())
      throw std::runtime_error("Cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  std::string templateLanguage;
  std::filesystem::path outDir;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--template" && i + 1 < argc) {
      templateLanguage = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else {
      inputs.emplace_back(arg);
    }
  }
  if (templateLanguage.empty() || outDir.empty() || inputs.empty()) {
    std::cerr << "usage: ov_l10n_gen --template <language> --out <folder> <language>.json...\n";
    return 2;
  }
  try {
    std::vector<ov::l10n_gen::LanguageFile> files;
    for (const auto& input : inputs)
      files.push_back(ov::l10n_gen::readLanguageFile(input));
    std::vector<std::string> problems;
    ov::l10n_gen::Catalogue catalogue =
        ov::l10n_gen::checkCatalogue(files, templateLanguage, problems);
    if (!problems.empty()) {
      for (const auto& problem : problems)
        std::cerr << "catalogue: " << problem << "\n";
      return 1;
    }
    std::filesystem::create_directories(outDir);
    for (const auto& [name, contents] : ov::l10n_gen::generateCpp(catalogue)) {
      writeIfChanged(outDir / name, contents);
    }
  } catch (const std::exception& e) {
    std::cerr << "catalogue: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
