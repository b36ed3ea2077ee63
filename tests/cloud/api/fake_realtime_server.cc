#include "tests/cloud/api/fake_realtime_server.h"

namespace ov::testing {

struct FakeRealtimeServer::Connection {
  FakeRealtimeServer* server;
  int index;
  SoupWebsocketConnection* socket;
  std::string url;
  std::string protocol;
};

namespace {

void sendText(SoupWebsocketConnection* socket, const std::string& text) {
  if (soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_OPEN) {
    soup_websocket_connection_send_text(socket, text.c_str());
  }
}

}  // namespace

FakeRealtimeServer::FakeRealtimeServer(Behaviour behaviour) : behaviour_(behaviour) {
  server_.handleWebSocket("/graphql/realtime", {"graphql-ws"},
                          [this](SoupWebsocketConnection* socket) { accept(socket); });
  server_.start();
}

FakeRealtimeServer::~FakeRealtimeServer() = default;

void FakeRealtimeServer::accept(SoupWebsocketConnection* socket) {
  auto connection = std::make_shared<Connection>();
  connection->server = this;
  connection->socket = socket;
  char* url = g_uri_to_string(soup_websocket_connection_get_uri(socket));
  connection->url = url;
  g_free(url);
  const char* protocol = soup_websocket_connection_get_protocol(socket);
  connection->protocol = protocol != nullptr ? protocol : "";
  {
    std::lock_guard lock(mutex_);
    connection->index = static_cast<int>(connections_.size());
    connections_.push_back(connection);
  }
  g_signal_connect(
      socket, "message",
      G_CALLBACK(+[](SoupWebsocketConnection* s, int, GBytes* bytes, Connection* c) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        json::Json message = json::Json::parse(std::string(data, size), nullptr, false);
        FakeRealtimeServer* self = c->server;
        {
          std::lock_guard lock(self->mutex_);
          self->sent_.push_back({c->index, message});
        }
        const std::string type = message.is_object() ? message.value("type", "") : "";
        if (type == "connection_init" && self->behaviour_.refuseCode != 0) {
          sendText(s,
                   json::Json{
                       {"type", "connection_error"},
                       {"payload",
                        {{"errors",
                          {{{"message", "Refused"}, {"errorCode", self->behaviour_.refuseCode}}}}}}}
                       .dump());
        } else if (type == "connection_init") {
          sendText(s, json::Json{{"type", "connection_ack"},
                                 {"payload",
                                  {{"connectionTimeoutMs", self->behaviour_.connectionTimeoutMs}}}}
                          .dump());
          if (self->behaviour_.keepAliveEvery.count() > 0) {
            std::shared_ptr<Connection> shared;
            {
              std::lock_guard lock(self->mutex_);
              shared = self->connections_[static_cast<std::size_t>(c->index)];
            }
            self->keepAlive(shared);
          }
        } else if (type == "start" && self->behaviour_.acknowledgeStarts) {
          sendText(s, json::Json{{"type", "start_ack"}, {"id", message["id"]}}.dump());
        } else if (type == "stop") {
          sendText(s, json::Json{{"type", "complete"}, {"id", message["id"]}}.dump());
        }
      }),
      connection.get());
}

void FakeRealtimeServer::keepAlive(std::shared_ptr<Connection> connection) {
  server_.later(behaviour_.keepAliveEvery, [this, connection] {
    if (silenced_ ||
        soup_websocket_connection_get_state(connection->socket) != SOUP_WEBSOCKET_STATE_OPEN) {
      return;
    }
    sendText(connection->socket, R"({"type":"ka"})");
    keepAlive(connection);
  });
}

int FakeRealtimeServer::connections() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(connections_.size());
}

std::string FakeRealtimeServer::connectionUrl(int index) const {
  std::lock_guard lock(mutex_);
  return connections_.at(static_cast<std::size_t>(index))->url;
}

std::string FakeRealtimeServer::connectionProtocol(int index) const {
  std::lock_guard lock(mutex_);
  return connections_.at(static_cast<std::size_t>(index))->protocol;
}

std::vector<FakeRealtimeServer::Sent> FakeRealtimeServer::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<FakeRealtimeServer::Sent> FakeRealtimeServer::sentOfType(
    const std::string& type) const {
  std::vector<Sent> out;
  for (Sent& s : sent()) {
    if (s.message.is_object() && s.message.value("type", "") == type) {
      out.push_back(std::move(s));
    }
  }
  return out;
}

void FakeRealtimeServer::send(const std::string& text, int index) {
  std::shared_ptr<Connection> connection;
  {
    std::lock_guard lock(mutex_);
    connection = connections_.at(
        static_cast<std::size_t>(index < 0 ? static_cast<int>(connections_.size()) - 1 : index));
  }
  server_.later(std::chrono::milliseconds(0),
                [connection, text] { sendText(connection->socket, text); });
}

void FakeRealtimeServer::dropAll() {
  std::vector<std::shared_ptr<Connection>> all;
  {
    std::lock_guard lock(mutex_);
    all = connections_;
  }
  server_.later(std::chrono::milliseconds(0), [all] {
    for (const auto& connection : all) {
      if (soup_websocket_connection_get_state(connection->socket) == SOUP_WEBSOCKET_STATE_OPEN) {
        soup_websocket_connection_close(connection->socket, SOUP_WEBSOCKET_CLOSE_GOING_AWAY,
                                        nullptr);
      }
    }
  });
}

void FakeRealtimeServer::silence() {
  silenced_ = true;
}

}  // namespace ov::testing
