/*
 * Tests the cache in front of the chat status: sharing one request, staying fresh for five
 * minutes, surviving a failed fetch and being emptied at sign-out. Each fetch waits at a gate
 * until the test releases it, which makes it possible to act while a request is on its way. Time
 * comes from a fake clock, so freshness is exact. The tests either start a load and release it
 * themselves or use loadNow, which does both.
 */
#include "app/twin_chat/rura_riva_beta.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/async/completer.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "tests/support/captured_diagnostics.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// A status service whose answers the test releases one at a time.
class FakeStatus {
 public:
  async::Task<ChatStatus> fetch() {
    ++requests;
    async::Completer<bool> gate;
    // The queued copy and the local one must share their state: release() completes the first
    // while the coroutine waits on the second.
    gates_.push_back(gate);
    auto waiting = gate.wait();
    bool ok = co_await waiting;
    if (!ok)
      throw std::runtime_error("Request failed: connection refused (GET /status)");
    ChatStatus status;
    status.practitioner = practitioner;
    co_return status;
  }
  // Answers the oldest waiting fetch and needs one to be waiting, as front() on an empty deque is
  // undefined. With false that fetch throws.
  void release(bool ok = true) {
    gates_.front().complete(ok);
    gates_.pop_front();
  }

  int requests = 0;
  bool practitioner = true;

 private:
  std::deque<async::Completer<bool>> gates_;
};

class RuraRivaBetaTest : public ::testing::Test {
 protected:
  RuraRivaBeta make(bool available = true) {
    return RuraRivaBeta({available, [this] { return status_.fetch(); }, &clock_});
  }

  // Starts a load; its result lands in `out` once it completes.
  void start(RuraRivaBeta& beta, std::optional<std::optional<ChatStatus>>& out,
             bool force = false) {
    // The lambda captures nothing and takes parameters instead: these live in the coroutine frame,
    // whereas captures would vanish with the temporary lambda at the end of the statement. beta
    // and out are still references and must outlive the load.
    scope_.spawn([](RuraRivaBeta& b, std::optional<std::optional<ChatStatus>>& o,
                    bool f) -> async::Task<void> {
      auto loading = b.load(f);
      o = co_await loading;
    }(beta, out, force));
  }
  // The outer optional tells whether the load has finished, the inner one whether it brought a
  // status.
  std::optional<ChatStatus> loadNow(RuraRivaBeta& beta, bool force = false) {
    std::optional<std::optional<ChatStatus>> out;
    start(beta, out, force);
    // A load served from the cache finishes inside start(), and then there is no fetch to release.
    if (!out) {
      status_.release();
      async::runLoopUntil([&] { return out.has_value(); });
    }
    return out.value_or(std::nullopt);
  }

  FakeStatus status_;
  async::FakeClock clock_;
  // Declared last and so destroyed first, before the status service and clock that its tasks use.
  async::TaskScope scope_{"test"};
};

TEST_F(RuraRivaBetaTest, NotConfiguredAsksNothing) {
  RuraRivaBeta beta = make(false);
  std::optional<std::optional<ChatStatus>> out;
  start(beta, out);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, std::nullopt);
  EXPECT_EQ(status_.requests, 0);
}

TEST_F(RuraRivaBetaTest, CallersShareOneRequest) {
  RuraRivaBeta beta = make();
  std::optional<std::optional<ChatStatus>> a, b, forced;
  start(beta, a);
  start(beta, b);
  // Even a forced load joins the request already on its way instead of starting a second.
  start(beta, forced, true);
  EXPECT_EQ(status_.requests, 1);
  status_.release();
  async::runLoopUntil([&] { return a && b && forced; });
  EXPECT_TRUE((*a)->practitioner && (*b)->practitioner && (*forced)->practitioner);
  EXPECT_EQ(status_.requests, 1);
}

TEST_F(RuraRivaBetaTest, FreshForFiveMinutes) {
  RuraRivaBeta beta = make();
  loadNow(beta);
  // At 4:59 the status still comes from the cache; one second later, at exactly five minutes, it
  // is fetched again. Forcing ignores the age.
  clock_.advance(4min + 59s);
  EXPECT_TRUE(loadNow(beta));
  EXPECT_EQ(status_.requests, 1);
  clock_.advance(1s);
  loadNow(beta);
  EXPECT_EQ(status_.requests, 2);
  loadNow(beta, true);
  EXPECT_EQ(status_.requests, 3);
}

TEST_F(RuraRivaBetaTest, UnreachableKeepsTheLastGoodStatus) {
  RuraRivaBeta beta = make();
  loadNow(beta);
  auto fetchedAt = beta.cachedAt();
  clock_.advance(6min);
  // Must be in place before the fetch fails, so that the logged line is caught.
  testing::CapturedDiagnostics diagnostics;
  std::optional<std::optional<ChatStatus>> out;
  start(beta, out);
  status_.release(false);
  async::runLoopUntil([&] { return out.has_value(); });
  ASSERT_TRUE(*out);
  EXPECT_TRUE((*out)->practitioner);
  // The time stays that of the last good fetch, so a failure does not make the old status look
  // new.
  EXPECT_EQ(beta.cachedAt(), fetchedAt);
  // rfind with position 0 looks only at the beginning, which makes this a test for the prefix.
  EXPECT_EQ(diagnostics.lines().at(0).rfind("Report chat status: Request failed", 0), 0u)
      << diagnostics.lines().at(0);
}

TEST_F(RuraRivaBetaTest, SignOutEmptiesTheCache) {
  RuraRivaBeta beta = make();
  loadNow(beta);
  beta.clear();
  EXPECT_FALSE(beta.cached());
  // No time has passed, so only the emptied cache can cause the second request.
  loadNow(beta);
  EXPECT_EQ(status_.requests, 2);
}

TEST_F(RuraRivaBetaTest, FetchEndingAfterSignOutFillsNothing) {
  RuraRivaBeta beta = make();
  std::optional<std::optional<ChatStatus>> out;
  start(beta, out);
  beta.clear();  // the user signs out while the status is on its way
  status_.release();
  async::runLoopUntil([&] { return out.has_value(); });
  // The late result is withheld from the waiting caller as well as from the cache.
  EXPECT_EQ(*out, std::nullopt);
  EXPECT_FALSE(beta.cached());
  EXPECT_FALSE(beta.cachedAt());
}

}  // namespace
}  // namespace ov
