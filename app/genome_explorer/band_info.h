#pragma once

#include <memory>
#include <string>

#include "app/genome_explorer/explorer_links.h"
#include "app/genome_explorer/genome_reference.h"

namespace Gtk {
class Widget;
}

namespace ov {

// One cytoband explained: where it lies, its address read out, its stain and place.
void showBandInfo(Gtk::Widget& anchor, const std::string& chrom, const ChromosomeInfo& info,
                  const CytoBand& band, std::shared_ptr<const ExplorerLinks> links);

// "What am I looking at?": a labelled chromosome whose labels open the glossary.
void showChromosomeAnatomy(Gtk::Widget& anchor, const GenomeReference& reference,
                           std::shared_ptr<const ExplorerLinks> links,
                           const std::string& chrom = "1");

}  // namespace ov
