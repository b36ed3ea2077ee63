// Addresses and keys that come from the server or the configuration: the secure-or-loopback
// checks, the real-time address, report keys and storage keys and the storage access rules.
// Whatever a check lets through as "http to loopback" must name a loopback host when GLib's URI
// parser reads it, and a plain storage key never holds a NUL the signer would cut at.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/services/s3_data_service.h"
#include "cloud/config/configuration_exception.h"
#include "cloud/config/service_endpoints.h"
#include "cloud/storage/storage_access_rules.h"
#include "cloud/storage/storage_path.h"
#include "platform/http/http_error.h"
#include "platform/http/url_policy.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

[[noreturn]] void finding(const char* what, std::string_view input) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(input.size()), input.data());
  std::abort();
}

bool loopbackLiteral(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]")
    return true;
  unsigned a = 0, b = 0, c = 0, d = 0;
  char tail = 0;
  return std::sscanf(host.c_str(), "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &tail) == 4 && a == 127 &&
         b < 256 && c < 256 && d < 256;
}

// The host of `url` as GLib reads it, or nothing when GLib refuses the text.
std::optional<std::string> hostOf(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr)
    return std::nullopt;
  const char* host = g_uri_get_host(uri);
  std::optional<std::string> out =
      host != nullptr ? std::optional<std::string>(host) : std::nullopt;
  g_uri_unref(uri);
  return out;
}

std::string lowered(std::string text) {
  for (char& c : text)
    c = g_ascii_tolower(c);
  return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         g_ascii_strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

void checkLoopbackClaim(std::string_view text, const char* check) {
  if (!startsWithNoCase(text, "http://") && !startsWithNoCase(text, "ws://"))
    return;
  const auto host = hostOf(std::string(text));
  if (!host || !loopbackLiteral(lowered(*host)))
    finding(check, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  const auto [first, second] = ov::fuzz::splitAtNul(text);

  if (text.find('\0') == std::string_view::npos && ov::cloud::isSecureOrLoopback(text))
    checkLoopbackClaim(text, "isSecureOrLoopback let a non-loopback http address through");
  try {
    if (text.find('\0') == std::string_view::npos) {
      ov::http::requireSecureUrl(text);
      checkLoopbackClaim(text, "requireSecureUrl let a non-loopback http address through");
    }
  } catch (const ov::http::HttpError&) {
  }
  (void)ov::http::isLoopbackHost(first);
  (void)ov::http::describeRequest("GET", first);
  (void)ov::cloud::realtimeEndpointFor(first);

  if (ov::cloud::isPlainStorageKey(text) && text.find('\0') != std::string_view::npos)
    finding("isPlainStorageKey took a key with a NUL", text);
  try {
    const std::string key = ov::S3DataService::keyFor(std::string(first), "orvanta-reports-dev");
    (void)ov::S3DataService::custIDFor(key);
  } catch (const std::runtime_error&) {
  }

  ov::json::Json paths;
  if (ov::fuzz::parseJson(second, paths)) {
    try {
      const auto rules = ov::cloud::StorageAccessRules::fromPaths(paths);
      for (const auto action : {ov::cloud::StorageAction::get, ov::cloud::StorageAction::write}) {
        (void)rules.allows(first, action, {false, ""});
        (void)rules.allows(first, action, {true, "eu-west-1:abc"});
      }
    } catch (const ov::cloud::ConfigurationException&) {
    }
  }
  return 0;
}
