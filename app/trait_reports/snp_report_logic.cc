/*
 * Turns table rows with varying column names into the genotype calls, order and headings that the
 * report shows. Lookups by display name pass through one alias table, with rowValue and rowText
 * beneath the other functions. callOf decides whether a row carries a variant, and inTable narrows
 * that decision further. Nothing is remembered between calls, and sortRows is the one function
 * that changes its argument.
 */
#include "app/trait_reports/snp_report_logic.h"

#include <algorithm>
#include <map>

#include "app/trait_reports/trait_text.h"
#include "platform/text/ascii_case.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov::snp_report {

const std::vector<std::string> kDisplayColumns = {"Category",
                                                  "rsid",
                                                  "Gene",
                                                  "Gene Function",
                                                  "Effect on Gene",
                                                  "Non-Pharmaceutical Actions",
                                                  "Pharmaceutical Options",
                                                  "Avoid",
                                                  "Alleles",
                                                  "Mutation Effect"};

namespace {

// The order inside a list is a priority: a row with both "Non-Pharma" and "Non-Pharmaceutical
// Actions" yields the first. "Mutation Effect" has no entry because it is computed from the two
// effect columns, so rowValue gives nullptr for it.
const std::map<std::string, std::vector<std::string>>& aliases() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"rsid", {"rsid", "rsID", "RSID"}},
      {"Gene", {"Gene"}},
      {"Gene Function", {"Gene Function", "Gene Function Description"}},
      {"Effect on Gene",
       {"Effect on Gene", "Effect on Gene Activity", "Gene Effect",
        "Explanation of Effect of Overall Gene Activity"}},
      {"Non-Pharmaceutical Actions",
       {"Non-Pharma", "Non-Pharmaceutical Interventions, Supplements, Herbs, etc",
        "Non-Pharmaceutical Actions"}},
      {"Pharmaceutical Options",
       {"Pharma", "Most Relevant Pharmaceutical Interventions", "Pharmaceutical Options"}},
      {"Avoid", {"Avoid", "Things to Avoid"}},
      {"Homozygous Effect", {"Homozygous Effect", "Homozygous effect"}},
      {"Heterozygous Effect", {"Heterozygous Effect", "Heterozygous effect"}},
      {"Alleles", {"Alleles", "ALLELES", "Genotype", "Gene Genotype"}},
      {"ref_37", {"ref_37", "Ref 37", "ref", "ref37", "Ref", "Ref37"}},
      {"Category", {"Category", "category", "Gene Category", "Functional Category"}},
  };
  return table;
}

std::string effectText(const json::Json& row, const char* name) {
  const std::string text = rowText(row, name);
  return trait_text::isBlank(text) ? "N/A" : text;
}

// A missing or null heterozygous effect reads as empty and lets the homozygous one take its place;
// other columns sort by their own text.
std::string sortKey(const json::Json& row, const std::string& column) {
  if (column == "Mutation Effect") {
    const std::string heterozygous = rowText(row, "Heterozygous Effect");
    return text::toLowerCase(heterozygous.empty() ? rowText(row, "Homozygous Effect")
                                                  : heterozygous);
  }
  return text::toLowerCase(rowText(row, column));
}

}  // namespace

const json::Json* rowValue(const json::Json& row, const std::string& name) {
  const auto list = aliases().find(name);
  if (list == aliases().end() || !row.is_object())
    return nullptr;
  // The first key present wins even when its value is null: {"rsid": null, "rsID": "rs1"} yields
  // the null, and "rsID" is not consulted.
  for (const std::string& alias : list->second) {
    const auto found = row.find(alias);
    if (found != row.end())
      return &*found;
  }
  return nullptr;
}

std::string rowText(const json::Json& row, const std::string& name) {
  const json::Json* value = rowValue(row, name);
  if (value == nullptr || value->is_null())
    return "";
  return json::textOf(*value);
}

