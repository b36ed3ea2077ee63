#include "platform/http/response_stream.h"

#include <libsoup/soup.h>

#include "platform/async/gio_call.h"
#include "platform/http/charset.h"
#include "platform/http/transfer.h"

namespace ov::http {

namespace {

struct BytesUnref {
  void operator()(GBytes* b) const {
    if (b != nullptr)
      g_bytes_unref(b);
  }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

Headers headersOf(SoupMessage* message) {
  Headers headers;
  soup_message_headers_foreach(
      soup_message_get_response_headers(message),
      [](const char* name, const char* value, gpointer h) {
        static_cast<Headers*>(h)->add(name, value);
      },
      &headers);
  return headers;
}

}  // namespace

ResponseStream::ResponseStream(async::GObjectPtr<SoupMessage> message,
                               async::GObjectPtr<GInputStream> body,
                               std::unique_ptr<Transfer> transfer)
    : message_(std::move(message)),
      body_(std::move(body)),
      transfer_(std::move(transfer)),
      status_(static_cast<int>(soup_message_get_status(message_.get()))),
      reasonPhrase_(soup_message_get_reason_phrase(message_.get()) != nullptr
                        ? soup_message_get_reason_phrase(message_.get())
                        : ""),
      headers_(headersOf(message_.get())),
      charset_(charsetOf(headers_.get("Content-Type").value_or(""))) {}

ResponseStream::~ResponseStream() {
  // Stops the exchange on the wire when the body was not read to its end.
  if (!ended_)
    transfer_->cancellable().cancel();
}

async::Task<std::string> ResponseStream::read(std::size_t maxBytes) {
  if (ended_)
    co_return std::string();
  async::Cancellable caller = co_await async::thisCancellable();
  async::CancellationLink link(caller, transfer_->cancellable());
  GInputStream* stream = body_.get();
  auto reading = async::GioCall<BytesPtr>(
      [stream, maxBytes](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        g_input_stream_read_bytes_async(stream, maxBytes, G_PRIORITY_DEFAULT, c, cb, data);
      },
      [](GObject* source, GAsyncResult* result, GError** error) {
        return BytesPtr(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, error));
      },
      transfer_->cancellable());
  std::exception_ptr failure;
  BytesPtr bytes;
  try {
    bytes = co_await reading;
  } catch (...) {
    failure = transfer_->translate(std::current_exception());
  }
  if (failure)
    std::rethrow_exception(failure);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  if (size == 0) {
    ended_ = true;
    co_return std::string();
  }
  transfer_->noteActivity();
  co_return std::string(data, size);
}

async::Task<std::string> ResponseStream::readChunk(std::size_t maxBytes) {
  auto reading = read(maxBytes);
  co_return co_await reading;
}

async::Task<std::optional<std::string>> ResponseStream::nextLine() {
  while (nextReady_ >= ready_.size()) {
    ready_.clear();
    nextReady_ = 0;
    if (ended_)
      co_return std::nullopt;
    auto reading = read(64 * 1024);
    std::string chunk = co_await reading;
    ready_ = chunk.empty() ? splitter_.finish() : splitter_.feed(chunk);
  }
  co_return decodeText(ready_[nextReady_++], charset_);
}

}  // namespace ov::http
