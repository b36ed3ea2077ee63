#include "app/services/s3_data_service.h"

#include <glib.h>

#include "platform/settings/installation_settings.h"
#include "platform/text/regex.h"

namespace ov {
namespace {

std::runtime_error invalidUrl(const std::string& input) {
  return std::runtime_error("Invalid S3 URL format: " + input);
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string percentDecoded(const std::string& path, const std::string& input) {
  char* decoded = g_uri_unescape_string(path.c_str(), nullptr);
  if (decoded == nullptr) {
    throw invalidUrl(input);
  }
  std::string result(decoded);
  g_free(decoded);
  return result;
}

// Path of an address on the reports bucket, still percent-encoded, without one leading "/".
std::string bucketPathOf(const std::string& address, const std::string& input) {
  const std::string& bucket = settings::InstallationSettings::instance().reportsBucket();
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr || g_uri_get_host(uri) == nullptr) {
    if (uri != nullptr) {
      g_uri_unref(uri);
    }
    throw invalidUrl(input);
  }
  gchar* lowered = g_ascii_strdown(g_uri_get_host(uri), -1);
  const std::string host(lowered);
  g_free(lowered);
  std::string path = g_uri_get_path(uri);
  g_uri_unref(uri);
  if (startsWith(path, "/")) {
    path.erase(0, 1);
  }
  if (host == bucket || startsWith(host, bucket + ".s3")) {
    return path;
  }
  static const text::Regex kPathStyleHost("^s3([.-][a-z0-9-]+)?\\.amazonaws\\.com$");
  if (kPathStyleHost.contains(host) && startsWith(path, bucket + "/")) {
    return path.substr(bucket.size() + 1);
  }
  throw invalidUrl(input);
}

}  // namespace

std::string S3DataService::keyFor(const std::string& urlOrKey) {
  static const text::Regex kEdges("^\\s+|\\s+$");
  static const text::Regex kQueryAndFragment("[?#].*$", text::Regex::dotAll);
  std::string text = kQueryAndFragment.replaceAll(kEdges.replaceAll(urlOrKey, ""), "");
  std::string key;
  if (startsWith(text, "http://") || startsWith(text, "https://")) {
    key = percentDecoded(bucketPathOf(text, urlOrKey), urlOrKey);
  } else {
    const std::string prefix = settings::InstallationSettings::instance().reportsBucket() + "/";
    key = startsWith(text, prefix) ? text.substr(prefix.size()) : text;
  }
  key.erase(0, key.find_first_not_of('/'));
  if (key.empty()) {
    throw invalidUrl(urlOrKey);
  }
  return key;
}

std::string S3DataService::custIDFor(const std::string& key) {
  static const text::Regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}",
                                 text::Regex::caseInsensitive);
  auto match = kUuid.find(key);
  if (!match) {
    throw std::runtime_error("No custID in report key: " + key);
  }
  return std::string(match->in(key));
}

}  // namespace ov
