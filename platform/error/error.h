#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace ov {

// The base of every failure the program may put in front of the user, so that one handler can
// show any of them. userText() is the text to show; what() is the same text unless the family
// keeps a separate technical one for diagnostics. Cancellation (async::CancelledError) is not a
// failure and stays outside.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& userText) : std::runtime_error(userText) {}
  Error(const std::string& userText, const std::string& technical)
      : std::runtime_error(technical), userText_(userText) {}

  std::string userText() const { return userText_ ? *userText_ : std::string(what()); }

 private:
  std::optional<std::string> userText_;
};

}  // namespace ov
