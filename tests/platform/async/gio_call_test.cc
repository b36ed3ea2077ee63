#include "platform/async/gio_call.h"

#include <gio/gunixinputstream.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/async/errors.h"
#include "platform/async/gobject_ptr.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

// A read from a pipe completes only once the test writes to it.
class GioCallTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    stream_ = GObjectPtr<GInputStream>(g_unix_input_stream_new(fds_[0], TRUE));
  }
  void TearDown() override {
    stream_.reset();
    close(fds_[1]);
  }
  void write(const std::string& s) {
    ASSERT_EQ(::write(fds_[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }

  Task<std::string> readSome() {
    auto buffer = std::make_unique<char[]>(64);
    GInputStream* stream = stream_.get();
    char* data = buffer.get();
    auto read = GioCall<gssize>(
        [stream, data](GCancellable* c, GAsyncReadyCallback cb, gpointer user) {
          g_input_stream_read_async(stream, data, 64, G_PRIORITY_DEFAULT, c, cb, user);
        },
        [](GObject* source, GAsyncResult* result, GError** error) {
          return g_input_stream_read_finish(G_INPUT_STREAM(source), result, error);
        });
    gssize n = co_await read;
    co_return std::string(data, static_cast<std::size_t>(n));
  }

  int fds_[2] = {-1, -1};
  GObjectPtr<GInputStream> stream_;
};

TEST_F(GioCallTest, ResumesWithTheResult) {
  write("hello");
  EXPECT_EQ(runUntilComplete(readSome()), "hello");
}

TEST_F(GioCallTest, CancellingEndsTheCallWithCancelledError) {
  Cancellable c = Cancellable::create();
  g_timeout_add(
      10,
      [](gpointer p) -> gboolean {
        g_cancellable_cancel(static_cast<GCancellable*>(p));
        return G_SOURCE_REMOVE;
      },
      c.get());
  EXPECT_THROW(runUntilComplete(readSome(), c), CancelledError);
}

TEST_F(GioCallTest, DestroyedScopeCancelsTheCallAndNeverResumes) {
  bool resumed = false;
  {
    TaskScope scope("Reader");
    scope.spawn([](GioCallTest& t, bool& r) -> Task<void> {
      auto read = t.readSome();
      co_await read;
      r = true;
    }(*this, resumed));
    runLoopFor(10ms);
  }
  runLoopFor(20ms);  // the cancelled call's callback comes and frees its state
  write("late");
  runLoopFor(20ms);
  EXPECT_FALSE(resumed);
  // The abandoned read was cancelled, so the data is still in the pipe.
  char buffer[8] = {};
  EXPECT_EQ(g_input_stream_read(stream_.get(), buffer, sizeof buffer, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(buffer, 4), "late");
}

TEST(GioCallErrorTest, AGErrorBecomesGioErrorWithItsMessage) {
  auto open = []() -> Task<void> {
    GObjectPtr<GFile> file(g_file_new_for_path("/nonexistent/orvanta-test"));
    GFile* f = file.get();
    auto read = GioCall<GObjectPtr<GFileInputStream>>(
        [f](GCancellable* c, GAsyncReadyCallback cb, gpointer user) {
          g_file_read_async(f, G_PRIORITY_DEFAULT, c, cb, user);
        },
        [](GObject* source, GAsyncResult* result, GError** error) {
          return GObjectPtr<GFileInputStream>(g_file_read_finish(G_FILE(source), result, error));
        });
    co_await read;
  };
  try {
    runUntilComplete(open());
    FAIL() << "no error";
  } catch (const GioError& e) {
    EXPECT_EQ(e.domain(), G_IO_ERROR);
    EXPECT_EQ(e.code(), G_IO_ERROR_NOT_FOUND);
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos);
  }
}

}  // namespace
}  // namespace ov::async
