/*
 * Turns the text fields of a fitness finding into values the panel can count, group and search.
 * Benefits are read per row and summed into a SectionScore, whose percentage leaves unread rows
 * out. Free-form categories are split and mapped to a few display names, which also feed the
 * search fields.
 */
#include "app/legacy_reports/panels/fitness_logic.h"

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/panels/web_links.h"
#include "platform/text/ascii_case.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

struct CategoryPattern {
  text::Regex pattern;
  const char* name;
};

// Built once, on first use. The order decides, since the first matching pattern wins: "heart
// muscle" becomes "Endurance", not "Power & muscle". The patterns are in lower case, so the text
// must be lowered before it gets here.
const std::vector<CategoryPattern>& categoryPatterns() {
  static const std::vector<CategoryPattern> patterns = [] {
    std::vector<CategoryPattern> list;
    list.push_back({text::Regex("tendon|ligament|bone|injur|flexib"), "Tendons & injury"});
    list.push_back({text::Regex("v[o0]2|endurance|lung|heart"), "Endurance"});
    list.push_back({text::Regex("power|sprint|muscle"), "Power & muscle"});
    list.push_back({text::Regex("metab|glucose|sugar|cholesterol|lactose|methylation|selenium|bmi"),
                    "Metabolism"});
    return list;
  }();
  return patterns;
}

std::string categoryName(const std::string& part) {
  for (const auto& [pattern, name] : categoryPatterns()) {
    if (pattern.contains(part))
      return name;
  }
  // A part that fits no pattern is kept as a category of its own instead of being dropped.
  return capitalFirst(part);
}

}  // namespace

std::string evidenceLabel(Evidence evidence) {
  switch (evidence) {
    case Evidence::strong:
      return "Strong evidence";
    case Evidence::replicated:
      return "Replicated";
    case Evidence::mixed:
      return "Mixed results";
  }
  return {};
}

// With 3 full, 2 partial and 1 none, 6 SNPs were read: (2 * 3 + 2) * 100 / 12 is 66.7, rounded to
// 67. Unread SNPs change nothing, and the early return avoids dividing by zero.
std::optional<int> SectionScore::percent() const {
  const int read = full + partial + none;
  if (read == 0)
    return std::nullopt;
  return static_cast<int>(std::round((2.0 * full + partial) * 100.0 / (2.0 * read)));
}

// The comparison is exact, so an empty or differently written value counts as not read, not as
// "none".
PepBenefit benefitOf(const LegacyFinding& row) {
  const std::string benefit = row.field("pepBenefit");
  if (benefit == "full")
    return PepBenefit::full;
  if (benefit == "partial")
    return PepBenefit::partial;
  if (benefit == "none")
    return PepBenefit::none;
  return PepBenefit::notRead;
}

// Two equal letters such as "AA" need both copies, two different ones such as "AG" mean the
// heterozygote. Text of another length, including none, counts per copy. Case and outer spaces do
// not matter.
PepKind pepKind(const LegacyFinding& row) {
  const std::string pep = text::asciiUpperCase(text::trim(row.field("pep")));
  if (pep.size() != 2)
    return PepKind::perCopy;
  return pep[0] == pep[1] ? PepKind::needsBoth : PepKind::heterozygote;
}

SectionScore scoreOf(const std::vector<LegacyFinding>& rows) {
  SectionScore score;
  for (const auto& row : rows) {
    switch (benefitOf(row)) {
      case PepBenefit::full:
        ++score.full;
        break;
      case PepBenefit::partial:
        ++score.partial;
        break;
      case PepBenefit::none:
        ++score.none;
        break;
      case PepBenefit::notRead:
        ++score.notRead;
        break;
    }
  }
  return score;
}

// Duplicates are dropped after naming, not before: "Power/Sprint, VO2 max" gives "Power & muscle"
// once, then "Endurance".
std::vector<std::string> categoriesOf(const LegacyFinding& row) {
  static const text::Regex separators("[,/]");
  std::vector<std::string> names;
  const std::string category = lowered(row.field("category"));
  std::size_t from = 0;
  const auto take = [&](std::string_view part) {
    const std::string trimmed(text::trim(part));
    if (trimmed.empty())
      return;
    std::string name = categoryName(trimmed);
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  };
  for (const auto& match : separators.findAll(category)) {
    take(std::string_view(category).substr(from, match.span().begin - from));
    from = match.span().end;
  }
  // The text after the last separator, or the whole category when it has none. Empty parts are
  // skipped inside take.
  take(std::string_view(category).substr(from));
  return names;
}

std::vector<std::string> linksOf(const LegacyFinding& row) {
  return webLinksIn(
      {row.field("publicationHighlight"), row.field("extraInfo"), row.field("citation")});
}

std::vector<std::string> fitnessSearchFields(const LegacyFinding& row) {
  std::vector<std::string> fields{row.rsid, row.gene, row.genotype, row.field("variant"),
                                  row.field("category")};
  // The display names are searched beside the raw category, so "Endurance" also finds a row filed
  // under "lung".
  for (auto& name : categoriesOf(row))
    fields.push_back(std::move(name));
  fields.push_back(row.field("publicationHighlight"));
  fields.push_back(row.field("extraInfo"));
  return fields;
}

}  // namespace ov
