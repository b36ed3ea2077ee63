#pragma once
// The signed-in home screen once it has loaded: its tiles are made again when the loading ends,
// and a tile found before then is freed under the test's hands.
#include <chrono>

#include "app/home/home_screen.h"
#include "tests/support/ui_harness.h"

namespace ov::testing {

inline HomeScreen* waitForLoadedHome(test::UiHarness& ui,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  const auto loaded = [&]() -> HomeScreen* {
    HomeScreen* home = ui.findFirst<HomeScreen>();
    return home != nullptr && !home->model().state().loading ? home : nullptr;
  };
  ui.pumpUntil([&] { return loaded() != nullptr; }, timeout);
  return loaded();
}

}  // namespace ov::testing
