#include "platform/http/url_policy.h"

#include <gio/gio.h>

#include <memory>

#include "platform/http/http_error.h"
#include "platform/log/redact.h"

namespace ov::http {

bool isLoopbackHost(std::string_view host) {
  std::string h(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']')
    h = h.substr(1, h.size() - 2);
  if (g_ascii_strcasecmp(h.c_str(), "localhost") == 0)
    return true;
  std::unique_ptr<GInetAddress, decltype(&g_object_unref)> address(
      g_inet_address_new_from_string(h.c_str()), &g_object_unref);
  return address != nullptr && g_inet_address_get_is_loopback(address.get());
}

void requireSecureUrl(std::string_view url) {
  std::string text(url);
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr || g_uri_get_host(uri) == nullptr || *g_uri_get_host(uri) == '\0') {
    if (uri != nullptr)
      g_uri_unref(uri);
    throw HttpError(HttpError::Kind::InvalidUrl, "Invalid URL: " + ov::log::redactQuery(url));
  }
  std::string scheme = g_uri_get_scheme(uri);
  std::string host = g_uri_get_host(uri);
  g_uri_unref(uri);
  if (scheme == "https" || scheme == "wss")
    return;
  if (scheme != "http" && scheme != "ws") {
    throw HttpError(HttpError::Kind::InvalidUrl,
                    "Unsupported URL scheme: " + ov::log::redactQuery(url));
  }
  if (!isLoopbackHost(host)) {
    throw HttpError(HttpError::Kind::InsecureUrl,
                    "Refused insecure URL (https required): " + ov::log::redactQuery(url));
  }
}

std::string describeRequest(std::string_view method, std::string_view url) {
  return std::string(method) + " " + ov::log::redactQuery(url);
}

}  // namespace ov::http
