#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::http {

// A request that produced no response. The text names the method and the URL without its query
// string; it never carries a header value.
class HttpError : public ov::Error {
 public:
  enum class Kind {
    InvalidUrl,   // unparsable, or a scheme other than http(s)/ws(s)
    InsecureUrl,  // plain http/ws to a host that is not loopback
    Network,      // connection refused, reset, TLS failure...
    Timeout,      // connect or idle time-out
    Aborted,      // the request's abort signal fired
    Decode,       // body not in its declared charset
    File,         // upload source unreadable
  };

  HttpError(Kind kind, const std::string& message) : ov::Error(message), kind_(kind) {}
  // "reason (request)": a caller that knows what the request fetched can name that instead.
  HttpError(Kind kind, const std::string& reason, const std::string& request)
      : ov::Error(reason + " (" + request + ")"), kind_(kind), reason_(reason) {}
  Kind kind() const { return kind_; }
  // What went wrong without the request it happened to; the whole text when it was not given.
  std::string reason() const { return reason_.empty() ? what() : reason_; }

 private:
  Kind kind_;
  std::string reason_;
};

}  // namespace ov::http
