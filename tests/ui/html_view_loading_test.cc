#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ui/elf_needed.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// lib/ of this build tree (tests/bin/../lib, a link to it).
fs::path libraryFolder() {
  return fs::canonical(fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib");
}

bool listsWebKit(const std::vector<std::string>& needed) {
  return std::any_of(needed.begin(), needed.end(), [](const std::string& name) {
    return name.starts_with("libwebkit2gtk") || name.starts_with("libjavascriptcoregtk");
  });
}

bool listsPoppler(const std::vector<std::string>& needed) {
  return std::any_of(needed.begin(), needed.end(),
                     [](const std::string& name) { return name.starts_with("libpoppler"); });
}

TEST(HtmlViewLoadingTest, OnlyTheirOwnLibrariesNeedWebKitAndPoppler) {
  const fs::path program = libraryFolder().parent_path() / "bin" / "orvanta";
  for (const fs::path& file : {program, libraryFolder() / "liborvanta_app.so",
                               libraryFolder() / "liborvanta_plugin_printing.so"}) {
    const auto needed = elfNeeded(file);
    ASSERT_FALSE(needed.empty()) << "no libraries read from " << file;
    EXPECT_FALSE(listsWebKit(needed)) << file;
    EXPECT_FALSE(listsPoppler(needed)) << file;
  }
  EXPECT_TRUE(listsWebKit(elfNeeded(libraryFolder() / "liborvanta_html_view.so")));
  EXPECT_TRUE(listsPoppler(elfNeeded(libraryFolder() / "liborvanta_pdf_pages.so")));
}

TEST(HtmlViewLoadingTest, ReadsNothingFromWhatIsNoLibrary) {
  EXPECT_TRUE(elfNeeded("/nonexistent/lib.so").empty());
  EXPECT_TRUE(elfNeeded("/proc/self/status").empty());
}

}  // namespace
}  // namespace ov::test
