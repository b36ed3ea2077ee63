/*
 * Turns the raw fields of a report row into what the screen and the PDF show: cell colours,
 * phenotype and zygosity texts, sort orders and allele views. The functions keep no state and take
 * a row as JSON, some with the account type. Colours and allele views compare trimmed, upper-case
 * alleles, whereas phenotype and zygosity texts compare the genotype's parts exactly as written.
 * Both sort orders build on these results, the table's on the phenotype text and the accordion's
 * on the colour.
 */
#include "app/pinnacor/pinnacor_rules.h"

#include <algorithm>

#include "app/trait_reports/snp_report_logic.h"
#include "app/trait_reports/trait_text.h"
#include "platform/text/ascii_case.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov::pinnacor {

using trait_text::fieldText;
using trait_text::optFieldText;

namespace {

// For this rsid a single copy of the allele is the green case, and two copies turn light blue;
// effectOf() has a matching text for two copies.
constexpr std::string_view kOnlyHeterozygousRsid = "rs3057";

// Parts between `separator`s, trimmed, empty ones dropped.
std::vector<std::string> trimmedParts(std::string_view text, char separator) {
  // For example, "A | |G" split at '|' gives "A" and "G", as the blank middle part is dropped.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view part = text::trim(text.substr(start, end - start));
    if (!part.empty())
      parts.emplace_back(part);
    // When no separator is left, end is the text's size, so this steps past it and ends the loop.
    start = end + 1;
  }
  return parts;
}

// The raw split of the phenotype and zygosity rules: at "|" when there is one, else at "/",
// keeping every part as it stands.
std::vector<std::string> rawParts(const std::string& genotype) {
  // "A/" gives "A" and an empty part, while "AG" has no separator and comes back as one part.
  const char separator = genotype.find('|') != std::string::npos ? '|' : '/';
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = genotype.find(separator, start);
    if (end == std::string::npos) {
      parts.push_back(genotype.substr(start));
      return parts;
    }
    parts.push_back(genotype.substr(start, end - start));
    start = end + 1;
  }
}

