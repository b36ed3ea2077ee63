#include "platform/desktop/unused_file_name.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace ov::desktop {
namespace {

namespace fs = std::filesystem;

TEST(UnusedFilePath, NumbersTheNameUntilItIsFree) {
  struct Case {
    std::vector<std::string> existing;
    std::string name;
    std::string chosen;
  };
  const Case cases[] = {
      {{}, "Orvanta_Report_2026-12-15.pdf", "Orvanta_Report_2026-12-15.pdf"},
      {{"a.pdf"}, "a.pdf", "a (2).pdf"},
      {{"a.pdf", "a (2).pdf", "a (3).pdf"}, "a.pdf", "a (4).pdf"},
      {{"a.pdf", "a (3).pdf"}, "a.pdf", "a (2).pdf"},
      {{"notes"}, "notes", "notes (2)"},
      {{"x.tar.pdf"}, "x.tar.pdf", "x.tar (2).pdf"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    for (const std::string& name : c.existing)
      std::ofstream(dir.path() / name) << "kept";
    EXPECT_EQ(unusedFilePath(dir.path(), c.name), dir.path() / c.chosen) << c.name;
  }
}

TEST(UnusedFilePath, ADanglingLinkOrAFolderCountsAsTaken) {
  testing::TempDir dir;
  fs::create_symlink(dir.path() / "missing", dir.path() / "a.pdf");
  fs::create_directory(dir.path() / "a (2).pdf");
  EXPECT_EQ(unusedFilePath(dir.path(), "a.pdf"), dir.path() / "a (3).pdf");
}

}  // namespace
}  // namespace ov::desktop
