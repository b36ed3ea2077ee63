#pragma once

#include <filesystem>
#include <string>

namespace ov::lazy {

struct Entry {
  void* symbol = nullptr;  // null when the library or the symbol could not be loaded
  std::string error;
};

// `symbol` of the program's library `name` (e.g. "liborvanta_html_view.so") in lib/ of the tree
// holding this code: beside a library in lib/, ../lib from a program in bin/ ($ORIGIN/../lib, as
// every shared library of the program finds the others). Loaded once with RTLD_NOW|RTLD_LOCAL and
// never unloaded; a failure is kept too.
const Entry& entry(const std::string& name, const std::string& symbol);

// Loads `name` from `file` instead (empty: from the usual place) from the next entry() on.
void setLibraryFileForTesting(const std::string& name, std::filesystem::path file);

}  // namespace ov::lazy
