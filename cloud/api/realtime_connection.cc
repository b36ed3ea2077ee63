#include "cloud/api/realtime_connection.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "cloud/api/api_exception.h"
#include "cloud/api/realtime_authorization.h"
#include "cloud/auth/auth_exception.h"
#include "platform/async/errors.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/sleep.h"
#include "platform/crypto/random.h"
#include "platform/json/json_member.h"
#include "platform/log/log.h"

namespace ov::cloud {
namespace {

const log::Logger kLog("Realtime");

double secureRandom() {
  const crypto::Bytes bytes = crypto::randomBytes(sizeof(std::uint32_t));
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value / 4294967296.0;
}

bool refusedForGood(int errorCode) {
  return errorCode == 400 || errorCode == 401 || errorCode == 403;
}

// No authorisation can be had for the mode (not signed in, no key): trying again will not help.
bool lacksCredentials(const std::exception& error) {
  if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
    return api->kind() == ApiException::Kind::noCredentials;
  }
  if (const auto* auth = dynamic_cast<const AuthException*>(&error)) {
    return auth->kind() != AuthErrorKind::network;
  }
  return false;
}

std::string firstMessage(const RealtimeMessage& message, const char* fallback) {
  return !message.errors.empty() && !message.errors.front().message.empty()
             ? message.errors.front().message
             : fallback;
}

}  // namespace

// The service will not have this connection; every subscription ends.
class RealtimeConnection::Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

RealtimeConnection::RealtimeConnection(std::string endpoint, Authorizer authorizer,
                                       http::Client& http, async::Clock& clock, Options options)
    : endpoint_(std::move(endpoint)),
      authorizer_(std::move(authorizer)),
      http_(http),
      clock_(clock),
      options_(std::move(options)) {
  if (!options_.sleep) {
    options_.sleep = [](std::chrono::milliseconds duration) { return async::sleepFor(duration); };
  }
  if (!options_.random) {
    options_.random = secureRandom;
  }
}

RealtimeConnection::~RealtimeConnection() {
  for (Entry& entry : entries_) {
    entry.stream->end();
  }
  entries_.clear();
}

std::unique_ptr<GraphQLSubscription> RealtimeConnection::subscribe(GraphQLRequest request,
                                                                   AuthorizationMode mode) {
  std::unique_ptr<GraphQLSubscription> stream(new GraphQLSubscription(this, crypto::uuidV4()));
  entries_.push_back(Entry{stream.get(), std::move(request), mode});
  if (acknowledged_) {
    scope_.spawn(start(stream->id(), session_));
  }
  ensureRunning();
  return stream;
}

std::chrono::milliseconds RealtimeConnection::backoff(int attempt) const {
  auto delay = options_.backoffBase;
  for (int i = 0; i < attempt && delay < options_.backoffMax; ++i) {
    delay *= 2;
  }
  delay = std::min(delay, options_.backoffMax);
  const double jitter = 0.5 + 0.5 * std::clamp(options_.random(), 0.0, 1.0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(delay.count() * jitter));
}

RealtimeConnection::Entry* RealtimeConnection::find(const std::string& id) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.stream->id() == id; });
  return it == entries_.end() ? nullptr : &*it;
}

void RealtimeConnection::stop(const std::string& id) {
  Entry* entry = find(id);
  if (entry == nullptr) {
    return;
  }
  const bool sent = entry->startSent;
  entries_.remove_if([&](const Entry& e) { return &e == entry; });
  if (socket_ == nullptr) {
    return;
  }
  if (sent && socket_->isOpen()) {
    socket_->sendText(RealtimeMessage::stop(id));
  }
  if (entries_.empty()) {
    closedWhenIdle_ = true;
    socket_->close(1000);
  }
}

void RealtimeConnection::finish(const std::string& id, std::optional<SubscriptionEvent> last) {
  Entry* entry = find(id);
  if (entry == nullptr) {
    return;
  }
  GraphQLSubscription* stream = entry->stream;
  entries_.remove_if([&](const Entry& e) { return &e == entry; });
  if (last) {
    stream->deliver(std::move(*last));
  }
  stream->end();
}

void RealtimeConnection::failAll(const std::string& message) {
  kLog.print("Subscriptions ended: " + message);
  std::list<Entry> ended;
  ended.swap(entries_);
  for (Entry& entry : ended) {
    SubscriptionEvent event;
    event.kind = SubscriptionEvent::Kind::error;
    event.errors.push_back(GraphQLResponseError{message, "", nullptr});
    entry.stream->deliver(std::move(event));
    entry.stream->end();
  }
}

void RealtimeConnection::ensureRunning() {
  if (!running_) {
    running_ = true;
    scope_.spawn(run());
  }
}

async::Task<void> RealtimeConnection::run() {
  int attempt = 0;
  while (!entries_.empty()) {
    bool acknowledged = false;
    closedWhenIdle_ = false;
    try {
      auto connecting = session(acknowledged);
      co_await connecting;
    } catch (const async::CancelledError&) {
      running_ = false;
      throw;
    } catch (const Refusal& refusal) {
      failAll(refusal.what());
    } catch (const std::exception& error) {
      if (lacksCredentials(error)) {
        failAll(error.what());
      } else {
        kLog.print(std::string("Connection lost: ") + error.what());
      }
    }
    if (entries_.empty()) {
      break;
    }
    if (acknowledged) {
      attempt = 0;
    }
    if (!closedWhenIdle_) {
      auto pause = options_.sleep(backoff(attempt++));
      co_await pause;
    }
  }
  running_ = false;
}

