#include "platform/http/url_policy.h"

#include <gio/gio.h>

#include <memory>

#include "platform/http/http_error.h"
#include "platform/log/redact.h"

namespace ov::http {
namespace {

int effectivePort(const UrlParts& url) {
  if (url.port != -1)
    return url.port;
  if (url.scheme == "https" || url.scheme == "wss")
    return 443;
  if (url.scheme == "http" || url.scheme == "ws")
    return 80;
  return -1;
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  if (url.find('\0') != std::string_view::npos)
    return std::nullopt;
  const std::string text(url);
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
      g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr), &g_uri_unref);
  if (!uri)
    return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || *host == '\0')
    return std::nullopt;
  UrlParts parts;
  std::unique_ptr<char, decltype(&g_free)> scheme(g_ascii_strdown(g_uri_get_scheme(uri.get()), -1),
                                                  &g_free);
  parts.scheme = scheme.get();
  parts.host = host;
  parts.port = g_uri_get_port(uri.get());
  parts.path = g_uri_get_path(uri.get());
  return parts;
}

bool isWebOrMailAddress(std::string_view url) {
  if (const auto parts = parseUrl(url))
    return parts->scheme == "http" || parts->scheme == "https";
  if (url.find('\0') != std::string_view::npos)
    return false;
  const std::string text(url);
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
      g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr), &g_uri_unref);
  return uri && g_ascii_strcasecmp(g_uri_get_scheme(uri.get()), "mailto") == 0 &&
         *g_uri_get_path(uri.get()) != '\0';
}

bool isLoopbackHost(std::string_view host) {
  std::string h(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']')
    h = h.substr(1, h.size() - 2);
  if (g_ascii_strcasecmp(h.c_str(), "localhost") == 0)
    return true;
  // Only a literal address counts: "127.0.0.1.example" is a name anyone can point anywhere.
  std::unique_ptr<GInetAddress, decltype(&g_object_unref)> address(
      g_inet_address_new_from_string(h.c_str()), &g_object_unref);
  return address != nullptr && g_inet_address_get_is_loopback(address.get());
}

bool isSecureUrl(std::string_view url) {
  const auto parts = parseUrl(url);
  if (!parts)
    return false;
  if (parts->scheme == "https" || parts->scheme == "wss")
    return true;
  return (parts->scheme == "http" || parts->scheme == "ws") && isLoopbackHost(parts->host);
}

void requireSecureUrl(std::string_view url) {
  const auto parts = parseUrl(url);
  if (!parts)
    throw HttpError(HttpError::Kind::InvalidUrl, "Invalid URL: " + ov::log::redactQuery(url));
  if (parts->scheme != "https" && parts->scheme != "wss" && parts->scheme != "http" &&
      parts->scheme != "ws") {
    throw HttpError(HttpError::Kind::InvalidUrl,
                    "Unsupported URL scheme: " + ov::log::redactQuery(url));
  }
  if (!isSecureUrl(url)) {
    throw HttpError(HttpError::Kind::InsecureUrl,
                    "Refused insecure URL (https required): " + ov::log::redactQuery(url));
  }
}

bool isSameOrigin(std::string_view a, std::string_view b) {
  const auto first = parseUrl(a);
  const auto second = parseUrl(b);
  return first && second && first->scheme == second->scheme &&
         g_ascii_strcasecmp(first->host.c_str(), second->host.c_str()) == 0 &&
         effectivePort(*first) == effectivePort(*second);
}

std::string describeRequest(std::string_view method, std::string_view url) {
  return std::string(method) + " " + ov::log::redactQuery(url);
}

}  // namespace ov::http
