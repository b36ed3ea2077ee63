#include "platform/http/transfer.h"

#include <vector>

#include "platform/async/errors.h"
#include "platform/http/file_region_stream.h"
#include "platform/http/http_error.h"
#include "platform/http/url_policy.h"
#include "platform/log/redact.h"

namespace ov::http {

namespace {

void dropAwsHeaders(SoupMessageHeaders* headers) {
  std::vector<std::string> names;
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char*, gpointer found) {
        if (g_ascii_strncasecmp(name, "x-amz-", 6) == 0)
          static_cast<std::vector<std::string>*>(found)->emplace_back(name);
      },
      &names);
  for (const std::string& name : names)
    soup_message_headers_remove(headers, name.c_str());
}

std::string millisText(std::chrono::milliseconds ms) {
  if (ms.count() % 1000 == 0)
    return std::to_string(ms.count() / 1000) + " s";
  return std::to_string(ms.count()) + " ms";
}
}  // namespace

Transfer::Transfer(SoupMessage* message, const Request& request,
                   std::chrono::milliseconds connectTimeout, std::chrono::milliseconds idleTimeout)
    : message_(message),
      description_(describeRequest(methodName(request.method), request.url)),
      firstUrl_(request.url),
      connectTimeout_(request.connectTimeout.value_or(connectTimeout)),
      idleTimeout_(request.idleTimeout.value_or(idleTimeout)),
      abortSignal_(request.abortSignal),
      abortLink_(request.abortSignal, cancellable_),
      onProgress_(request.onProgress),
      uploadTotal_(request.upload ? request.upload->length : request.body.size()) {
  g_signal_connect(message_, "network-event", G_CALLBACK(&Transfer::onNetworkEvent), this);
  g_signal_connect(message_, "wrote-headers", G_CALLBACK(&Transfer::onWroteHeaders), this);
  g_signal_connect(message_, "wrote-body-data", G_CALLBACK(&Transfer::onWroteBodyData), this);
  g_signal_connect(message_, "got-headers", G_CALLBACK(&Transfer::onGotHeaders), this);
  g_signal_connect(message_, "restarted", G_CALLBACK(&Transfer::onRestarted), this);
  phaseStart_ = lastActivity_ = g_get_monotonic_time();
  armTimer();
}

Transfer::~Transfer() {
  if (timer_ != 0)
    g_source_remove(timer_);
  g_signal_handlers_disconnect_by_data(message_, this);
}

void Transfer::noteActivity() {
  if (phase_ == Phase::Connecting)
    connected();
  lastActivity_ = g_get_monotonic_time();
}

void Transfer::connected() {
  if (phase_ != Phase::Connecting)
    return;
  phase_ = Phase::Transferring;
  lastActivity_ = g_get_monotonic_time();
  if (timer_ != 0)
    g_source_remove(timer_);
  armTimer();
}

void Transfer::armTimer() {
  std::int64_t now = g_get_monotonic_time();
  std::int64_t deadline = phase_ == Phase::Connecting ? phaseStart_ + connectTimeout_.count() * 1000
                                                      : lastActivity_ + idleTimeout_.count() * 1000;
  std::int64_t waitMs = deadline <= now ? 0 : (deadline - now + 999) / 1000;
  timer_ = g_timeout_add(static_cast<guint>(waitMs), &Transfer::onTimer, this);
}

int Transfer::onTimer(void* self) {
  auto* t = static_cast<Transfer*>(self);
  t->timer_ = 0;
  std::int64_t now = g_get_monotonic_time();
  bool expired = t->phase_ == Phase::Connecting
                     ? now - t->phaseStart_ >= t->connectTimeout_.count() * 1000
                     : now - t->lastActivity_ >= t->idleTimeout_.count() * 1000;
  if (!expired) {
    t->armTimer();  // activity (or the connection) came meanwhile
    return G_SOURCE_REMOVE;
  }
  t->expiredIn_ = t->phase_;
  t->phase_ = Phase::Expired;
  t->cancellable_.cancel();
  return G_SOURCE_REMOVE;
}

void Transfer::onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, void* self) {
  if (event == G_SOCKET_CLIENT_COMPLETE)
    static_cast<Transfer*>(self)->noteActivity();
}

void Transfer::onWroteHeaders(SoupMessage*, void* self) {
  static_cast<Transfer*>(self)->noteActivity();
}

void Transfer::onGotHeaders(SoupMessage*, void* self) {
  static_cast<Transfer*>(self)->noteActivity();
}

void Transfer::onRestarted(SoupMessage* message, void* self) {
  auto* t = static_cast<Transfer*>(self);
  char* uri = g_uri_to_string(soup_message_get_uri(message));
  std::string url = uri;
  g_free(uri);
  if (!isSameOrigin(url, t->firstUrl_)) {
    // libsoup drops Authorization when a redirect leaves the origin; AWS credentials travel in
    // X-Amz-* headers (security token, signed date and hash) and must not follow either.
    dropAwsHeaders(soup_message_get_request_headers(message));
  }
  try {
    requireSecureUrl(url);
  } catch (const HttpError& e) {
    t->refusedRedirect_ =
        std::string("Refused redirect: ") + e.what() + " (" + t->description_ + ")";
    t->cancellable_.cancel();
  }
}

void Transfer::onWroteBodyData(SoupMessage*, unsigned size, void* self) {
  auto* t = static_cast<Transfer*>(self);
  t->noteActivity();
  t->uploaded_ += size;
  if (!t->onProgress_)
    return;
  // At most once a chunk: a UI need not hear of every socket write.
  if (t->uploaded_ - t->reported_ >= kUploadChunkBytes || t->uploaded_ >= t->uploadTotal_) {
    t->reported_ = t->uploaded_;
    t->onProgress_(t->uploaded_, t->uploadTotal_);
  }
}

std::exception_ptr Transfer::translate(std::exception_ptr error) const {
  try {
    std::rethrow_exception(error);
  } catch (const async::CancelledError&) {
    if (!refusedRedirect_.empty()) {
      return std::make_exception_ptr(HttpError(HttpError::Kind::InsecureUrl, refusedRedirect_));
    }
    if (phase_ == Phase::Expired) {
      std::string what = expiredIn_ == Phase::Connecting
                             ? "Connection timed out after " + millisText(connectTimeout_)
                             : "No data received for " + millisText(idleTimeout_);
      return std::make_exception_ptr(HttpError(HttpError::Kind::Timeout, what, description_));
    }
    if (abortSignal_.isCancelled()) {
      return std::make_exception_ptr(
          HttpError(HttpError::Kind::Aborted, "Request aborted", description_));
    }
    return error;
  } catch (const async::GioError& e) {
    return std::make_exception_ptr(HttpError(HttpError::Kind::Network,
                                             "Request failed: " + ov::log::redactUrls(e.what()),
                                             description_));
  } catch (...) {
    return error;
  }
}

}  // namespace ov::http
