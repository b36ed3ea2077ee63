#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/window_manager_name.h"
#include "tests/host/x11_window_probe.h"
#include "tests/plugins/support/main_loop_wait.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ov::testing::buildDir;

const char* const kPrivateLibraries[] = {"liborvanta_engine.so",
                                         "liborvanta_plugin_local_database.so",
                                         "liborvanta_plugin_window_control.so",
                                         "liborvanta_plugin_file_chooser.so",
                                         "liborvanta_plugin_printing.so",
                                         "liborvanta_plugin_sqlite.so",
                                         "liborvanta_plugin_url_launcher.so"};

// One run of the real program, with its output collected; killed if a test leaves it running.
class ProgramRun {
 public:
  struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
  };

  explicit ProgramRun(const fs::path& program, std::vector<std::string> arguments = {}) {
    std::vector<const char*> argv{program.c_str()};
    for (const auto& argument : arguments) {
      argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    g_subprocess_launcher_set_stdout_file_path(launcher, (output_ / "out").c_str());
    g_subprocess_launcher_set_stderr_file_path(launcher, (output_ / "err").c_str());
    GError* error = nullptr;
    process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    if (process_ == nullptr) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
  }

  ~ProgramRun() {
    if (process_ != nullptr) {
      if (!finished_) {
        g_subprocess_force_exit(process_);
        g_subprocess_wait(process_, nullptr, nullptr);
      }
      g_object_unref(process_);
    }
  }

  pid_t pid() const { return std::atoi(g_subprocess_get_identifier(process_)); }

  // Waits until the program has written the text to its standard output ("out") or error ("err");
  // false when it ended without.
  bool waitForOutput(const std::string& text, const char* stream = "out") {
    const auto written = [&] { return readFile(output_ / stream).find(text) != std::string::npos; };
    // The identifier goes once the process has ended.
    ov::testing::runLoopUntil(
        [&] { return written() || g_subprocess_get_identifier(process_) == nullptr; });
    return written();
  }

  // Waits for the program to end by itself.
  Outcome finish() {
    bool done = false;
    g_subprocess_wait_async(
        process_, nullptr,
        [](GObject*, GAsyncResult*, gpointer data) { *static_cast<bool*>(data) = true; }, &done);
    ov::testing::runLoopUntil([&] { return done; });
    finished_ = true;
    return Outcome{g_subprocess_get_exit_status(process_), readFile(output_ / "out"),
                   readFile(output_ / "err")};
  }

 private:
  static std::string readFile(const fs::path& path) {
    std::ostringstream content;
    content << std::ifstream(path).rdbuf();
    return content.str();
  }

  ov::testing::TempDir output_;
  GSubprocess* process_ = nullptr;
  bool finished_ = false;
};

std::string runLdd(const fs::path& program) {
  g_autofree char* out = nullptr;
  const char* argv[] = {"ldd", program.c_str(), nullptr};
  EXPECT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                           nullptr, &out, nullptr, nullptr, nullptr));
  return out ? out : "";
}

// Every private library is found, and in the lib/ folder beside the program's bin/.
void expectPrivateLibrariesFrom(const fs::path& program, const fs::path& libDir) {
  auto ldd = runLdd(program);
  EXPECT_EQ(ldd.find("not found"), std::string::npos) << ldd;
  for (const char* library : kPrivateLibraries) {
    auto start = ldd.find(std::string(library) + " => ");
    ASSERT_NE(start, std::string::npos) << library << " missing in\n" << ldd;
    start += std::string(library).size() + 4;
    auto path = ldd.substr(start, ldd.find(' ', start) - start);
    EXPECT_EQ(fs::canonical(path), fs::canonical(libDir / library)) << ldd;
  }
}

class HostProgramTest : public ::testing::Test {
 protected:
  ov::testing::X11WindowProbe probe_;
};

TEST_F(HostProgramTest, OpensOneWindowAndHandsTheEntryExactlyItsArguments) {
  ProgramRun run(buildDir() / "bin" / "orvanta", {"a", "b"});

  auto windows = probe_.waitForWindows(run.pid());
  // The entry's title step goes through the window-control plug-in once the window is mapped.
  EXPECT_TRUE(run.waitForOutput("[orvanta_app] window title set"));
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].title, "Orvanta");
  EXPECT_EQ(windows[0].width, 1280);
  EXPECT_EQ(windows[0].height, 720);
  // No window manager names itself here: the window keeps the plain title, no header bar.
  EXPECT_TRUE(probe_.wantsWindowManagerDecorations(windows[0].id));

  // Closing the window ends the run normally.
  probe_.requestClose(windows[0].id);
  auto outcome = run.finish();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("[orvanta_app] started with 2 arguments: [\"a\",\"b\"]\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.err.find("[orvanta_app]"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("[engine]"), std::string::npos) << outcome.err;
}

