#pragma once

#include <string>
#include <string_view>

namespace ov::http {

// Throws HttpError unless `url` is an absolute https/wss URL, or http/ws to a loopback host
// (localhost, 127.0.0.0/8, ::1).
void requireSecureUrl(std::string_view url);
bool isLoopbackHost(std::string_view host);
// "METHOD url-without-query", as error texts name a request.
std::string describeRequest(std::string_view method, std::string_view url);

}  // namespace ov::http
