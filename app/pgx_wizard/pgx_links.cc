/*
 * Tells web links from other table text and builds outgoing addresses by joining strings; nothing
 * is opened here.
 */
#include "app/pgx_wizard/pgx_links.h"

#include <glib.h>

#include "app/pgx_wizard/pgx_text.h"

namespace ov::pgx {

bool isWebLink(std::string_view url) {
  const std::string text(trimField(url));
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr)
    return false;
  const std::string scheme = lowerCase(g_uri_get_scheme(uri));
  // The host string belongs to the parsed uri, so it is tested before the uri is released.
  const char* host = g_uri_get_host(uri);
  const bool web = (scheme == "http" || scheme == "https") && host != nullptr && *host != '\0';
  g_uri_unref(uri);
  return web;
}

std::string legacyDynamicSearchUrl(const std::string& origin, const std::string& custID) {
  return origin + "/retrieveReports/v2.2/index.html#/wgsPGxPanelDynamic/" + custID;
}

std::string legacyDiplotypesUrl(const std::string& origin, const std::string& custID) {
  return origin + "/retrieveReports/v2.2/index.html#/wgsPGxDiplotypes/" + custID;
}

std::string supportMailUrl(const std::string& supportAddress, const std::string& custID) {
  const std::string subject = "PGx Data Request - " + custID;
  // Escaping turns the spaces into %20, so for id 42 the subject reads
  // "PGx%20Data%20Request%20-%2042". GLib allocates the result, hence the g_free after it is
  // copied into the url.
  char* escaped = g_uri_escape_string(subject.c_str(), nullptr, false);
  std::string url = "mailto:" + supportAddress + "?subject=" + escaped;
  g_free(escaped);
  return url;
}

}  // namespace ov::pgx
