#include "platform/desktop/background_job.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/async/run_until_complete.h"

namespace ov::desktop {
namespace {

TEST(RunInBackground, RunsOffTheMainThreadAndRethrowsFailures) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id jobThread;
  ov::async::runUntilComplete(runInBackground([&] { jobThread = std::this_thread::get_id(); }));
  EXPECT_NE(jobThread, std::thread::id());
  EXPECT_NE(jobThread, mainThread);

  EXPECT_THROW(
      ov::async::runUntilComplete(runInBackground([] { throw std::runtime_error("disk full"); })),
      std::runtime_error);
}

}  // namespace
}  // namespace ov::desktop
