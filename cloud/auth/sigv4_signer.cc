#include "cloud/auth/sigv4_signer.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/hmac.h"

namespace ov::cloud {
namespace {

constexpr std::string_view kAlgorithm = "AWS4-HMAC-SHA256";

bool unreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

std::string uriEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
    }
  }
  return out;
}

std::string uriDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

// Removes empty, "." and ".." segments; keeps a trailing slash.
std::string canonicalPath(std::string_view path) {
  std::vector<std::string> kept;
  for (std::string& segment : split(path, '/')) {
    if (segment.empty() || segment == ".") {
      continue;
    }
    if (segment == "..") {
      if (!kept.empty()) {
        kept.pop_back();
      }
      continue;
    }
    kept.push_back(uriEncode(segment));
  }
  std::string out;
  for (const std::string& segment : kept) {
    out += "/" + segment;
  }
  const bool trailingSlash = !path.empty() && path.back() == '/' && !kept.empty();
  if (out.empty() || trailingSlash) {
    out += "/";
  }
  return out;
}

std::string canonicalQuery(std::string_view query) {
  if (query.empty()) {
    return {};
  }
  std::vector<std::pair<std::string, std::string>> params;
  for (const std::string& pair : split(query, '&')) {
    if (pair.empty()) {
      continue;
    }
    const std::size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
    params.emplace_back(uriEncode(uriDecode(name)), uriEncode(uriDecode(value)));
  }
  std::sort(params.begin(), params.end());
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) {
      out += "&";
    }
    out += name + "=" + value;
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Trims the value and collapses each run of spaces to one.
std::string canonicalValue(std::string_view value) {
  std::string out;
  bool space = false;
  for (char c : value) {
    if (c == ' ' || c == '\t') {
      space = true;
      continue;
    }
    if (space && !out.empty()) {
      out.push_back(' ');
    }
    space = false;
    out.push_back(c);
  }
  return out;
}

// Sorted lower-case names, values of repeated names joined by ','.
std::vector<std::pair<std::string, std::string>> canonicalHeaders(
    const std::vector<std::pair<std::string, std::string>>& headers) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, value] : headers) {
    const std::string key = lower(name);
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& h) { return h.first == key; });
    if (it == out.end()) {
      out.emplace_back(key, canonicalValue(value));
    } else {
      it->second += "," + canonicalValue(value);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string signedHeaderNames(const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string out;
  for (const auto& header : headers) {
    if (!out.empty()) {
      out += ";";
    }
    out += header.first;
  }
  return out;
}

crypto::Bytes hmac(crypto::ByteView key, std::string_view data) {
  return crypto::hmacSha256(key, crypto::asBytes(data));
}

}  // namespace

SigV4Signer::SigV4Signer(std::string region, std::string service)
    : region_(std::move(region)), service_(std::move(service)) {}

std::string SigV4Signer::amzDate(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

std::string SigV4Signer::canonicalRequest(const SignableRequest& request) {
  const auto headers = canonicalHeaders(request.headers);
  std::string out = request.method + "\n" + canonicalPath(request.path) + "\n" +
                    canonicalQuery(request.query) + "\n";
  for (const auto& [name, value] : headers) {
    out += name + ":" + value + "\n";
  }
  out += "\n" + signedHeaderNames(headers) + "\n";
  out += crypto::hexEncode(crypto::sha256(crypto::asBytes(request.body)));
  return out;
}

std::string SigV4Signer::scope(const std::string& amzDate) const {
  return amzDate.substr(0, 8) + "/" + region_ + "/" + service_ + "/aws4_request";
}

std::string SigV4Signer::stringToSign(const std::string& canonicalRequest,
                                      const std::string& amzDate) const {
  return std::string(kAlgorithm) + "\n" + amzDate + "\n" + scope(amzDate) + "\n" +
         crypto::hexEncode(crypto::sha256(crypto::asBytes(canonicalRequest)));
}

std::string SigV4Signer::signature(const std::string& stringToSign,
                                   const std::string& secretAccessKey,
                                   const std::string& amzDate) const {
  const std::string secret = "AWS4" + secretAccessKey;
  crypto::Bytes key = hmac(crypto::asBytes(secret), amzDate.substr(0, 8));
  key = hmac(key, region_);
  key = hmac(key, service_);
  key = hmac(key, "aws4_request");
  return crypto::hexEncode(hmac(key, stringToSign));
}

void SigV4Signer::sign(SignableRequest& request, const AwsCredentials& credentials,
                       std::chrono::system_clock::time_point time) const {
  const std::string date = amzDate(time);
  auto& headers = request.headers;
  std::erase_if(headers, [](const auto& h) {
    const std::string name = lower(h.first);
    return name == "x-amz-date" || name == "authorization" || name == "x-amz-security-token";
  });
  headers.emplace_back("X-Amz-Date", date);
  if (!credentials.sessionToken.empty()) {
    headers.emplace_back("X-Amz-Security-Token", credentials.sessionToken);
  }
  const std::string signedNames = signedHeaderNames(canonicalHeaders(headers));
  const std::string toSign = stringToSign(canonicalRequest(request), date);
  headers.emplace_back("Authorization",
                       std::string(kAlgorithm) + " Credential=" + credentials.accessKeyId + "/" +
                           scope(date) + ", SignedHeaders=" + signedNames +
                           ", Signature=" + signature(toSign, credentials.secretAccessKey, date));
}

}  // namespace ov::cloud
