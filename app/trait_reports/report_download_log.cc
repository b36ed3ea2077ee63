/*
 * Formats HTTP responses for the debug log. The status goes through print(), while headers and
 * body go through printPrivate(), which drops them unless debug-only logging is enabled.
 */
#include "app/trait_reports/report_download_log.h"

#include <algorithm>

#include "platform/log/log.h"

namespace ov::report_log {

void print(const std::string& line) {
  log::debugPrint(line);
}

void printPrivate(const std::string& line) {
  if (log::debugOnlyEnabled())
    log::debugOnly(line);
}

std::string headersText(const http::Response& response) {
  std::string text;
  for (const auto& [name, value] : response.headers.fields()) {
    if (!text.empty())
      text += ", ";
    text += name + ": " + value;
  }
  return text;
}

// Cuts at 200 bytes without splitting a UTF-8 character. If a two-byte character occupies bytes
// 199 and 200, the end steps back to 199 and the character is left out whole.
std::string preview(const std::string& body) {
  std::size_t end = std::min<std::size_t>(200, body.size());
  while (end < body.size() && end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80)
    --end;
  return body.substr(0, end);
}

// `lead` must end in its own separator: "Failed: " gives "Failed: 404 - Not Found".
std::string httpFailure(const std::string& lead, const http::Response& response) {
  return lead + std::to_string(response.status) + " - " + response.reasonPhrase;
}

void printResponse(const http::Response& response) {
  print("Response status: " + std::to_string(response.status));
  printPrivate("Response headers: " + headersText(response));
  printPrivate("Response body: " + preview(response.body));
}

}  // namespace ov::report_log
