#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <vector>

#include "app/pgx_wizard/enzyme_summary.h"

namespace ov {

// Every gene of the genome as a card, grouped into reduced or poor function, unknown or
// inconclusive, and normal function; a card opens the gene's drug records.
class PgxEnzymeSummaryView : public Gtk::Box {
 public:
  static constexpr const char* kUnknownExplanation =
      "These enzymes could not be determined due to conflicting data, no coverage, or "
      "indeterminate results. No clinical conclusion can be made.";

  PgxEnzymeSummaryView(const std::vector<EnzymeSummary>& workingEnzymes,
                       const std::vector<EnzymeSummary>& nonWorkingEnzymes,
                       const std::vector<EnzymeSummary>& unknownEnzymes,
                       std::function<void(const std::string& gene)> onEnzymeSelected);

 private:
  Gtk::Widget* enzymeCard(const EnzymeSummary& summary);

  std::function<void(const std::string&)> onEnzymeSelected_;
};

}  // namespace ov
