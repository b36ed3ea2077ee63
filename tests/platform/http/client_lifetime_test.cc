// The async lifetime rules with real requests: one shared request for many callers, and a
// screen that goes away while its request is still out.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/run_until_complete.h"
#include "platform/async/shared_task.h"
#include "platform/async/task_scope.h"
#include "platform/http/client.h"
#include "tests/support/soup_test_server.h"

namespace ov::http {
namespace {

using namespace std::chrono_literals;

class ClientLifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.handle("/profile", [this](SoupServerMessage* m) {
      soup_server_message_pause(m);
      g_object_ref(m);
      // Answers after a while, so that all callers join the request in flight.
      server_.later(50ms, [this, m] {
        if (fail_) {
          soup_server_message_set_status(m, 500, nullptr);
        } else {
          soup_server_message_set_status(m, 200, nullptr);
          soup_server_message_set_response(m, "application/json", SOUP_MEMORY_COPY,
                                           "{\"name\":\"Ada\"}", 14);
        }
        soup_server_message_unpause(m);
        g_object_unref(m);
      });
    });
    server_.handle("/slow", [this](SoupServerMessage* m) { server_.stall(m); });
    server_.start();
  }

  ov::testing::SoupTestServer server_;
  Client client_;
  std::atomic<bool> fail_{false};
};

async::Task<std::string> fetchName(Client& client, std::string url) {
  auto sending = client.send(Request::get(std::move(url)));
  Response r = co_await sending;
  if (!r.ok())
    throw std::runtime_error("profile lookup failed: " + std::to_string(r.status));
  co_return r.json()["name"].get<std::string>();
}

std::vector<std::string> tenCallers(async::SharedTask<std::string>& shared) {
  std::vector<std::string> results;
  async::TaskScope scope("test");
  for (int i = 0; i < 10; ++i) {
    scope.spawn(
        [](async::SharedTask<std::string>& s, std::vector<std::string>& out) -> async::Task<void> {
          try {
            auto name = s.get();
            out.push_back(co_await name);
          } catch (const std::exception& e) {
            out.push_back(e.what());
          }
        }(shared, results));
  }
  async::runLoopUntil([&] { return results.size() == 10; });
  return results;
}

TEST_F(ClientLifetimeTest, SharedTaskTenCallersOneRequestFailureReachesAllNextCallIsNew) {
  async::SharedTask<std::string> profile(
      [this] { return fetchName(client_, server_.url("/profile")); });

  EXPECT_EQ(tenCallers(profile), std::vector<std::string>(10, "Ada"));
  EXPECT_EQ(server_.requestCount("/profile"), 1);

  fail_ = true;
  EXPECT_EQ(tenCallers(profile), std::vector<std::string>(10, "profile lookup failed: 500"));
  EXPECT_EQ(server_.requestCount("/profile"), 2);

  fail_ = false;
  EXPECT_EQ(async::runUntilComplete(profile.get()), "Ada");
  EXPECT_EQ(server_.requestCount("/profile"), 3);
}

// Stands for a screen: its scope is its last member.
class Screen {
 public:
  Screen(Client& client, std::string url) : client_(client), url_(std::move(url)) {}
  void load() { scope_.spawn(loadName()); }
  int* resumed = nullptr;

 private:
  async::Task<void> loadName() {
    auto sending = client_.send(Request::get(url_));
    Response r = co_await sending;
    name_ = r.body;  // would touch a destroyed screen if resumed late
    ++*resumed;
  }

  Client& client_;
  std::string url_;
  std::string name_;
  async::TaskScope scope_{"Screen"};
};

TEST_F(ClientLifetimeTest, DestroyingTheScopeWhileARequestIsOutCancelsItWithoutResuming) {
  int resumed = 0;
  auto screen = std::make_unique<Screen>(client_, server_.url("/slow"));
  screen->resumed = &resumed;
  screen->load();
  async::runLoopUntil([&] { return server_.requestCount("/slow") == 1; });

  screen.reset();
  async::runLoopUntil([&] { return server_.disconnects() == 1; });
  async::runLoopFor(50ms);
  EXPECT_EQ(resumed, 0);
}

}  // namespace
}  // namespace ov::http
