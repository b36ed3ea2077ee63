#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ov::http {

// An absolute URL as GLib's GUri reads it: scheme in lower case, host without IPv6 brackets, port
// -1 when the URL names none. Every URL check in the program goes through parseUrl.
struct UrlParts {
  std::string scheme;
  std::string host;
  int port = -1;
  std::string path;
};

// nullopt when GUri refuses the text, the text holds a NUL (C callers would see a shorter URL) or
// it names no host.
std::optional<UrlParts> parseUrl(std::string_view url);

// True for an http or https URL with a host, or a mailto URL with an address: what may be handed
// to the desktop's browser or mail program.
bool isWebOrMailAddress(std::string_view url);

// True for an absolute https/wss URL, or http/ws to a loopback host (localhost, 127.0.0.0/8, ::1).
bool isSecureUrl(std::string_view url);
// Throws HttpError unless isSecureUrl(url).
void requireSecureUrl(std::string_view url);
bool isLoopbackHost(std::string_view host);
// Same scheme, host (case-insensitive) and port, a scheme's default port counting as named.
bool isSameOrigin(std::string_view a, std::string_view b);
// "METHOD url-without-query", as error texts name a request.
std::string describeRequest(std::string_view method, std::string_view url);

}  // namespace ov::http
