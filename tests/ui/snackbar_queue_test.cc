#include "ui/snackbar_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace ov::ui {
namespace {

struct Log {
  std::vector<std::pair<std::string, SnackbarClosedReason>> closed;
  SnackbarClosed recorder(std::string name) {
    return [this, name](SnackbarClosedReason r) { closed.emplace_back(name, r); };
  }
};

TEST(SnackbarQueue, ShowsInOrderOneAtATime) {
  SnackbarQueue queue;
  Log log;
  EXPECT_EQ(queue.current(), nullptr);
  queue.enqueue({.text = "first"}, log.recorder("first"));
  queue.enqueue({.text = "second", .duration = std::chrono::seconds(10)}, log.recorder("second"));
  ASSERT_NE(queue.current(), nullptr);
  EXPECT_EQ(queue.current()->text, "first");
  EXPECT_EQ(queue.current()->duration, kDefaultSnackbarDuration);
  EXPECT_EQ(queue.waiting(), 1u);
  EXPECT_TRUE(queue.closeCurrent(SnackbarClosedReason::timeout));
  EXPECT_EQ(queue.current()->text, "second");
  EXPECT_EQ(queue.current()->duration, std::chrono::seconds(10));
  EXPECT_TRUE(queue.closeCurrent(SnackbarClosedReason::hidden));
  EXPECT_FALSE(queue.closeCurrent(SnackbarClosedReason::hidden));
  ASSERT_EQ(log.closed.size(), 2u);
  EXPECT_EQ(log.closed[0], std::make_pair(std::string("first"), SnackbarClosedReason::timeout));
  EXPECT_EQ(log.closed[1], std::make_pair(std::string("second"), SnackbarClosedReason::hidden));
}

TEST(SnackbarQueue, ClosingAWaitingMessageKeepsTheCurrentOne) {
  SnackbarQueue queue;
  Log log;
  queue.enqueue({.text = "a"}, log.recorder("a"));
  const SnackbarId b = queue.enqueue({.text = "b"}, log.recorder("b"));
  queue.enqueue({.text = "c"}, log.recorder("c"));
  EXPECT_TRUE(queue.close(b, SnackbarClosedReason::hidden));
  EXPECT_FALSE(queue.close(b, SnackbarClosedReason::hidden));
  EXPECT_FALSE(queue.contains(b));
  EXPECT_EQ(queue.current()->text, "a");
  queue.closeCurrent(SnackbarClosedReason::action);
  EXPECT_EQ(queue.current()->text, "c");
}

TEST(SnackbarQueue, ClearEndsEveryMessageCurrentFirst) {
  SnackbarQueue queue;
  Log log;
  queue.enqueue({.text = "a"}, log.recorder("a"));
  queue.enqueue({.text = "b"}, log.recorder("b"));
  queue.clear(SnackbarClosedReason::removed);
  EXPECT_EQ(queue.current(), nullptr);
  ASSERT_EQ(log.closed.size(), 2u);
  EXPECT_EQ(log.closed[0].first, "a");
  EXPECT_EQ(log.closed[1].second, SnackbarClosedReason::removed);
}

TEST(SnackbarQueue, ACallbackMayShowTheNextMessage) {
  SnackbarQueue queue;
  queue.enqueue({.text = "a"}, [&](SnackbarClosedReason) { queue.enqueue({.text = "again"}); });
  queue.closeCurrent(SnackbarClosedReason::timeout);
  ASSERT_NE(queue.current(), nullptr);
  EXPECT_EQ(queue.current()->text, "again");
}

}  // namespace
}  // namespace ov::ui
