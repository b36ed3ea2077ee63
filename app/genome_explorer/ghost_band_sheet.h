#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/genome_explorer/explorer_links.h"
#include "app/genome_explorer/genome_findings_result.h"

namespace Gtk {
class Widget;
}

namespace ov {

// Which panels the account has not unlocked read a band, with the store and, when `onZoom` is
// given, a button that opens the band's chromosome.
void showGhostBand(Gtk::Widget& anchor, const GhostBand& band, const std::string& custID,
                   std::shared_ptr<const ExplorerLinks> links, std::function<void()> onZoom = {});

// "1 SNP", "5 SNPs".
std::string snpCount(int count);

}  // namespace ov
