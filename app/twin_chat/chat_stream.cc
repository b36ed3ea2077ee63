/*
 * Turns a streamed HTTP answer into chat events, one for each call of next(). The first call also
 * opens the connection, and a refusal's body is read whole to build its exception. One timer, tied
 * to the request's abort handle, covers the header wait and then each read. Any failure or the end
 * of the body sets ended_ and drops the response, so later calls return no event instead of
 * reconnecting.
 */
#include "app/twin_chat/chat_stream.h"

#include "platform/http/http_error.h"
#include "platform/http/response.h"
#include "platform/text/trim.h"

namespace ov {

ChatStream::ChatStream(RequestMaker makeRequest, Refusal refusal,
                       std::chrono::milliseconds headersLimit, std::chrono::milliseconds lineIdle)
    : makeRequest_(std::move(makeRequest)),
      refusal_(std::move(refusal)),
      headersLimit_(headersLimit),
      lineIdle_(lineIdle) {}

ChatStream::~ChatStream() = default;

// An expired timer shows up as whatever error the interrupted read threw, so the timer's state
// decides whether the caller sees a time-out or the original error.
std::exception_ptr ChatStream::timeoutFor(std::exception_ptr error, const char* what) const {
  if (!timer_.expired())
    return error;
  return std::make_exception_ptr(http::HttpError(http::HttpError::Kind::Timeout, what));
}

async::Task<void> ChatStream::open() {
  opened_ = true;
  auto making = makeRequest_();
  http::Request request = co_await making;
  request.abortSignal = abort_;
  // The transport's own limit must not cut a line wait shorter than ours.
  request.idleTimeout = headersLimit_ + lineIdle_;
  // Started only after the request is made, so time spent fetching a token does not count against
  // the header limit.
  timer_.restart(headersLimit_);
  std::exception_ptr failure;
  try {
    auto opening = client_.openStream(std::move(request));
    response_ = co_await opening;
  } catch (...) {
    failure = timeoutFor(std::current_exception(), "The chat did not answer in time");
  }
  timer_.stop();
  if (failure)
    std::rethrow_exception(failure);
  if (response_->status() != 200) {
    auto reading = readWholeBody();
    std::string body = co_await reading;
    // refusal_ must return a non-null exception, since rethrowing a null one is undefined
    // behaviour.
    std::rethrow_exception(refusal_(response_->status(), body));
  }
}

async::Task<std::string> ChatStream::readWholeBody() {
  http::Response whole{response_->status(), response_->reasonPhrase(), response_->headers(), {}};
  std::exception_ptr failure;
  timer_.restart(lineIdle_);
  try {
    for (;;) {
      auto reading = response_->readChunk();
      std::string chunk = co_await reading;
      if (chunk.empty())
        break;
      whole.body += chunk;
      // Every chunk renews the wait: the limit applies to the silence between chunks, not to the
      // whole body.
      timer_.restart(lineIdle_);
    }
  } catch (...) {
    failure = timeoutFor(std::current_exception(), "The chat stopped answering");
  }
  timer_.stop();
  if (failure)
    std::rethrow_exception(failure);
  co_return whole.text();
}

async::Task<std::optional<ChatEvent>> ChatStream::next() {
  if (!opened_) {
    std::exception_ptr failure;
    try {
      auto opening = open();
      co_await opening;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      ended_ = true;
      response_.reset();
      std::rethrow_exception(failure);
    }
  }
  while (!ended_) {
    std::optional<std::string> line;
    std::exception_ptr failure;
    timer_.restart(lineIdle_);
    try {
      auto reading = response_->nextLine();
      line = co_await reading;
    } catch (...) {
      failure = timeoutFor(std::current_exception(), "The chat stopped answering");
    }
    // Stopped before the event is handed over, so the time the caller takes with it is not counted
    // as silence.
    timer_.stop();
    if (failure) {
      ended_ = true;
      response_.reset();
      std::rethrow_exception(failure);
    }
    if (!line) {
      ended_ = true;
      response_.reset();
      break;
    }
    // A blank line yields no event but still restarts the timer on the next round, so it keeps a
    // quiet stream alive.
    if (text::trim(*line).empty())
      continue;
    try {
      co_return ChatEvent::fromJson(json::Json::parse(*line));
    } catch (...) {
      ended_ = true;
      response_.reset();
      throw;
    }
  }
  co_return std::nullopt;
}

}  // namespace ov
