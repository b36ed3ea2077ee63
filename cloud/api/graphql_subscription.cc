#include "cloud/api/graphql_subscription.h"

#include <stdexcept>

#include "cloud/api/realtime_connection.h"
#include "platform/async/suspension.h"

namespace ov::cloud {

class GraphQLSubscription::NextAwaiter {
 public:
  explicit NextAwaiter(GraphQLSubscription* stream) : stream_(stream) {}
  NextAwaiter(const NextAwaiter&) = delete;
  NextAwaiter& operator=(const NextAwaiter&) = delete;
  ~NextAwaiter() {
    if (stream_ != nullptr && stream_->waiter_ == this)
      stream_->waiter_ = nullptr;
  }

  bool await_ready() const { return !stream_->events_.empty() || !stream_->isOpen(); }
  template <async::detail::TaskPromise P>
  void await_suspend(std::coroutine_handle<P> h) {
    if (stream_->waiter_ != nullptr)
      throw std::logic_error("GraphQLSubscription: one next() at a time");
    stream_->waiter_ = this;
    suspension_.arm(h, h.promise().cancellable());
  }
  std::optional<SubscriptionEvent> await_resume() {
    suspension_.rethrowIfFailed();
    if (stream_ == nullptr)
      return std::nullopt;
    if (stream_->waiter_ == this)
      stream_->waiter_ = nullptr;
    if (stream_->events_.empty())
      return std::nullopt;
    SubscriptionEvent event = std::move(stream_->events_.front());
    stream_->events_.pop_front();
    return event;
  }
  void wake() { suspension_.wake(); }
  void streamGone() {
    stream_ = nullptr;
    suspension_.wake();
  }

 private:
  GraphQLSubscription* stream_;
  async::detail::Suspension suspension_;
};

GraphQLSubscription::GraphQLSubscription(RealtimeConnection* connection, std::string id)
    : connection_(connection), id_(std::move(id)) {}

GraphQLSubscription::~GraphQLSubscription() {
  close();
  if (waiter_ != nullptr)
    waiter_->streamGone();
}

async::Task<std::optional<SubscriptionEvent>> GraphQLSubscription::next() {
  NextAwaiter awaiter(this);
  co_return co_await awaiter;
}

void GraphQLSubscription::close() {
  events_.clear();
  if (connection_ != nullptr) {
    RealtimeConnection* connection = connection_;
    connection_ = nullptr;
    connection->stop(id_);
  }
  wakeWaiter();
}

void GraphQLSubscription::deliver(SubscriptionEvent event) {
  events_.push_back(std::move(event));
  wakeWaiter();
}

void GraphQLSubscription::end() {
  connection_ = nullptr;
  wakeWaiter();
}

void GraphQLSubscription::wakeWaiter() {
  if (waiter_ == nullptr)
    return;
  NextAwaiter* waiter = waiter_;
  waiter_ = nullptr;
  waiter->wake();
}

}  // namespace ov::cloud
