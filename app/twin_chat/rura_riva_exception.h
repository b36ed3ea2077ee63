#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/twin_chat/chat_records.h"
#include "platform/error/error.h"

namespace ov {

// A report chat request that the service answered with a status other than 200. what() is an
// English diagnostic; screens show chatErrorText instead.
class RuraRivaException : public ov::Error {
 public:
  RuraRivaException(int status, std::string message, std::optional<std::string> window = {},
                    std::optional<text::Instant> resetsAt = {},
                    std::optional<ChatConsent> consent = {});

  // The failure for an answer's status and body text. Times in the texts are local to `zoneId`
  // (an IANA id; empty: the system's zone).
  static RuraRivaException fromAnswer(int status, std::string_view body,
                                      std::string_view zoneId = {});

  int status() const { return status_; }
  const std::optional<std::string>& window() const { return window_; }        // 429 only
  const std::optional<text::Instant>& resetsAt() const { return resetsAt_; }  // 429 only
  const std::optional<ChatConsent>& consent() const { return consent_; }

 private:
  int status_;
  std::optional<std::string> window_;
  std::optional<text::Instant> resetsAt_;
  std::optional<ChatConsent> consent_;
};

// The English text of a usage-limit answer's body.
std::string chatLimitMessage(std::string_view body, std::string_view zoneId = {});

}  // namespace ov
