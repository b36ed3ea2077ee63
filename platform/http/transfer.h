#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/async/cancellable.h"
#include "platform/http/request.h"

namespace ov::http {

// The life of one request on the wire: its own cancellable (cancelled by the request's abort
// signal and by its time-outs), the connect time-out until the connection stands, then the idle
// time-out, restarted by every byte sent or received, and the upload progress. A redirect to
// plain http on a host that is not loopback stops the request.
class Transfer {
 public:
  Transfer(SoupMessage* message, const Request& request, std::chrono::milliseconds connectTimeout,
           std::chrono::milliseconds idleTimeout);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  const async::Cancellable& cancellable() const { return cancellable_; }
  void noteActivity();
  // The error a failed await should become: a time-out, an abort, or a network failure with the
  // request named and its query string left out. A cancellation by the caller stays one.
  std::exception_ptr translate(std::exception_ptr error) const;
  const std::string& description() const { return description_; }

 private:
  enum class Phase { Connecting, Transferring, Expired };

  void connected();
  void armTimer();
  static int onTimer(void* self);
  static void onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, void* self);
  static void onWroteHeaders(SoupMessage*, void* self);
  static void onWroteBodyData(SoupMessage*, unsigned size, void* self);
  static void onGotHeaders(SoupMessage*, void* self);
  static void onRestarted(SoupMessage* message, void* self);

  SoupMessage* message_;
  std::string description_;
  std::string firstUrl_;
  std::chrono::milliseconds connectTimeout_;
  std::chrono::milliseconds idleTimeout_;
  async::Cancellable cancellable_ = async::Cancellable::create();
  async::Cancellable abortSignal_;
  async::CancellationLink abortLink_;
  Progress onProgress_;
  std::uint64_t uploadTotal_ = 0;
  std::uint64_t uploaded_ = 0;
  std::uint64_t reported_ = 0;
  Phase phase_ = Phase::Connecting;
  Phase expiredIn_ = Phase::Connecting;
  std::int64_t phaseStart_ = 0;    // monotonic µs
  std::int64_t lastActivity_ = 0;  // monotonic µs
  unsigned timer_ = 0;
  std::string refusedRedirect_;  // error text when a redirect led to plain http
};

}  // namespace ov::http