async::Task<void> RealtimeConnection::session(bool& acknowledged) {
  auto authorizing = authorizer_(entries_.front().mode);
  const json::Json authorization = co_await authorizing;
  auto connecting =
      http_.connectWebSocket(RealtimeAuthorization::connectionUrl(endpoint_, authorization),
                             {std::string(RealtimeMessage::kProtocol)});
  std::unique_ptr<http::WebSocket> socket = co_await connecting;
  ++opened_;
  if (entries_.empty()) {
    co_return;  // every subscription closed while the connection was being made
  }
  if (socket->protocol() != RealtimeMessage::kProtocol) {
    throw std::runtime_error("the server did not take the graphql-ws sub-protocol");
  }
  // Whatever ends this session (also cancellation) forgets the socket and what was sent on it.
  struct Forget {
    RealtimeConnection* self;
    ~Forget() {
      self->socket_ = nullptr;
      self->acknowledged_ = false;
      ++self->session_;
      for (Entry& entry : self->entries_) {
        entry.startSent = false;
        entry.startAcked = false;
      }
    }
  } forget{this};
  socket_ = socket.get();
  ++session_;
  socket->sendText(RealtimeMessage::connectionInit());
  deadline_ = clock_.monotonicNow() + options_.connectionAckTimeout;
  async::TaskScope watchdog("RealtimeWatchdog");
  watchdog.spawn(watch(*socket));
  for (;;) {
    auto receiving = socket->receive();
    const std::optional<http::WebSocket::Message> received = co_await receiving;
    if (!received) {
      co_return;
    }
    if (received->type != http::WebSocket::Message::Type::Text) {
      continue;
    }
    const RealtimeMessage message = RealtimeMessage::parse(received->data);
    if (message.type == RealtimeMessage::Type::connectionError) {
      const std::string text = firstMessage(message, "The connection was refused.");
      if (refusedForGood(message.errorCode)) {
        throw Refusal(text);
      }
      throw std::runtime_error(text);
    }
    if (message.type == RealtimeMessage::Type::connectionAck) {
      acknowledged = true;
      acknowledged_ = true;
      keepAliveWindow_ = message.connectionTimeout;
      deadline_ = clock_.monotonicNow() + keepAliveWindow_;
      // The watchdog sleeps toward the connection_ack deadline, which may lie further out.
      watchdog.cancelAll();
      watchdog.spawn(watch(*socket));
      for (const Entry& entry : entries_) {
        scope_.spawn(start(entry.stream->id(), session_));
      }
      continue;
    }
    handle(message);
  }
}

async::Task<void> RealtimeConnection::start(std::string id, int session) {
  Entry* entry = find(id);
  if (entry == nullptr || entry->startSent) {
    co_return;
  }
  entry->startSent = true;
  json::Json authorization;
  try {
    auto authorizing = authorizer_(entry->mode);
    authorization = co_await authorizing;
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    SubscriptionEvent event;
    event.kind = SubscriptionEvent::Kind::error;
    event.errors.push_back(GraphQLResponseError{error.what(), "", nullptr});
    finish(id, std::move(event));
    co_return;
  }
  entry = find(id);
  if (entry == nullptr || socket_ == nullptr || session != session_ || !socket_->isOpen()) {
    co_return;  // closed meanwhile, or the connection it was meant for is gone
  }
  socket_->sendText(RealtimeMessage::start(id, entry->request, authorization));
  auto pause = options_.sleep(options_.startAckTimeout);
  co_await pause;
  entry = find(id);
  if (entry != nullptr && session == session_ && !entry->startAcked) {
    SubscriptionEvent event;
    event.kind = SubscriptionEvent::Kind::error;
    event.errors.push_back(
        GraphQLResponseError{"The subscription was not acknowledged in time.", "", nullptr});
    finish(id, std::move(event));
  }
}

void RealtimeConnection::handle(const RealtimeMessage& message) {
  using Type = RealtimeMessage::Type;
  if (message.type == Type::keepAlive) {
    deadline_ = clock_.monotonicNow() + keepAliveWindow_;
    return;
  }
  Entry* entry = find(message.id);
  if (entry == nullptr) {
    if (message.type == Type::error) {
      kLog.print("Error message: " + firstMessage(message, "(no text)"));
    }
    return;
  }
  SubscriptionEvent event;
  switch (message.type) {
    case Type::startAck:
      event.kind =
          entry->started ? SubscriptionEvent::Kind::reconnected : SubscriptionEvent::Kind::started;
      entry->started = true;
      entry->startAcked = true;
      entry->stream->deliver(std::move(event));
      return;
    case Type::data:
      event.kind = SubscriptionEvent::Kind::data;
      event.data = json::member(message.payload, "data");
      event.errors = message.errors;
      entry->stream->deliver(std::move(event));
      return;
    case Type::error:
      event.kind = SubscriptionEvent::Kind::error;
      event.errors = message.errors;
      if (event.errors.empty()) {
        event.errors.push_back(GraphQLResponseError{"The subscription failed.", "", nullptr});
      }
      finish(message.id, std::move(event));
      return;
    case Type::complete:
      finish(message.id, std::nullopt);
      return;
    default:
      return;
  }
}

async::Task<void> RealtimeConnection::watch(http::WebSocket& socket) {
  for (;;) {
    const auto left = deadline_ - clock_.monotonicNow();
    if (left <= std::chrono::milliseconds(0)) {
      kLog.print(acknowledged_ ? "No keep-alive in time; reconnecting"
                               : "No connection_ack in time; reconnecting");
      socket.close(1000);
      co_return;
    }
    auto pause = options_.sleep(std::chrono::ceil<std::chrono::milliseconds>(left));
    co_await pause;
  }
}

}  // namespace ov::cloud
