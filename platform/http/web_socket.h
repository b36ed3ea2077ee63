#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/gobject_ptr.h"
#include "platform/async/task.h"

typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

namespace ov::http {

// An open WebSocket connection (from Client::connectWebSocket).
//
//   auto receiving = socket->receive();
//   std::optional<WebSocket::Message> m = co_await receiving;   // nullopt once closed
class WebSocket {
 public:
  struct Message {
    enum class Type { Text, Binary } type;
    std::string data;
  };

  explicit WebSocket(async::GObjectPtr<SoupWebsocketConnection> connection);
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // The sub-protocol the server chose; "" when none.
  std::string protocol() const;
  bool isOpen() const;
  void sendText(std::string_view text);
  void sendBinary(std::string_view bytes);
  // Messages in arrival order; nullopt once the connection is closed and nothing is left.
  async::Task<std::optional<Message>> receive();
  void close(int code = 1000, std::string_view reason = {});
  // The code the peer closed with (0 while open).
  int closeCode() const;

  class ReceiveAwaiter;

 private:
  static void onMessage(SoupWebsocketConnection*, int type, GBytes* data, void* self);
  static void onClosed(SoupWebsocketConnection*, void* self);
  void wakeWaiter();

  async::GObjectPtr<SoupWebsocketConnection> connection_;
  std::deque<Message> inbox_;
  bool closed_ = false;
  ReceiveAwaiter* waiter_ = nullptr;
};

}  // namespace ov::http
