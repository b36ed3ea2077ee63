#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ui/elf_needed.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

// lib/ of this build tree (tests/bin/../lib).
fs::path libraryFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib";
}

bool listsWebKit(const std::vector<std::string>& needed) {
  return std::any_of(needed.begin(), needed.end(), [](const std::string& name) {
    return name.starts_with("libwebkit2gtk") || name.starts_with("libjavascriptcoregtk");
  });
}

TEST(HtmlViewLoadingTest, OnlyTheWebViewLibraryNeedsWebKit) {
  const auto app = elfNeeded(libraryFolder() / "liborvanta_app.so");
  ASSERT_FALSE(app.empty()) << "no libraries read from liborvanta_app.so";
  EXPECT_FALSE(listsWebKit(app));
  const auto module = elfNeeded(libraryFolder() / "liborvanta_html_view.so");
  EXPECT_TRUE(listsWebKit(module));
}

TEST(HtmlViewLoadingTest, ReadsNothingFromWhatIsNoLibrary) {
  EXPECT_TRUE(elfNeeded("/nonexistent/lib.so").empty());
  EXPECT_TRUE(elfNeeded("/proc/self/status").empty());
}

}  // namespace
}  // namespace ov::test
