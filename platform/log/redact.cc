#include "platform/log/redact.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ov::log {

namespace {

bool isAlnum(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
bool isBase64Url(char c) {
  return isAlnum(c) || c == '-' || c == '_' || c == '=';
}
bool isEmailLocal(char c) {
  return isAlnum(c) || std::string_view("._%+-").find(c) != std::string_view::npos;
}
bool isDomain(char c) {
  return isAlnum(c) || c == '.' || c == '-';
}
bool isKeyChar(char c) {
  return isAlnum(c) || c == '_' || c == '-';
}
// Characters that end a URL inside running text.
bool endsUrl(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' || c == '<' ||
         c == '>' || c == '`';
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.size() - at >= prefix.size() && lower(text.substr(at, prefix.size())) == prefix;
}

bool isSecretKey(std::string_view key) {
  std::string k = lower(key);
  std::erase_if(k, [](char c) { return c == '_' || c == '-'; });
  static constexpr std::array<std::string_view, 9> kParts = {
      "token",      "password",      "secret",     "signature", "apikey",
      "credential", "authorization", "sessionkey", "code"};
  for (std::string_view part : kParts) {
    if (part == "code" ? k == part : k.find(part) != std::string::npos)
      return true;
  }
  return false;
}

// A secret key followed by '=' or ':' starts at `at`.
bool isSecretKeyAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && isKeyChar(text[end]))
    ++end;
  std::size_t sep = end;
  while (sep < text.size() && text[sep] == ' ')
    ++sep;
  return end > at && sep < text.size() && (text[sep] == '=' || text[sep] == ':') &&
         isSecretKey(text.substr(at, end - at));
}

// Length of a JWT-like token ("eyJ...header.payload[.signature]") at `at`, or 0.
std::size_t jwtLength(std::string_view text, std::size_t at) {
  if (!startsWithNoCase(text, at, "eyj") || text.compare(at, 3, "eyJ") != 0)
    return 0;
  if (at > 0 && isBase64Url(text[at - 1]))
    return 0;
  std::size_t i = at;
  int segments = 1;
  while (i < text.size() && (isBase64Url(text[i]) || text[i] == '.')) {
    if (text[i] == '.')
      ++segments;
    ++i;
  }
  return segments >= 2 ? i - at : 0;
}

}  // namespace

std::string redactQuery(std::string_view url) {
  std::size_t q = url.find_first_of("?#");
  if (q == std::string_view::npos)
    return std::string(url);
  return std::string(url.substr(0, q + 1)) + std::string(kRedacted);
}

std::string redactUrls(std::string_view text) {
  const std::string low = lower(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t scheme = std::string::npos;
    for (std::string_view s : {"https://", "http://", "wss://", "ws://"}) {
      scheme = std::min(scheme, low.find(s, i));
    }
    if (scheme == std::string_view::npos)
      break;
    std::size_t end = scheme;
    while (end < text.size() && !endsUrl(text[end]))
      ++end;
    out.append(text.substr(i, scheme - i));
    out.append(redactQuery(text.substr(scheme, end - scheme)));
    i = end;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

std::string redactEmails(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    std::size_t start = at;
    while (start > copied && isEmailLocal(text[start - 1]))
      --start;
    std::size_t end = at + 1;
    while (end < text.size() && isDomain(text[end]))
      ++end;
    std::string_view domain = text.substr(at + 1, end - at - 1);
    if (start == at || domain.find('.') == std::string_view::npos)
      continue;
    out.append(text.substr(copied, start - copied));
    out.push_back(text[start]);
    out.append("***@");
    out.append(domain);
    copied = end;
    at = end - 1;
  }
  out.append(text.substr(copied));
  return out;
}

std::string redactTokens(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (startsWithNoCase(text, i, "bearer ") && (i == 0 || !isKeyChar(text[i - 1]))) {
      std::size_t value = i + 7;
      while (value < text.size() && text[value] == ' ')
        ++value;
      out.append(text.substr(i, value - i));
      if (startsWithNoCase(text, value, "bearer ") || isSecretKeyAt(text, value)) {
        i = value;  // what follows redacts its own value
        continue;
      }
      std::size_t end = value;
      while (end < text.size() && !endsUrl(text[end]) && text[end] != ',')
        ++end;
      out.append(kRedacted);
      i = end;
      continue;
    }
    if (std::size_t n = jwtLength(text, i); n > 0) {
      out.append(kRedacted);
      i += n;
      continue;
    }
    // key=value, key: value, "key":"value"
    if (isKeyChar(text[i]) && (i == 0 || !isKeyChar(text[i - 1]))) {
      std::size_t keyEnd = i;
      while (keyEnd < text.size() && isKeyChar(text[keyEnd]))
        ++keyEnd;
      std::size_t sep = keyEnd;
      if (sep < text.size() && text[sep] == '"')
        ++sep;
      while (sep < text.size() && text[sep] == ' ')
        ++sep;
      bool hasSeparator = sep < text.size() && (text[sep] == '=' || text[sep] == ':');
      if (hasSeparator && isSecretKey(text.substr(i, keyEnd - i))) {
        std::size_t value = sep + 1;
        while (value < text.size() && text[value] == ' ')
          ++value;
        bool quoted = value < text.size() && text[value] == '"';
        if (quoted)
          ++value;
        std::size_t end = value;
        if (quoted) {
          while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
          end = std::min(end, text.size());
          std::size_t after = end + 1;
          while (after < text.size() && text[after] == ' ')
            ++after;
          if (after < text.size() && text[after] == ':' &&
              isSecretKey(text.substr(value, end - value))) {
            // The quoted text is the next secret key ("token= \"idToken\": \"..\""), which
            // redacts its own value: read it as one.
            out.append(text.substr(i, value - i));
            i = value;
            continue;
          }
        } else if (lower(text.substr(i, keyEnd - i)) == "authorization") {
          // A header value: scheme and credentials up to the end of the line.
          while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        } else if (startsWithNoCase(text, value, "bearer ") || isSecretKeyAt(text, value)) {
          // The value is a bearer token or the next secret key ("token= Bearer ..",
          // "apiKey: password: .."): each of those redacts what follows it.
          out.append(text.substr(i, value - i));
          i = value;
          continue;
        } else {
          while (end < text.size() && !endsUrl(text[end]) && text[end] != '&' && text[end] != ',' &&
                 text[end] != ';' && text[end] != '}') {
            ++end;
          }
        }
        if (end > value) {
          out.append(text.substr(i, value - i));
          out.append(kRedacted);
          i = end;
          continue;
        }
      }
      out.append(text.substr(i, keyEnd - i));
      i = keyEnd;
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

std::string redact(std::string_view text) {
  return redactEmails(redactTokens(redactUrls(text)));
}

std::string shortenId(std::string_view id) {
  constexpr std::size_t kShown = 4;
  if (id.size() <= kShown)
    return "…";
  return std::string(id.substr(0, kShown)) + "…";
}

}  // namespace ov::log
