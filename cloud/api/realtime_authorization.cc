#include "cloud/api/realtime_authorization.h"

#include <glib.h>

#include "cloud/auth/sigv4_signer.h"
#include "platform/crypto/base64.h"

namespace ov::cloud {

json::Json RealtimeAuthorization::userPool(std::string_view host, std::string_view idToken) {
  return {{"Authorization", idToken}, {"host", host}};
}

json::Json RealtimeAuthorization::apiKey(std::string_view host, std::string_view key,
                                         std::chrono::system_clock::time_point now) {
  return {{"host", host}, {"x-amz-date", SigV4Signer::amzDate(now)}, {"x-api-key", key}};
}

std::string RealtimeAuthorization::hostOf(std::string_view url) {
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) {
    return {};
  }
  std::string host = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
  if (!host.empty() && g_uri_get_port(uri) > 0) {
    host += ":" + std::to_string(g_uri_get_port(uri));
  }
  g_uri_unref(uri);
  return host;
}

std::string RealtimeAuthorization::connectionUrl(std::string_view realtimeEndpoint,
                                                 const json::Json& authorization) {
  std::string header;
  // A raw "+" in a query value reads as a space to form decoders.
  for (char c : crypto::base64Encode(crypto::asBytes(authorization.dump()))) {
    if (c == '+') {
      header += "%2B";
    } else {
      header.push_back(c);
    }
  }
  return std::string(realtimeEndpoint) + "?header=" + header + "&payload=e30=";
}

}  // namespace ov::cloud
