#include "platform/http/web_socket.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/support/soup_test_server.h"

namespace ov::http {
namespace {

using namespace std::chrono_literals;

TEST(WebSocketTest, NegotiatesASubProtocolExchangesMessagesAndSeesTheClose) {
  ov::testing::SoupTestServer server;
  server.handleWebSocket("/graphql", {"graphql-ws"}, [](SoupWebsocketConnection* c) {
    g_signal_connect(c, "message",
                     G_CALLBACK(+[](SoupWebsocketConnection* c, gint type, GBytes* data, gpointer) {
                       gsize size = 0;
                       const void* bytes = g_bytes_get_data(data, &size);
                       std::string text(static_cast<const char*>(bytes), size);
                       if (type == SOUP_WEBSOCKET_DATA_TEXT && text == "bye") {
                         soup_websocket_connection_close(c, 4001, "done");
                       } else if (type == SOUP_WEBSOCKET_DATA_TEXT) {
                         soup_websocket_connection_send_text(c, ("echo " + text).c_str());
                       } else {
                         soup_websocket_connection_send_binary(c, text.data(), text.size());
                       }
                     }),
                     nullptr);
  });
  server.start();

  Client client;
  auto session = [](Client& client, std::string url) -> async::Task<std::vector<std::string>> {
    auto connecting = client.connectWebSocket(url, {"graphql-transport-ws", "graphql-ws"});
    std::unique_ptr<WebSocket> socket = co_await connecting;
    std::vector<std::string> seen{"protocol " + socket->protocol()};
    socket->sendText("hello");
    socket->sendBinary(std::string("\x00\x01", 2));
    socket->sendText("bye");
    for (;;) {
      auto receiving = socket->receive();
      std::optional<WebSocket::Message> m = co_await receiving;
      if (!m)
        break;
      seen.push_back((m->type == WebSocket::Message::Type::Text ? "text " : "binary ") +
                     std::to_string(m->data.size()) + " " + m->data);
    }
    seen.push_back("closed " + std::to_string(socket->closeCode()));
    co_return seen;
  };
  EXPECT_EQ(async::runUntilComplete(session(client, server.wsUrl("/graphql"))),
            (std::vector<std::string>{"protocol graphql-ws", "text 10 echo hello",
                                      "binary 2 " + std::string("\x00\x01", 2), "closed 4001"}));
}

}  // namespace
}  // namespace ov::http
