#include "plugins/url_launcher/launchable_url.h"

#include <glib.h>

namespace ov::plugins {

std::optional<std::string> launchableScheme(const std::string& url) {
  g_autoptr(GUri) uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) {
    return std::nullopt;
  }
  std::string scheme = g_uri_get_scheme(uri);  // GLib lower-cases it
  if (scheme == "mailto") {
    return scheme;
  }
  const char* host = g_uri_get_host(uri);
  if ((scheme == "http" || scheme == "https") && host != nullptr && *host != '\0') {
    return scheme;
  }
  return std::nullopt;
}

}  // namespace ov::plugins
