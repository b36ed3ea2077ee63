#include "platform/log/throttled_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/run_until_complete.h"

namespace ov::log {
namespace {

using namespace std::chrono_literals;

class ThrottledPrinterTest : public ::testing::Test {
 protected:
  std::vector<std::string> lines_;
  std::int64_t nowMicros_ = 0;
  // 20 bytes a second: two 9-character lines (plus newline) fill a window.
  ThrottledPrinter printer_{[this](std::string_view l) { lines_.emplace_back(l); }, 20,
                            [this] { return nowMicros_; }};
};

TEST_F(ThrottledPrinterTest, SplitsMessagesIntoLines) {
  printer_.print("one\ntwo");
  EXPECT_EQ(lines_, (std::vector<std::string>{"one", "two"}));
}

TEST_F(ThrottledPrinterTest, HoldsWhatExceedsTheBudgetUntilTheNextWindowAndKeepsOrder) {
  printer_.print("line-0001");
  printer_.print("line-0002");
  printer_.print("line-0003");
  printer_.print("line-0004");
  EXPECT_EQ(lines_.size(), 2u);
  EXPECT_EQ(printer_.queuedLines(), 2u);

  nowMicros_ += 999'999;
  printer_.print("line-0005");  // still the same window: queued behind the others
  EXPECT_EQ(lines_.size(), 2u);

  nowMicros_ += 1;
  // The drain timer writes the next window's share.
  ov::async::runLoopUntil([&] { return lines_.size() == 4; });
  EXPECT_EQ(printer_.queuedLines(), 1u);

  printer_.flush();
  EXPECT_EQ(lines_, (std::vector<std::string>{"line-0001", "line-0002", "line-0003", "line-0004",
                                              "line-0005"}));
}

}  // namespace
}  // namespace ov::log
