#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/genome_explorer/explorer_links.h"
#include "app/genome_explorer/genome_coverage.h"

namespace ov {

// The explorer's "Coverage" view: a summary in words, a legend, one bar per chromosome that
// splits its report spots into read, no-call, not yet on the map and locked; a row opens its
// chromosome.
class GenomeCoverageView : public Gtk::Box {
 public:
  GenomeCoverageView(const std::vector<GenomeFinding>& findings,
                     const std::map<std::string, int>& pendingByChrom,
                     const std::map<std::string, int>& lockedByChrom,
                     const std::string& accountType,
                     std::function<void(const std::string& chrom)> onChromosome,
                     std::shared_ptr<const ExplorerLinks> links);

 private:
  std::function<void(const std::string&)> onChromosome_;
};

}  // namespace ov
