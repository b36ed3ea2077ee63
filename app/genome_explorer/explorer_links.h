#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/genome_explorer/genome_terms.h"

namespace ov {

namespace settings {
class InstallationSettings;
}

// The web pages the explorer opens in the browser: the store, the glossary and NCBI's Gene
// database, on the hosts of the installation. Only https addresses are opened.
class ExplorerLinks {
 public:
  using Open = std::function<void(std::string url)>;

  ExplorerLinks(const settings::InstallationSettings& settings, Open open);

  std::string storeAddress(std::string_view custID, std::string_view source) const;
  std::optional<std::string> glossaryAddress(const GenomeTerm& term) const;
  // NCBI's Gene search restricted to the official symbol and to human.
  std::string ncbiGeneAddress(std::string_view symbol) const;

  // Opens an address; anything but https is refused.
  void open(const std::string& url) const;
  const std::string& webSiteHost() const;

 private:
  const settings::InstallationSettings& settings_;
  Open open_;
};

}  // namespace ov
