/*
 * Turns a report file's address or bucket key into a signed address and downloads the file.
 * getResponse() runs the whole path: keyFor() finds the key, custIDFor() the genome if the caller
 * named none, fileAddresses() asks the back end to sign, and fetch() downloads. The text and JSON
 * readers build on it and accept only status 200. Network access goes through transport_, which
 * also names the bucket that addresses must belong to.
 */
#include "app/services/s3_data_service.h"

#include <glib.h>

#include "app/services/report_file_kind.h"
#include "platform/http/http_error.h"
#include "platform/log/log.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/regex.h"

namespace ov {
namespace {

std::runtime_error invalidUrl(const std::string& input) {
  return std::runtime_error("Invalid S3 URL format: " + input);
}

bool startsWith(const std::string& text, const std::string& prefix) {
  // A text shorter than the prefix compares unequal, so no length check is needed.
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string percentDecoded(const std::string& path, const std::string& input) {
  // GLib answers null for a malformed escape such as "%zz"; otherwise the text is ours to free.
  char* decoded = g_uri_unescape_string(path.c_str(), nullptr);
  if (decoded == nullptr) {
    throw invalidUrl(input);
  }
  std::string result(decoded);
  g_free(decoded);
  return result;
}

// Path of an address on the reports bucket, still percent-encoded, without one leading "/".
std::string bucketPathOf(const std::string& address, const std::string& input,
                         const std::string& bucket) {
  // The ENCODED flag leaves the path's escapes alone, so that keyFor() decodes them exactly once:
  // "%2520" becomes "%20", not a space.
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr || g_uri_get_host(uri) == nullptr) {
    if (uri != nullptr) {
      g_uri_unref(uri);
    }
    throw invalidUrl(input);
  }
  // Host names ignore case, so the host is lowered before it is compared.
  gchar* lowered = g_ascii_strdown(g_uri_get_host(uri), -1);
  const std::string host(lowered);
  g_free(lowered);
  // The path belongs to uri, so it is copied before uri is released.
  std::string path = g_uri_get_path(uri);
  g_uri_unref(uri);
  if (startsWith(path, "/")) {
    path.erase(0, 1);
  }
  if (host == bucket || startsWith(host, bucket + ".s3")) {
    return path;
  }
  // Path-style addresses name the bucket first in the path. With bucket "b", host
  // "s3.eu-west-1.amazonaws.com" and path "b/x/y.json" give "x/y.json".
  static const text::Regex kPathStyleHost("^s3([.-][a-z0-9-]+)?\\.amazonaws\\.com$");
  if (kPathStyleHost.contains(host) && startsWith(path, bucket + "/")) {
    return path.substr(bucket.size() + 1);
  }
  throw invalidUrl(input);
}

constexpr const char* kReportFileUrlsQuery =
    "query GetReportFileUrls($custID: String!, $keys: [String!]!, $checkExists: Boolean) {\n"
    "  getReportFileUrlsSecure(custID: $custID, keys: $keys, checkExists: $checkExists) {\n"
    "    expiresIn\n"
    "    files\n"
    "  }\n"
    "}";

std::string statusText(const http::Response& response) {
  // A missing reason phrase is shown as "null", as in "404 - null".
  return std::to_string(response.status) + " - " +
         (response.reasonPhrase.empty() ? std::string("null") : response.reasonPhrase);
}

}  // namespace

std::string S3DataService::keyFor(const std::string& urlOrKey, const std::string& bucket) {
  static const text::Regex kEdges("^\\s+|\\s+$");
  // With dotAll the cut runs to the end of the text even across line breaks.
  static const text::Regex kQueryAndFragment("[?#].*$", text::Regex::dotAll);
  std::string text = kQueryAndFragment.replaceAll(kEdges.replaceAll(urlOrKey, ""), "");
  std::string key;
  if (startsWith(text, "http://") || startsWith(text, "https://")) {
    key = percentDecoded(bucketPathOf(text, urlOrKey, bucket), urlOrKey);
  } else {
    const std::string prefix = bucket + "/";
    key = startsWith(text, prefix) ? text.substr(prefix.size()) : text;
  }
  // For a text of slashes alone the search gives npos, which erases everything and leads to the
  // error below.
  key.erase(0, key.find_first_not_of('/'));
  if (key.empty()) {
    throw invalidUrl(urlOrKey);
  }
  return key;
}

std::string S3DataService::custIDFor(const std::string& key) {
  static const text::Regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}",
                                 text::Regex::caseInsensitive);
  // The first UUID in the key is taken to be the genome's id, in upper or lower case.
  auto match = kUuid.find(key);
  if (!match) {
    throw std::runtime_error("No custID in report key: " + key);
  }
  return std::string(match->in(key));
}

// Keeps one entry per file in the answer's order, with none where no address was given; the reason
// for a refusal is dropped here.
async::Task<std::vector<std::optional<std::string>>> S3DataService::presignedUrls(
    std::string custID, std::vector<std::string> keys, bool checkExists) const {
  auto asking = fileAddresses(std::move(custID), std::move(keys), checkExists);
  std::vector<FileAddress> files = co_await asking;
  std::vector<std::optional<std::string>> urls;
  for (FileAddress& file : files)
    urls.push_back(std::move(file.url));
  co_return urls;
}