TEST_F(HostProgramTest, UnderGnomeShellTheWindowDrawsItsOwnHeaderBarTitledOrvanta) {
  std::optional<ProgramRun> run;
  std::vector<ov::testing::X11Window> windows;
  {
    ov::testing::WindowManagerName gnomeShell("GNOME Shell");
    run.emplace(buildDir() / "bin" / "orvanta");
    windows = probe_.waitForWindows(run->pid());
  }
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_FALSE(probe_.wantsWindowManagerDecorations(windows[0].id));
  ov::testing::runLoopUntil([&] {
    auto now = probe_.viewableWindows(run->pid());
    return now.size() == 1 && now[0].title == "Orvanta";
  });
  EXPECT_TRUE(run->waitForOutput("[orvanta_app] started"));
}

TEST_F(HostProgramTest, TwoStartsAreTwoProcessesWithAWindowEach) {
  ProgramRun first(buildDir() / "bin" / "orvanta");
  ProgramRun second(buildDir() / "bin" / "orvanta");

  auto firstWindows = probe_.waitForWindows(first.pid());
  auto secondWindows = probe_.waitForWindows(second.pid());

  EXPECT_NE(first.pid(), second.pid());
  ASSERT_EQ(firstWindows.size(), 1u);
  ASSERT_EQ(secondWindows.size(), 1u);
  EXPECT_NE(firstWindows[0].id, secondWindows[0].id);
}

TEST_F(HostProgramTest, ShowsItsWindowWithoutLoadingAnOpenGLDriver) {
  ProgramRun run(buildDir() / "bin" / "orvanta");
  ASSERT_EQ(probe_.waitForWindows(run.pid()).size(), 1u);

  std::ostringstream maps;
  maps << std::ifstream("/proc/" + std::to_string(run.pid()) + "/maps").rdbuf();
  ASSERT_FALSE(maps.str().empty());
  for (const char* driver : {"libGLX", "libEGL", "_dri.so", "libLLVM"}) {
    EXPECT_EQ(maps.str().find(driver), std::string::npos) << driver << " is loaded";
  }
}

TEST_F(HostProgramTest, FindsItsPrivateLibrariesInTheBuildTreesLib) {
  expectPrivateLibrariesFrom(buildDir() / "bin" / "orvanta", buildDir() / "lib");
}

TEST_F(HostProgramTest, RunsFromAnyInstallPrefixAndSurvivesABrokenApplicationLibrary) {
  ov::testing::TempDir prefix;
  g_autofree char* err = nullptr;
  int status = -1;
  const auto build = buildDir();
  const std::string cmake = ov::testing::requiredEnv("ORVANTA_CMAKE");
  const char* install[] = {cmake.c_str(), "--install",           build.c_str(),
                           "--prefix",    prefix.path().c_str(), nullptr};
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(install), nullptr,
                           G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr, &err, &status,
                           nullptr));
  g_autoptr(GError) failure = nullptr;
  ASSERT_TRUE(g_spawn_check_wait_status(status, &failure)) << failure->message << "\n" << err;
  auto program = prefix / "bin" / "orvanta";
  expectPrivateLibrariesFrom(program, prefix / "lib");

  {
    ProgramRun run(program, {"x"});
    auto windows = probe_.waitForWindows(run.pid());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(run.waitForOutput("[orvanta_app] started"));
    probe_.requestClose(windows[0].id);
    auto outcome = run.finish();
    EXPECT_NE(outcome.out.find("started with 1 arguments: [\"x\"]"), std::string::npos);
  }

  fs::remove(prefix / "lib" / "liborvanta_app.so");
  prefix.write("lib/liborvanta_app.so", "not a library");
  ProgramRun broken(program);
  auto windows = probe_.waitForWindows(broken.pid());
  ASSERT_EQ(windows.size(), 1u) << "the window stays, showing the error";
  EXPECT_TRUE(broken.waitForOutput("[engine]", "err"));
  probe_.requestClose(windows[0].id);
  auto outcome = broken.finish();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.err.find("[engine] The application library could not be loaded: "),
            std::string::npos)
      << outcome.err;
}

}  // namespace
