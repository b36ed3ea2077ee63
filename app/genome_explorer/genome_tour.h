#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_reference.h"

namespace ov {

// One card of the guided tour.
struct TourStop {
  std::string icon;  // Material icon name
  std::string kicker;
  std::string title;
  std::string body;
  const GenomeFinding* finding = nullptr;  // what "Show me" opens
  std::optional<std::string> chromosome;   // opened when there is no finding
  std::optional<std::string> term;         // glossary key
  bool showCoverage = false;
};

// The tour of a customer's own map: empty when no finding was genotyped, else 4 to 7 stops.
// The findings must outlive the stops.
std::vector<TourStop> buildGenomeTour(const std::vector<GenomeFinding>& findings,
                                      const GenomeReference& reference);
// The first sentence of a report text, cut to 230 characters.
std::string tourSentence(const std::optional<std::string>& text);

}  // namespace ov
