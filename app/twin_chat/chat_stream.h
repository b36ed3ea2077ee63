#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/twin_chat/abort_timer.h"
#include "app/twin_chat/chat_records.h"
#include "platform/async/task.h"
#include "platform/http/client.h"

namespace ov {

// One streamed answer of "/chat": NDJSON lines read one by one as ChatEvents. The request goes
// out on the first next(); the answer's status and headers must come within `headersLimit`, then
// each line within `lineIdle` of the one before, else next() throws a time-out HttpError.
// Destroying the stream stops reading and closes its connection.
class ChatStream {
 public:
  // Makes the request (it may fetch a token, so it is awaited on the first next()).
  using RequestMaker = std::function<async::Task<http::Request>()>;
  // The failure for a status other than 200 and the answer's body text.
  using Refusal = std::function<std::exception_ptr(int status, const std::string& body)>;

  ChatStream(RequestMaker makeRequest, Refusal refusal, std::chrono::milliseconds headersLimit,
             std::chrono::milliseconds lineIdle);
  ~ChatStream();
  ChatStream(const ChatStream&) = delete;
  ChatStream& operator=(const ChatStream&) = delete;

  // The next event; none once the body has ended. Blank lines are skipped; a line that is not a
  // JSON object, or a body that is not UTF-8, throws.
  async::Task<std::optional<ChatEvent>> next();

 private:
  async::Task<void> open();
  async::Task<std::string> readWholeBody();
  std::exception_ptr timeoutFor(std::exception_ptr error, const char* what) const;

  RequestMaker makeRequest_;
  Refusal refusal_;
  std::chrono::milliseconds headersLimit_;
  std::chrono::milliseconds lineIdle_;
  http::Client client_;
  async::Cancellable abort_ = async::Cancellable::create();
  AbortTimer timer_{abort_};
  std::unique_ptr<http::ResponseStream> response_;
  bool opened_ = false;
  bool ended_ = false;
};

}  // namespace ov
