/*
 * Holds the known pathways with their titles and turns report codes into display text. The
 * position in the table is also the rank by which genes are sorted, so moving an entry moves its
 * genes in the cards and the table.
 */
#include "app/hormone/hormone_pathways.h"

#include "platform/text/trim.h"

namespace ov {

// The size has to match the entries: with fewer than 12, the rest would be empty pairs, and an
// empty key would match one and get a blank title instead of "Other".
const std::array<std::pair<std::string_view, std::string_view>, 12> kHormonePathwayTitles = {{
    {"testosterone_synthesis", "Testosterone and precursor production"},
    {"testosterone_conversion", "Testosterone conversion and clearance"},
    {"testosterone_transport", "Testosterone binding and receptor"},
    {"estrogen_synthesis", "Estrogen production"},
    {"estrogen_metabolism", "Estrogen breakdown and clean-up"},
    {"estrogen_receptors", "Estrogen receptors"},
    {"cortisol_synthesis", "Cortisol and aldosterone production"},
    {"cortisol_clearance", "Cortisol and DHEA clearance"},
    {"cortisol_receptors", "Cortisol receptor"},
    {"progesterone_receptors", "Progesterone receptor"},
    {"neurosteroid_conversion", "Neurosteroid conversion"},
    {"androstenone_perception", "Androstenone perception"},
}};

// Compares exactly, case included; "estrogen_synthesis" gives 3.
std::optional<std::size_t> hormonePathwayRank(std::string_view key) {
  for (std::size_t i = 0; i < kHormonePathwayTitles.size(); ++i) {
    if (kHormonePathwayTitles[i].first == key)
      return i;
  }
  return std::nullopt;
}

std::string hormonePathwayTitle(std::string_view key) {
  if (const auto rank = hormonePathwayRank(key))
    return std::string(kHormonePathwayTitles[*rank].second);
  std::string blanks(key);
  for (char& c : blanks) {
    if (c == '_')
      c = ' ';
  }
  // Trimmed after the replacement, so underscores at the ends vanish too: "_sleep_rhythm" becomes
  // "Sleep rhythm", and "__" becomes "Other".
  std::string title(text::trim(blanks));
  if (title.empty())
    return "Other";
  // Only ASCII letters are raised, which leaves multi-byte characters intact.
  if (title[0] >= 'a' && title[0] <= 'z')
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
  return title;
}

// Returns a copy, so the result does not depend on the analysis staying alive.
std::optional<json::Json> hormoneWgsBlock(const json::Json* analysis) {
  if (analysis == nullptr || !analysis->is_object())
    return std::nullopt;
  const auto found = analysis->find("wgs");
  if (found == analysis->end() || !found->is_object())
    return std::nullopt;
  return *found;
}

std::string hormoneRepeatCategoryLabel(std::string_view category) {
  if (category == "typical")
    return "typical";
  if (category == "shorter")
    return "shorter than most";
  if (category == "longer")
    return "longer than most";
  if (category == "outside_usual")
    return "outside the usual range";
  if (category == "not_read")
    return "not read";
  // An unrecognised code gives an empty text, not the raw code.
  return "";
}

}  // namespace ov
