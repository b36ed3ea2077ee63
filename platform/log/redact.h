#pragma once

// Redaction of secrets and personal data before text reaches a diagnostic or an error message.
//
//   log.print("GET " + ov::log::redactQuery(url) + " failed");
//   log.print(ov::log::redact(serverMessage));
//
// Signed URLs carry credentials in their query string; tokens and e-mail addresses identify a
// person or open their account.

#include <string>
#include <string_view>

namespace ov::log {

inline constexpr std::string_view kRedacted = "<redacted>";

// "https://h/p?X-Amz-Signature=..#f" -> "https://h/p?<redacted>" (a fragment alone likewise:
// "https://h/p#<redacted>"); text without '?' or '#' is unchanged.
std::string redactQuery(std::string_view url);
// The query string of every http(s)/ws(s) URL inside `text`.
std::string redactUrls(std::string_view text);
// "jane.doe@example.com" -> "j***@example.com".
std::string redactEmails(std::string_view text);
// Bearer tokens, JWTs and the values of secret-looking keys ("token=..", "\"apiKey\":\"..\"").
std::string redactTokens(std::string_view text);
// All of the above.
std::string redact(std::string_view text);
// An identifier that opens files or records (a genome id), cut to what tells it apart in a log:
// "GX-20240105-8f3a2c" -> "GX-2…"; four characters or fewer are all masked ("…").
std::string shortenId(std::string_view id);

}  // namespace ov::log