// Splits the upper-cased text into runs of A to Z, with every other character, digits included,
// acting as a separator. "a/g" gives A and G; "A" or "A/G/T" gives an empty list.
std::vector<std::string> parseAlleles(const std::string& genotype) {
  const std::string text = text::asciiUpperCase(genotype);
  std::vector<std::string> runs;
  std::string run;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') {
      run += c;
    } else if (!run.empty()) {
      runs.push_back(std::move(run));
      // A moved-from string has an unspecified value, so it is emptied before the next run is
      // collected.
      run.clear();
    }
  }
  if (!run.empty())
    runs.push_back(std::move(run));
  if (runs.size() == 2)
    return runs;
  // A lone run of two letters is one letter per allele, "AG" becoming A and G; a lone "DEL" falls
  // through to the empty result.
  if (runs.size() == 1 && runs.front().size() == 2)
    return {runs.front().substr(0, 1), runs.front().substr(1, 1)};
  return {};
}

// Needs a readable genotype, a reference and at least one allele that differs from it. With
// reference A, "A/A" leaves altCount 0 and no call, "A/G" leaves 1 and is heterozygous, and "G/G"
// leaves 2 and is homozygousVariant.
std::optional<SnpCall> callOf(const json::Json& row) {
  SnpCall call;
  call.reference = text::asciiUpperCase(rowText(row, "ref_37"));
  call.genotype = rowText(row, "Alleles");
  const std::string genotype = text::asciiUpperCase(call.genotype);
  const std::string trimmed = std::string(text::trim(genotype));
  // The placeholder words must go before parsing, since "NA" would otherwise be split into the
  // alleles N and A.
  if (trimmed.empty() || trimmed == "NA" || trimmed == "NONE" || trimmed == "NULL")
    return std::nullopt;
  call.alleles = parseAlleles(genotype);
  if (call.alleles.size() != 2 || call.reference.empty())
    return std::nullopt;
  // Whole alleles are compared exactly; both sides are already upper case, so a stored "a" still
  // matches a reference "A".
  const auto refCount = std::count(call.alleles.begin(), call.alleles.end(), call.reference);
  const auto altCount = 2 - refCount;
  if (altCount == 0)
    return std::nullopt;
  if (altCount == 1) {
    call.zygosity = Zygosity::heterozygous;
    call.effect = effectText(row, "Heterozygous Effect");
  } else {
    call.zygosity = Zygosity::homozygousVariant;
    call.effect = effectText(row, "Homozygous Effect");
  }
  return call;
}

// effectText writes "N/A" for a blank effect, so this one comparison drops blank effects and those
// stored as "N/A" alike.
bool inTable(const json::Json& row) {
  const std::optional<SnpCall> call = callOf(row);
  return call && call->effect != "N/A";
}

void sortRows(std::vector<json::Json>& rows, const std::string& column, bool ascending) {
  // Stability keeps the earlier order among equal keys: sorting by Gene and then by Category
  // leaves the genes ordered inside each category. Descending swaps the operands rather than
  // negating the result, because a comparison that is true for equal keys would break the ordering
  // std::stable_sort requires.
  std::stable_sort(rows.begin(), rows.end(), [&](const json::Json& a, const json::Json& b) {
    const std::string x = sortKey(a, column);
    const std::string y = sortKey(b, column);
    return ascending ? x < y : y < x;
  });
}

// Asks rowValue directly because rowText makes null and missing look the same. A null gene is
// titled "Unknown" with the rsid below it, while a missing or empty gene moves the rsid up into
// the title.
EntryHeading headingOf(const json::Json& row) {
  const json::Json* geneValue = rowValue(row, "Gene");
  const std::string gene =
      geneValue != nullptr && geneValue->is_null() ? "Unknown" : rowText(row, "Gene");
  const std::string rsid = rowText(row, "rsid");
  EntryHeading heading;
  heading.title = gene.empty() ? rsid : gene;
  if (!gene.empty() && !rsid.empty())
    heading.subtitle = rsid;
  return heading;
}

}  // namespace ov::snp_report
