#include "platform/http/client.h"

#include <libsoup/soup.h>

#include "platform/async/gio_call.h"
#include "platform/http/file_region_stream.h"
#include "platform/http/http_error.h"
#include "platform/http/transfer.h"
#include "platform/http/url_policy.h"

namespace ov::http {

namespace {

using async::GObjectPtr;

GObjectPtr<SoupMessage> buildMessage(const Request& request) {
  requireSecureUrl(request.url);
  GObjectPtr<SoupMessage> message(
      soup_message_new(methodName(request.method), request.url.c_str()));
  if (message == nullptr) {
    throw HttpError(
        HttpError::Kind::InvalidUrl,
        "Invalid URL (" + describeRequest(methodName(request.method), request.url) + ")");
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
  for (const auto& [name, value] : request.headers.fields()) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  if (request.upload) {
    GError* error = nullptr;
    GObjectPtr<GInputStream> body(fileRegionStreamNew(request.upload->path, request.upload->offset,
                                                      request.upload->length, &error,
                                                      request.upload->observer));
    if (body == nullptr) {
      std::string text = error->message;
      g_error_free(error);
      throw HttpError(HttpError::Kind::File,
                      text + " (" + describeRequest(methodName(request.method), request.url) + ")");
    }
    soup_message_set_request_body(message.get(), nullptr, body.get(),
                                  static_cast<gssize>(request.upload->length));
  } else if (!request.body.empty() || request.method == Method::Post ||
             request.method == Method::Put) {
    GBytes* bytes = g_bytes_new(request.body.data(), request.body.size());
    soup_message_set_request_body_from_bytes(message.get(), nullptr, bytes);
    g_bytes_unref(bytes);
  }
  return message;
}

}  // namespace

Client::Client() : Client(Options{}) {}

Client::Client(Options options)
    // Our own time-outs govern (soup's 60 s I/O time-out would cut long streams); six connections
    // a host so that long-lived streams do not hold up other requests to the same host.
    : options_(options),
      session_(soup_session_new_with_options("timeout", 0, "max-conns-per-host", 6, nullptr)) {}

Client::~Client() = default;

async::Task<std::unique_ptr<ResponseStream>> Client::openStream(Request request) {
  GObjectPtr<SoupMessage> message = buildMessage(request);
  auto transfer = std::make_unique<Transfer>(message.get(), request, options_.connectTimeout,
                                             options_.idleTimeout);
  async::Cancellable caller = co_await async::thisCancellable();
  async::CancellationLink link(caller, transfer->cancellable());
  SoupSession* session = session_.get();
  SoupMessage* msg = message.get();
  auto sending = async::GioCall<GObjectPtr<GInputStream>>(
      [session, msg](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        soup_session_send_async(session, msg, G_PRIORITY_DEFAULT, c, cb, data);
      },
      [](GObject* source, GAsyncResult* result, GError** error) {
        return GObjectPtr<GInputStream>(
            soup_session_send_finish(SOUP_SESSION(source), result, error));
      },
      transfer->cancellable());
  std::exception_ptr failure;
  GObjectPtr<GInputStream> body;
  try {
    body = co_await sending;
  } catch (...) {
    failure = transfer->translate(std::current_exception());
  }
  if (failure)
    std::rethrow_exception(failure);
  transfer->noteActivity();
  co_return std::make_unique<ResponseStream>(std::move(message), std::move(body),
                                             std::move(transfer));
}

async::Task<Response> Client::send(Request request) {
  auto opening = openStream(std::move(request));
  std::unique_ptr<ResponseStream> stream = co_await opening;
  Response response;
  for (;;) {
    auto reading = stream->readChunk();
    std::string chunk = co_await reading;
    if (chunk.empty())
      break;
    response.body += chunk;
  }
  response.status = stream->status();
  response.reasonPhrase = stream->reasonPhrase();
  response.headers = stream->headers();
  co_return response;
}

async::Task<std::unique_ptr<WebSocket>> Client::connectWebSocket(std::string url,
                                                                 std::vector<std::string> protocols,
                                                                 Headers headers) {
  Request request = Request::get(std::move(url));
  request.headers = std::move(headers);
  GObjectPtr<SoupMessage> message = buildMessage(request);
  Transfer transfer(message.get(), request, options_.connectTimeout, options_.idleTimeout);
  async::Cancellable caller = co_await async::thisCancellable();
  async::CancellationLink link(caller, transfer.cancellable());

  std::vector<char*> offered;
  for (std::string& p : protocols)
    offered.push_back(p.data());
  offered.push_back(nullptr);
  SoupSession* session = session_.get();
  SoupMessage* msg = message.get();
  char** offeredList = protocols.empty() ? nullptr : offered.data();
  auto connecting = async::GioCall<GObjectPtr<SoupWebsocketConnection>>(
      [session, msg, offeredList](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        soup_session_websocket_connect_async(session, msg, nullptr, offeredList, G_PRIORITY_DEFAULT,
                                             c, cb, data);
      },
      [](GObject* source, GAsyncResult* result, GError** error) {
        return GObjectPtr<SoupWebsocketConnection>(
            soup_session_websocket_connect_finish(SOUP_SESSION(source), result, error));
      },
      transfer.cancellable());
  std::exception_ptr failure;
  GObjectPtr<SoupWebsocketConnection> connection;
  try {
    connection = co_await connecting;
  } catch (...) {
    failure = transfer.translate(std::current_exception());
  }
  if (failure)
    std::rethrow_exception(failure);
  co_return std::make_unique<WebSocket>(std::move(connection));
}

}  // namespace ov::http