async::Task<std::vector<S3DataService::FileAddress>> S3DataService::fileAddresses(
    std::string custID, std::vector<std::string> keys, bool checkExists) const {
  const std::string bucket = transport_.reportsBucket();
  json::Json mapped = json::Json::array();
  // One key that keyFor() rejects throws here, before a request is sent.
  for (const std::string& key : keys) {
    mapped.push_back(keyFor(key, bucket));
  }
  auto asking = transport_.query(
      kReportFileUrlsQuery,
      {{"custID", custID}, {"keys", std::move(mapped)}, {"checkExists", checkExists}});
  GraphQLAnswer answer = co_await asking;
  // An answer with both data and errors is refused as a whole.
  if (!answer.errors.empty() || !answer.data) {
    throw std::runtime_error("Could not get report file URLs: " + json::textOf(answer.errors));
  }
  json::Json data = json::decodeJsonText(json::Json::parse(*answer.data));
  const json::Json* result =
      data.is_object() ? json::firstPresent(data, {"getReportFileUrlsSecure"}) : nullptr;
  if (result == nullptr) {
    throw std::runtime_error("Could not get report file URLs: empty response");
  }
  // A missing file list stays null and fails the check below, rather than passing for an empty
  // list.
  json::Json files = result->is_object() && result->contains("files")
                         ? json::decodeJsonText((*result)["files"])
                         : json::Json();
  if (!files.is_array()) {
    throw json::TypeError("Report file list must be a list, not " + std::string(files.type_name()));
  }
  std::vector<FileAddress> addresses;
  for (const json::Json& file : files) {
    if (!file.is_object()) {
      throw json::TypeError("Report file entry must be an object");
    }
    FileAddress address{json::optString(file, "url"), std::nullopt};
    // A refused file is logged and kept in the list instead of throwing, so the other files stay
    // usable.
    if (const json::Json* error = json::firstPresent(file, {"error"})) {
      // Entries come in the order of the keys asked for: one without its key names that one.
      const json::Json* key = json::firstPresent(file, {"key"});
      // The current entry is not added yet, so the size is its index: with two addresses held,
      // this is entry 2 and belongs to keys[2]. The bounds check covers an answer longer than the
      // request.
      const std::size_t index = addresses.size();
      const std::string named = key                   ? json::textOf(*key)
                                : index < keys.size() ? keyFor(keys[index], bucket)
                                                      : std::string("null");
      address.error = json::textOf(*error);
      log::debugPrint("Report file rejected (" + named + "): " + *address.error);
    }
    addresses.push_back(std::move(address));
  }
  co_return addresses;
}

async::Task<http::Response> S3DataService::getResponse(std::string urlOrKey,
                                                       std::optional<std::string> custID) const {
  const std::string key = keyFor(urlOrKey, transport_.reportsBucket());
  // A custID from the caller wins; without one, a key that holds no UUID throws before anything is
  // sent.
  const std::string genome = custID ? *custID : custIDFor(key);
  auto asking = presignedUrls(genome, {key});
  std::vector<std::optional<std::string>> urls = co_await asking;
  // No address means that the back end refused the file, so nothing is fetched.
  if (urls.empty() || !urls.front()) {
    throw std::runtime_error("Access to report file denied: " + key);
  }
  auto fetching = fetch(*urls.front());
  http::Response response = co_await fetching;
  co_return asUtf8(std::move(response));
}

// Takes an address that is already signed, and hands back the response without a status check or a
// change to its content type.
async::Task<http::Response> S3DataService::download(std::string signedUrl) const {
  auto fetching = fetch(std::move(signedUrl));
  co_return co_await fetching;
}

async::Task<http::Response> S3DataService::fetch(std::string signedUrl) const {
  // Worked out first, because the address is moved into the request and is gone by the time an
  // error is caught.
  const std::string kind = reportFileKind(signedUrl);
  try {
    auto fetching = transport_.get(std::move(signedUrl));
    co_return co_await fetching;
  } catch (const http::HttpError& error) {
    // The message reaches the screen: the storage host and the file's path are no one's business.
    throw http::HttpError(error.kind(), error.reason(), kind);
  }
}

async::Task<std::string> S3DataService::fetchS3TextData(std::string urlOrKey) const {
  auto fetching = getResponse(std::move(urlOrKey));
  http::Response response = co_await fetching;
  // Another success status, such as 204 or 206, also counts as a failure here.
  if (response.status != 200) {
    throw std::runtime_error("Failed to download text from S3: HTTP " + statusText(response));
  }
  co_return response.text();
}

async::Task<std::vector<json::Json>> S3DataService::fetchS3JsonData(std::string urlOrKey) const {
  auto fetching = getResponse(std::move(urlOrKey));
  http::Response response = co_await fetching;
  if (response.status != 200) {
    throw std::runtime_error("Failed to download data from S3: HTTP " + statusText(response));
  }
  json::Json list = response.json();
  if (!list.is_array()) {
    throw json::TypeError("Report data must be a list, not " + std::string(list.type_name()));
  }
  std::vector<json::Json> objects;
  // One entry that is not an object fails the whole file; callers do not get a partial list.
  for (json::Json& element : list) {
    if (!element.is_object()) {
      throw json::TypeError("Report data entries must be objects");
    }
    objects.push_back(std::move(element));
  }
  co_return objects;
}

// Names UTF-8 as the charset when the storage gave none, so that the body's text is not read in
// another encoding. "application/json" becomes "application/json; charset=utf-8", while a type
// that names a charset is kept.
http::Response S3DataService::asUtf8(http::Response response) {
  std::string type = response.headers.get("content-type").value_or("application/octet-stream");
  // Lower case serves the search only; the header keeps its own spelling.
  if (text::toLowerCase(type).find("charset=") == std::string::npos) {
    type += "; charset=utf-8";
  }
  response.headers.set("content-type", type);
  return response;
}

}  // namespace ov