int compareText(const std::string& a, const std::string& b) {
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

std::uint32_t rgbOf(CellColor color) {
  switch (color) {
    case CellColor::grey:
      return kGrey200;
    case CellColor::green:
      return kGreen100;
    case CellColor::yellow:
      return kYellow100;
    case CellColor::lightBlue:
      return kLightBlue50;
  }
  return kGrey200;
}

// Returns upper-case alleles, or none for blank text or "NA". A separator counts when it yields
// exactly two non-empty parts, so "a/g" gives "A" and "G"; other forms go to the general SNP
// parser.
std::vector<std::string> parseAlleles(std::string_view genotype) {
  const std::string upper = text::asciiUpperCase(genotype);
  const std::string text{text::trim(upper)};
  if (text.empty() || text == "NA")
    return {};
  for (char separator : {'|', '/'}) {
    if (text.find(separator) == std::string::npos)
      continue;
    auto parts = trimmedParts(text, separator);
    if (parts.size() == 2)
      return parts;
  }
  return snp_report::parseAlleles(text);
}

std::optional<CellColor> cellColor(const json::Json& row) {
  const std::string genotype = fieldText(row, "ALLELES");
  const auto allele = optFieldText(row, "Allele");
  // Grey is for a genotype marked "NA"; a missing field or one that does not parse into two
  // alleles gives no colour at all.
  if (genotype == "NA")
    return CellColor::grey;
  if (genotype.empty() || !allele)
    return std::nullopt;
  const auto alleles = parseAlleles(genotype);
  if (alleles.size() != 2)
    return std::nullopt;
  const std::string effect = text::asciiUpperCase(*allele);
  // With allele "A", the genotype "A/A" counts 2 and is green, "A/G" counts 1 and is yellow, and
  // "G/G" counts 0 and is light blue.
  const auto copies = std::count(alleles.begin(), alleles.end(), effect);
  if (fieldText(row, "rsid") == kOnlyHeterozygousRsid)
    return copies == 1 ? CellColor::green : CellColor::lightBlue;
  if (copies == 2)
    return CellColor::green;
  return copies == 1 ? CellColor::yellow : CellColor::lightBlue;
}

std::string effectOf(const json::Json& row, std::string_view accountType) {
  const std::string genotype = fieldText(row, "ALLELES");
  const auto allele = optFieldText(row, "Allele");
  if (genotype == "NA")
    return accountType == "Microarray" ? "Need WGS data" : "N/A";
  if (genotype.empty() || !allele)
    return "N/A";
  // A genotype without a separator, such as "AG", is one part here and ends as "N/A".
  const auto parts = rawParts(genotype);
  if (parts.size() != 2)
    return "N/A";
  if (parts[0] == parts[1] && parts[0] == *allele) {
    if (fieldText(row, "rsid") == kOnlyHeterozygousRsid)
      return "Benefit: only heterozygous";
    return optFieldText(row, "Homozygous Effect").value_or("N/A");
  }
  // Two matching copies were handled above, so past this test exactly one part equals the allele.
  if (parts[0] != *allele && parts[1] != *allele)
    return "Absent";
  return optFieldText(row, "Heterozygous Effect").value_or("N/A");
}

std::string zygosityOf(const json::Json& row) {
  const std::string genotype = fieldText(row, "ALLELES");
  const auto allele = optFieldText(row, "Allele");
  if (genotype == "NA" || genotype.empty() || !allele)
    return "N/A";
  const auto parts = rawParts(genotype);
  if (parts.size() != 2)
    return "N/A";
  switch (std::count(parts.begin(), parts.end(), *allele)) {
    case 2:
      return "Homozygous";
    case 1:
      return "Heterozygous";
    default:
      return "Absent";
  }
}

// Ranks real effects first, then "Absent", then rows without a result. It matches the texts
// effectOf() returns, so new wording there needs a case here.
int effectPriority(std::string_view phenotype) {
  const std::string lower = text::toLowerCase(phenotype);
  if (lower == "absent")
    return 2;
  if (lower == "need wgs data" || lower == "n/a")
    return 3;
  return 1;
}

// Grey and unclassified rows share the last place, 3.
int zygositySortPriority(const json::Json& row) {
  const auto color = cellColor(row);
  if (!color)
    return 3;
  switch (*color) {
    case CellColor::green:
      return 0;
    case CellColor::yellow:
      return 1;
    case CellColor::lightBlue:
      return 2;
    case CellColor::grey:
      return 3;
  }
  return 3;
}

void sortRows(std::vector<json::Json>& rows, SortColumn column, bool ascending,
              std::string_view accountType) {
  auto compare = [&](const json::Json& a, const json::Json& b) {
    switch (column) {
      case SortColumn::gene:
        return compareText(fieldText(a, "Gene"), fieldText(b, "Gene"));
      case SortColumn::alleles:
        return compareText(fieldText(a, "ALLELES"), fieldText(b, "ALLELES"));
      case SortColumn::phenotype: {
        const std::string ea = effectOf(a, accountType);
        const std::string eb = effectOf(b, accountType);
        const int pa = effectPriority(ea);
        const int pb = effectPriority(eb);
        // The rank outweighs the text: ascending, "Absent" comes after an effect starting with
        // "Z".
        if (pa != pb)
          return pa < pb ? -1 : 1;
        return compareText(ea, eb);
      }
    }
    return 0;
  };
  // Descending flips the test instead of reversing the list, so ties keep their earlier order both
  // ways. Sorting by gene and then by phenotype leaves equal phenotypes in gene order.
  std::stable_sort(rows.begin(), rows.end(), [&](const json::Json& a, const json::Json& b) {
    const int order = compare(a, b);
    return ascending ? order < 0 : order > 0;
  });
}

// The pointers refer to elements of `rows`, so the result must be used before that vector is
// sorted, changed or destroyed.
std::vector<const json::Json*> accordionOrder(const std::vector<json::Json>& rows) {
  std::vector<const json::Json*> order;
  order.reserve(rows.size());
  for (const auto& row : rows)
    order.push_back(&row);
  std::stable_sort(order.begin(), order.end(), [](const json::Json* a, const json::Json* b) {
    const int pa = zygositySortPriority(*a);
    const int pb = zygositySortPriority(*b);
    if (pa != pb)
      return pa < pb;
    return fieldText(*a, "Gene") < fieldText(*b, "Gene");
  });
  return order;
}

AlleleView alleleViewOf(const json::Json& row) {
  AlleleView view;
  view.text = fieldText(row, "ALLELES");
  if (view.text == "NA")
    return view;
  const auto allele = optFieldText(row, "Allele");
  auto alleles = parseAlleles(view.text);
  // The allele list stays empty on this path, and callers test for a size of two before using it
  // or the effect flags.
  if (alleles.size() != 2 || !allele)
    return view;
  const std::string effect = text::asciiUpperCase(*allele);
  view.firstIsEffect = alleles[0] == effect;
  view.secondIsEffect = alleles[1] == effect;
  view.alleles = std::move(alleles);
  return view;
}

std::string prevalenceText(const json::Json& row) {
  std::string text = fieldText(row, "Worldwide Prevalence");
  // Decimal commas become points, so "12,5" reads "12.5".
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

std::uint32_t phenotypeChipColor(const json::Json& row, std::string_view phenotype) {
  // The heterozygous text is tested first and wins when both effects read the same. A missing
  // field never equals the phenotype.
  if (optFieldText(row, "Heterozygous Effect") == phenotype)
    return 0xFBC02D;
  if (optFieldText(row, "Homozygous Effect") == phenotype)
    return 0x43A047;
  return 0xBDBDBD;
}

json::Json pdfRowOf(const json::Json& row, std::string_view accountType) {
  json::Json out = json::Json::object();
  // The fallback applies when the row gives no category value; the fields below have no such
  // default.
  out["Category"] = optFieldText(row, "Category").value_or("Pinnacor Gene");
  for (const char* key :
       {"Gene", "rsid", "Gene Function", "Mutation", "Allele", "ALLELES", "Ability Explanation",
        "Homozygous Effect", "Heterozygous Effect", "Biochemical Consequence", "Supplements",
        "Weakness Considerations", "Worldwide Prevalence"})
    out[key] = fieldText(row, key);
  out["ref_37"] = fieldText(row, "Allele");
  // Worked out by the same rule as the table's column, so the printed phenotype agrees with the
  // screen.
  out["Phenotype"] = effectOf(row, accountType);
  return out;
}

}  // namespace ov::pinnacor
