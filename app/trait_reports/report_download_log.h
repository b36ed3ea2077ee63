#pragma once

#include <string>

#include "platform/http/response.h"

namespace ov::report_log {

// A diagnostic line of a report download.
void print(const std::string& line);
// Headers and body excerpts can hold genotypes: debug builds only.
void printPrivate(const std::string& line);
// "name: value, name: value".
std::string headersText(const http::Response& response);
// The first 200 bytes of a body, cut before a partial character.
std::string preview(const std::string& body);
// `lead` + status + " - " + reason phrase.
std::string httpFailure(const std::string& lead, const http::Response& response);

// The diagnostic lines of a downloaded report file: status, headers and body excerpt.
void printResponse(const http::Response& response);

}  // namespace ov::report_log
