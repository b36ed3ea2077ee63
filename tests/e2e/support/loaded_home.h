#pragma once
// The signed-in home screen once it has loaded: its tiles are made again when the loading ends,
// and a tile found before then is freed under the test's hands. Waited for however long it takes
// (UiHarness::pumpUntil), naming the caller's line now and then.
#include "app/home/home_screen.h"
#include "tests/support/ui_harness.h"

namespace ov::testing {

inline HomeScreen* waitForLoadedHome(test::UiHarness& ui, const char* file = __builtin_FILE(),
                                     int line = __builtin_LINE()) {
  const auto loaded = [&]() -> HomeScreen* {
    HomeScreen* home = ui.findFirst<HomeScreen>();
    return home != nullptr && !home->model().state().loading ? home : nullptr;
  };
  ui.pumpUntil([&] { return loaded() != nullptr; }, file, line);
  return loaded();
}

}  // namespace ov::testing
