#include "platform/http/web_socket.h"

#include <libsoup/soup.h>

#include <stdexcept>

#include "platform/async/errors.h"
#include "platform/async/suspension.h"

namespace ov::http {

class WebSocket::ReceiveAwaiter {
 public:
  explicit ReceiveAwaiter(WebSocket* socket) : socket_(socket) {}
  ReceiveAwaiter(const ReceiveAwaiter&) = delete;
  ReceiveAwaiter& operator=(const ReceiveAwaiter&) = delete;
  ~ReceiveAwaiter() {
    if (socket_ != nullptr && socket_->waiter_ == this)
      socket_->waiter_ = nullptr;
  }

  bool await_ready() const { return !socket_->inbox_.empty() || socket_->closed_; }
  template <async::detail::TaskPromise P>
  void await_suspend(std::coroutine_handle<P> h) {
    if (socket_->waiter_ != nullptr)
      throw std::logic_error("WebSocket: one receive at a time");
    socket_->waiter_ = this;
    suspension_.arm(h, h.promise().cancellable());
  }
  std::optional<Message> await_resume() {
    suspension_.rethrowIfFailed();
    if (socket_->waiter_ == this)
      socket_->waiter_ = nullptr;
    if (socket_->inbox_.empty())
      return std::nullopt;
    Message m = std::move(socket_->inbox_.front());
    socket_->inbox_.pop_front();
    return m;
  }
  void wake() { suspension_.wake(); }
  void socketGone() {
    socket_ = nullptr;
    suspension_.wake(std::make_exception_ptr(async::CancelledError()));
  }

 private:
  WebSocket* socket_;
  async::detail::Suspension suspension_;
};

WebSocket::WebSocket(async::GObjectPtr<SoupWebsocketConnection> connection)
    : connection_(std::move(connection)) {
  g_signal_connect(connection_.get(), "message", G_CALLBACK(&WebSocket::onMessage), this);
  g_signal_connect(connection_.get(), "closed", G_CALLBACK(&WebSocket::onClosed), this);
  closed_ = soup_websocket_connection_get_state(connection_.get()) == SOUP_WEBSOCKET_STATE_CLOSED;
}

WebSocket::~WebSocket() {
  if (waiter_ != nullptr)
    waiter_->socketGone();
  g_signal_handlers_disconnect_by_data(connection_.get(), this);
  if (soup_websocket_connection_get_state(connection_.get()) == SOUP_WEBSOCKET_STATE_OPEN) {
    soup_websocket_connection_close(connection_.get(), SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
  }
}

std::string WebSocket::protocol() const {
  const char* p = soup_websocket_connection_get_protocol(connection_.get());
  return p != nullptr ? p : "";
}

bool WebSocket::isOpen() const {
  return soup_websocket_connection_get_state(connection_.get()) == SOUP_WEBSOCKET_STATE_OPEN;
}

void WebSocket::sendText(std::string_view text) {
  std::string copy(text);  // soup wants a NUL-terminated string
  soup_websocket_connection_send_text(connection_.get(), copy.c_str());
}

void WebSocket::sendBinary(std::string_view bytes) {
  soup_websocket_connection_send_binary(connection_.get(), bytes.data(), bytes.size());
}

async::Task<std::optional<WebSocket::Message>> WebSocket::receive() {
  ReceiveAwaiter awaiter(this);
  co_return co_await awaiter;
}

void WebSocket::close(int code, std::string_view reason) {
  if (soup_websocket_connection_get_state(connection_.get()) != SOUP_WEBSOCKET_STATE_OPEN)
    return;
  std::string text(reason);
  soup_websocket_connection_close(connection_.get(), static_cast<gushort>(code),
                                  text.empty() ? nullptr : text.c_str());
}

int WebSocket::closeCode() const {
  return soup_websocket_connection_get_close_code(connection_.get());
}

void WebSocket::onMessage(SoupWebsocketConnection*, int type, GBytes* data, void* self) {
  auto* socket = static_cast<WebSocket*>(self);
  gsize size = 0;
  const char* bytes = static_cast<const char*>(g_bytes_get_data(data, &size));
  socket->inbox_.push_back(
      Message{type == SOUP_WEBSOCKET_DATA_TEXT ? Message::Type::Text : Message::Type::Binary,
              std::string(bytes != nullptr ? bytes : "", size)});
  socket->wakeWaiter();
}

void WebSocket::onClosed(SoupWebsocketConnection*, void* self) {
  auto* socket = static_cast<WebSocket*>(self);
  socket->closed_ = true;
  socket->wakeWaiter();
}

void WebSocket::wakeWaiter() {
  if (waiter_ == nullptr)
    return;
  ReceiveAwaiter* w = waiter_;
  waiter_ = nullptr;
  w->wake();
}

}  // namespace ov::http
