// Writers of the preferences file and of delivered PDFs killed with SIGKILL at random moments:
// the file is always whole and readable, and the next write leaves no temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "platform/desktop/atomic_file.h"
#include "platform/prefs/preferences_file.h"
#include "tests/support/temp_dir.h"

namespace ov::desktop {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr int kKills = 120;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int temporariesOf(const std::filesystem::path& file) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with("." + file.filename().string() + ".tmp-"))
      ++count;
  }
  return count;
}

// A PDF-sized body that tells whether it arrived whole: header and trailer carry the same number.
std::string pdfBody(int n) {
  const std::string mark = std::to_string(n);
  return "%PDF-1.5 " + mark + "\n" + std::string(256 * 1024, 'x') + "\n%%EOF " + mark + "\n";
}

bool isWholePdf(const std::string& bytes) {
  if (!bytes.starts_with("%PDF-1.5 ") || !bytes.ends_with("\n"))
    return false;
  const std::string head = bytes.substr(9, bytes.find('\n') - 9);
  return bytes.ends_with("\n%%EOF " + head + "\n") && bytes == pdfBody(std::stoi(head));
}

std::string prefsBody(int n) {
  return Json{{"n", n}, {"pad", std::string(192 * 1024, 'p')}}.dump();
}

struct Writer {
  const char* name;
  std::function<void(const std::filesystem::path&, int)> write;
  std::function<bool(const std::filesystem::path&)> readable;
};

// Forks a child that writes version after version until it is killed after a random delay.
void killLoop(const Writer& writer) {
  ov::testing::TempDir dir;
  const auto file = dir / (std::string(writer.name) == "prefs" ? "preferences.json" : "Report.pdf");
  writer.write(file, 0);
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int staleSeen = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 1;; ++n)
        writer.write(file, n);
    }
    // Once the child has begun a write (a loaded machine may start it late), at a random moment.
    const auto started = std::chrono::steady_clock::now();
    while (temporariesOf(file) == 0 && std::chrono::steady_clock::now() - started < 2s)
      std::this_thread::sleep_for(100us);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(writer.readable(file)) << writer.name << " torn after kill " << kill;
    staleSeen += temporariesOf(file);
    writer.write(file, -1);
    EXPECT_EQ(temporariesOf(file), 0) << writer.name << " after kill " << kill;
    ASSERT_TRUE(writer.readable(file)) << writer.name;
  }
  // The loop did kill writers half-way through a temporary.
  EXPECT_GT(staleSeen, 0) << writer.name;
  std::printf("%s: %d kills, %d stale temporaries removed by the next write\n", writer.name, kKills,
              staleSeen);
}

TEST(AtomicWriteKillTest, PreferencesFileWriters) {
  killLoop({"prefs",
            [](const std::filesystem::path& file, int n) {
              prefs::PreferencesFile(file).write(1, prefsBody(n));
            },
            [](const std::filesystem::path& file) {
              const auto loaded = prefs::PreferencesFile(file).load();
              return loaded.problem.empty() && !loaded.keptAside && loaded.values.contains("n");
            }});
}

TEST(AtomicWriteKillTest, ReportPdfWriters) {
  killLoop({"pdf",
            [](const std::filesystem::path& file, int n) { writeFileAtomically(file, pdfBody(n)); },
            [](const std::filesystem::path& file) { return isWholePdf(readFile(file)); }});
}

}  // namespace
}  // namespace ov::desktop
