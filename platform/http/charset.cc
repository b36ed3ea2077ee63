#include "platform/http/charset.h"

#include <glib.h>

#include <algorithm>
#include <array>

#include "platform/http/http_error.h"

namespace ov::http {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool isLatin1(std::string_view charset) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "iso-ir-100", "cp819"};
  return std::find(kNames.begin(), kNames.end(), charset) != kNames.end();
}

}  // namespace

std::string charsetOf(std::string_view contentType) {
  std::size_t semicolon = contentType.find(';');
  while (semicolon != std::string_view::npos) {
    std::string_view rest = contentType.substr(semicolon + 1);
    std::size_t next = rest.find(';');
    std::string_view param = trim(rest.substr(0, next));
    std::size_t eq = param.find('=');
    if (eq != std::string_view::npos && lower(trim(param.substr(0, eq))) == "charset") {
      std::string_view value = trim(param.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      return lower(value);
    }
    semicolon = next == std::string_view::npos ? next : semicolon + 1 + next;
  }
  return "";
}

std::string decodeText(std::string_view bytes, std::string_view charset) {
  if (charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii" ||
      charset == "ascii") {
    const char* end = nullptr;
    if (!g_utf8_validate_len(bytes.data(), bytes.size(), &end)) {
      throw HttpError(HttpError::Kind::Decode, "Response body is not valid UTF-8 (byte " +
                                                   std::to_string(end - bytes.data()) + ")");
    }
    return std::string(bytes);
  }
  if (isLatin1(charset)) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    return out;
  }
  throw HttpError(HttpError::Kind::Decode, "Unsupported response charset: " + std::string(charset));
}

}  // namespace ov::http
