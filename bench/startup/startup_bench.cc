#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include "tests/host/x11_window_probe.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// bin/orvanta of the same build tree as this program (bench/startup_bench).
fs::path program() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "orvanta";
}

// From the exec of bin/orvanta until its window is mapped on the display.
void BM_ExecToWindowMapped(benchmark::State& state) {
  ov::testing::X11WindowProbe probe;
  auto path = program();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("could not start bin/orvanta");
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
BENCHMARK(BM_ExecToWindowMapped)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
