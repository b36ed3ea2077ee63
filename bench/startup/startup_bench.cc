#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/host/x11_window_probe.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program of the same build tree as this one (bench/startup_bench).
fs::path builtProgram(const char* relative) {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / relative;
}

fs::path program() {
  return builtProgram("bin/orvanta");
}

// From the exec of the program until its window is mapped on the display.
void measureExecToWindowMapped(benchmark::State& state, const fs::path& path) {
  ov::testing::X11WindowProbe probe;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("could not start the program");
      break;
    }
    auto windows = probe.waitForWindows(pid, 30s);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (windows.empty()) {
      state.SkipWithError("no window within 30 s");
      break;
    }
    state.SetIterationTime(elapsed.count());
  }
  posix_spawn_file_actions_destroy(&actions);
}

void BM_ExecToWindowMapped(benchmark::State& state) {
  measureExecToWindowMapped(state, program());
}
BENCHMARK(BM_ExecToWindowMapped)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The same for a GTK program that only shows an empty window: what GTK itself takes on this
// machine and display, below which bin/orvanta cannot start.
void BM_BareGtkWindowMapped(benchmark::State& state) {
  measureExecToWindowMapped(state, builtProgram("bench/bare_gtk_window"));
}
BENCHMARK(BM_BareGtkWindowMapped)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The application library's load as the engine does it (bound now, symbols local), in a fresh
// child each time: the host has already loaded the engine and GTK.
void BM_DlopenApplicationLibrary(benchmark::State& state) {
  auto lib = program().parent_path().parent_path() / "lib";
  auto engine = lib / "liborvanta_engine.so";
  auto app = lib / "liborvanta_app.so";
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      double seconds = -1;
      if (dlopen(engine.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
        auto start = std::chrono::steady_clock::now();
        if (dlopen(app.c_str(), RTLD_NOW | RTLD_LOCAL))
          seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      [[maybe_unused]] auto written = write(fds[1], &seconds, sizeof seconds);
      _exit(0);
    }
    close(fds[1]);
    double seconds = -1;
    bool read_all = read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (!read_all || seconds < 0) {
      state.SkipWithError("lib/liborvanta_app.so could not be loaded");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_DlopenApplicationLibrary)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
