#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::async {

// What an await throws when its task was cancelled (scope destroyed, GCancellable cancelled).
class CancelledError : public std::runtime_error {
 public:
  CancelledError() : std::runtime_error("Cancelled") {}
};

// What runUntilComplete() throws when the task did not finish in time.
class TimeoutError : public Error {
 public:
  explicit TimeoutError(const std::string& what) : Error(what) {}
};

// A failed GIO or libsoup call: the GError's domain, code and message.
class GioError : public Error {
 public:
  GioError(unsigned domain, int code, const std::string& message)
      : Error(message), domain_(domain), code_(code) {}
  unsigned domain() const { return domain_; }
  int code() const { return code_; }

 private:
  unsigned domain_;
  int code_;
};

}  // namespace ov::async
