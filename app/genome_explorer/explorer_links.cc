/*
 * Builds the explorer's web addresses from the installation's hosts and passes them to the
 * injected opener. The settings are held by reference and must outlive this object.
 */
#include "app/genome_explorer/explorer_links.h"

#include <glib.h>

#include "app/services/store_links.h"
#include "platform/log/log.h"
#include "platform/settings/installation_settings.h"

namespace ov {

ExplorerLinks::ExplorerLinks(const settings::InstallationSettings& settings, Open open)
    : settings_(settings), open_(std::move(open)) {}

std::string ExplorerLinks::storeAddress(std::string_view custID, std::string_view source) const {
  return storeUrl(custID, source, std::nullopt, settings_);
}

std::optional<std::string> ExplorerLinks::glossaryAddress(const GenomeTerm& term) const {
  return glossaryUri(term, settings_.webSiteHost());
}

std::string ExplorerLinks::ncbiGeneAddress(std::string_view symbol) const {
  // Escapes reserved characters so that a symbol cannot alter the query: "A&B" becomes "A%26B".
  // GLib allocates the result, hence the g_free after it has been copied into url.
  char* escaped = g_uri_escape_string(std::string(symbol).c_str(), nullptr, FALSE);
  std::string url = "https://" + settings_.ncbiHost() + "/gene/?term=" + escaped +
                    "%5Bsym%5D+AND+human%5Borgn%5D";
  g_free(escaped);
  return url;
}

void ExplorerLinks::open(const std::string& url) const {
  // The prefix must match exactly, in lower case and at position 0; other addresses are logged
  // without their text and dropped.
  if (url.rfind("https://", 0) != 0) {
    log::debugPrint("Genome Explorer: not opening a non-https address");
    return;
  }
  if (open_)
    open_(url);
}

const std::string& ExplorerLinks::webSiteHost() const {
  return settings_.webSiteHost();
}

}  // namespace ov
