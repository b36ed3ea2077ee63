#include "platform/desktop/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace ov::desktop {
namespace {

using ::testing::HasSubstr;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Lowers the largest file this process may write, so that a write fails half-way as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(WriteFileAtomically, CreatesAndReplacesWholeFiles) {
  ov::testing::TempDir dir;
  const auto file = dir / "report.pdf";
  writeFileAtomically(file, std::string("%PDF\0first", 10));
  EXPECT_EQ(readFile(file), std::string("%PDF\0first", 10));

  // A reader that opened the old file keeps reading the old content.
  std::ifstream oldReader(file, std::ios::binary);
  writeFileAtomically(file, "second");
  EXPECT_EQ(readFile(file), "second");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldReader), {}),
            std::string("%PDF\0first", 10));
  EXPECT_THAT(folderEntries(dir.path()), ::testing::ElementsAre("report.pdf"));
}

TEST(WriteFileAtomically, FailedWriteLeavesNoPartialFile) {
  ov::testing::TempDir dir;
  const auto file = dir / "prefs.json";
  writeFileAtomically(file, "{\"old\": true}");
  const std::string large(64 * 1024, 'x');
  {
    FileSizeLimit limit(4096);
    EXPECT_THAT([&] { writeFileAtomically(file, large); },
                ::testing::ThrowsMessage<std::system_error>(
                    HasSubstr("Could not write " + file.string() + " (write)")));
  }
  EXPECT_EQ(readFile(file), "{\"old\": true}");
  EXPECT_THAT(folderEntries(dir.path()), ::testing::ElementsAre("prefs.json"));
}

TEST(WriteFileAtomically, MissingFolderIsAnErrorNamingTheFile) {
  ov::testing::TempDir dir;
  const auto file = dir / "gone/report.pdf";
  EXPECT_THAT([&] { writeFileAtomically(file, "x"); },
              ::testing::ThrowsMessage<std::system_error>(HasSubstr(file.string())));
  EXPECT_TRUE(folderEntries(dir.path()).empty());
}

}  // namespace
}  // namespace ov::desktop
