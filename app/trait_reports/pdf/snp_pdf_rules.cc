/*
 * Turns SNP rows, kept as JSON objects, into the values, order and groups that the PDF prints.
 * Base-table rows first get missing categories filled in, then become rows with fixed entry names,
 * which are later sorted and grouped. The allele functions split a genotype into two alleles and
 * compare them with either the reference or the beneficial allele; the counts decide texts, order
 * and colours. A genotype that does not split into two is given its own result instead of a count
 * of zero. The functions keep no state between calls beyond constant tables.
 */
#include "app/trait_reports/pdf/snp_pdf_rules.h"

#include <algorithm>
#include <array>

#include "app/trait_reports/snp_report_logic.h"
#include "app/trait_reports/trait_text.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov::snp_pdf {

using trait_text::fieldText;

namespace {

// The copy into a string is made within the one expression, while the upper-case temporary that
// trim reads still lives.
std::string upperTrimmed(std::string_view text) {
  return std::string(text::trim(text::asciiUpperCase(text)));
}

std::string replaceEach(std::string_view text,
                        const std::vector<std::pair<std::string_view, std::string_view>>& table) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      for (const auto& [from, to] : table) {
        if (text.substr(i, from.size()) == from) {
          out += to;
          i += from.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced)
      out += text[i++];
  }
  return out;
}

}  // namespace

SnpPanel panelOf(std::string_view panelKey) {
  if (panelKey == "pinnacor")
    return SnpPanel::pinnacor;
  if (panelKey == "histamineV2")
    return SnpPanel::histamine;
  return SnpPanel::skincare;
}

// " n/a " is trimmed and raised to "N/A", hence not usable. Other text passes without a check that
// it splits into alleles.
bool isUsableGenotype(std::string_view genotype) {
  const std::string g = upperTrimmed(genotype);
  return !g.empty() && g != "NA" && g != "N/A" && g != "NONE" && g != "NULL";
}

int analysedCount(const std::vector<json::Json>& rows) {
  int count = 0;
  for (const auto& row : rows) {
    // Once "Alleles" yields a value, "ALLELES" is not consulted, even when that value is unusable.
    const auto alleles = trait_text::optFieldText(row, "Alleles");
    if (isUsableGenotype(alleles ? *alleles : fieldText(row, "ALLELES")))
      ++count;
  }
  return count;
}

std::string mutationEffect(const json::Json& row) {
  const std::string genotype = upperTrimmed(fieldText(row, "Alleles"));
  const std::string reference = upperTrimmed(fieldText(row, "ref_37"));
  if (!isUsableGenotype(genotype))
    return "N/A";
  const auto alleles = snp_report::parseAlleles(genotype);
  if (alleles.size() != 2 || reference.empty())
    return "N/A";
  // With reference A, the alleles A and G give one variant and the heterozygous text, G and G give
  // two and the homozygous text. The comparison is exact, which is why both sides were put in
  // upper case.
  const auto variants = std::count_if(alleles.begin(), alleles.end(),
                                      [&](const std::string& a) { return a != reference; });
  if (variants == 0)
    return "No Mutation";
  const std::string effect{
      text::trim(fieldText(row, variants == 1 ? "Heterozygous Effect" : "Homozygous Effect"))};
  return effect.empty() ? "N/A" : effect;
}

void sortRows(std::vector<json::Json>& rows, SnpPanel panel) {
  std::vector<const char*> keys = {"Gene", "rsid"};
  if (panel != SnpPanel::pinnacor)
    keys.insert(keys.begin(), "Category");
  // Keys are compared as text, so "rs10" comes before "rs9". Rows equal in the keys keep their
  // given order, and the comparison must answer false for them, as the sort requires.
  std::stable_sort(rows.begin(), rows.end(), [&](const json::Json& a, const json::Json& b) {
    for (const char* key : keys) {
      const std::string x = fieldText(a, key);
      const std::string y = fieldText(b, key);
      if (x != y)
        return x < y;
    }
    return false;
  });
}

// The groups point into `rows`, so the vector must outlive them and must not be sorted or resized
// while they are in use.
std::map<std::string, std::vector<const json::Json*>> groupByCategory(
    const std::vector<json::Json>& rows) {
  std::map<std::string, std::vector<const json::Json*>> groups;
  for (const auto& row : rows)
    groups[fieldText(row, "Category")].push_back(&row);
  return groups;
}

// The cell stays plain, to be printed as given, unless it is marked unread or splits into two
// alleles with a reference to compare. Alleles A and G against reference A give differs {false,
// true} and a variantCount of 1, so the count stays within 0 to 2.
AlleleCell alleleCellOf(const std::string& value, const std::string& reference) {
  AlleleCell cell;
  const std::string read = upperTrimmed(value);
  if (read == "NA" || read == "N/A") {
    cell.kind = AlleleCell::Kind::notRead;
    return cell;
  }
  const std::string ref = text::asciiUpperCase(reference);
  auto alleles = snp_report::parseAlleles(value);
  if (alleles.size() != 2 || ref.empty())
    return cell;
  cell.kind = AlleleCell::Kind::called;
  for (const auto& allele : alleles) {
    cell.differs.push_back(allele != ref);
    cell.variantCount += allele != ref ? 1 : 0;
  }
  cell.alleles = std::move(alleles);
  return cell;
}

// The -1 keeps "cannot tell" apart from 0, "no copy": the explanation and the colour treat the two
// differently, while the sort priority does not.
int beneficialCopies(const std::string& genotype, const std::string& beneficial) {
  const auto alleles = snp_report::parseAlleles(genotype);
  const std::string wanted = text::asciiUpperCase(beneficial);
  if (alleles.size() != 2 || wanted.empty())
    return -1;
  return static_cast<int>(std::count(alleles.begin(), alleles.end(), wanted));
}

int zygosityPriority(const json::Json& row) {
  const std::string genotype = text::asciiUpperCase(fieldText(row, "ALLELES"));
  const std::string beneficial = text::asciiUpperCase(fieldText(row, "Allele"));
  if (genotype.empty() || beneficial.empty())
    return 2;
  switch (beneficialCopies(genotype, beneficial)) {
    case 2:
      return 0;
    case 1:
      return 1;
    default:
      return 2;
  }
}

// The row's own text goes first and a standard sentence stands in when it is empty. A genotype
// that cannot be counted gives an empty text, which lets the Pinnacor card drop the section.
std::string zygosityExplanation(const std::string& homozygous, const std::string& heterozygous,
                                const std::string& genotype, const std::string& beneficial) {
  switch (beneficialCopies(genotype, beneficial)) {
    case 2:
      return homozygous.empty() ? "Homozygous for beneficial allele" : homozygous;
    case 1:
      return heterozygous.empty() ? "Heterozygous - one beneficial allele" : heterozygous;
    case 0:
      return "Absent - no beneficial alleles present";
    default:
      return "";
  }
}

std::string sanitizeForPdf(std::string_view text) {
  static const std::vector<std::pair<std::string_view, std::string_view>> kTable = {
      {"\u2011", "-"}, {"\u2013", "-"},  {"\u2014", "-"},  {"\u2018", "'"},
      {"\u2019", "'"}, {"\u201C", "\""}, {"\u201D", "\""}, {"\u2026", "..."}};
  return replaceEach(text, kTable);
}

std::string sanitizeCardText(std::string_view text) {
  static const std::vector<std::pair<std::string_view, std::string_view>> kTable = {
      {"\u2011", "-"}, {"\u2010", "-"},  {"\u2012", "-"},  {"\u2013", "-"},    {"\u2014", "-"},
      {"\u2018", "'"}, {"\u2019", "'"},  {"\u201C", "\""}, {"\u201D", "\""},   {"\u2026", "..."},
      {"\u00A0", " "}, {"\u2192", "->"}, {"\u2190", "<-"}, {"\u2194", "<->"},  {"\u21D2", "=>"},
      {"\u2022", "*"}, {"\u00B7", "*"},  {"\u2023", ">"},  {"\u00B0", " deg"}, {"\u00B1", "+/-"},
      {"\u00D7", "x"}, {"\u00F7", "/"}};
  return replaceEach(text, kTable);
}

json::Json exportRowOf(const json::Json& baseRow) {
  // The source names are tried from left to right and must match the column exactly, so spellings
  // that differ in case are listed apart. A row with just "Genotype" set to "AG" gets "Alleles"
  // set to "AG".
  static const std::vector<std::pair<const char*, std::vector<const char*>>> kSources = {
      {"Category", {"Category", "category", "Gene Category", "Functional Category"}},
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
      {"Alleles", {"Alleles", "ALLELES", "Genotype", "Gene Genotype"}},
      {"Mutation Effect", {"Mutation Effect"}},
      {"Heterozygous Effect", {"Heterozygous Effect", "Heterozygous effect"}},
      {"Homozygous Effect", {"Homozygous Effect", "Homozygous effect"}},
      {"ref_37", {"ref_37", "Ref 37", "ref", "ref37", "Ref", "Ref37"}},
  };
  json::Json row = json::Json::object();
  for (const auto& [entry, sources] : kSources) {
    std::string value;
    for (const char* source : sources) {
      if (const auto found = trait_text::optFieldText(baseRow, source)) {
        value = *found;
        break;
      }
    }
    // The entry is written even when no source had a value, so later code finds an empty text
    // rather than a missing key.
    row[entry] = value;
  }
  return row;
}

void fillMissingCategories(std::vector<json::Json>& baseRows,
                           const std::map<std::string, std::vector<std::string>>& geneCategories) {
  if (geneCategories.empty())
    return;
  for (auto& row : baseRows) {
    std::optional<std::string> category;
    for (const char* column : {"Category", "category", "Gene Category"}) {
      category = trait_text::optFieldText(row, column);
      if (category)
        break;
    }
    if (category && !trait_text::isBlank(*category))
      continue;
    const auto gene = trait_text::optFieldText(row, "Gene");
    if (!gene)
      continue;
    // Genes are looked up trimmed and in upper case, so " dao " finds "DAO"; the map's keys must
    // be in that form. The result goes to "Category", the first column exportRowOf reads for it,
    // so this has to run before the rows are converted.
    const auto found = geneCategories.find(upperTrimmed(*gene));
    if (found != geneCategories.end() && !found->second.empty())
      row["Category"] = found->second.front();
  }
}

}  // namespace ov::snp_pdf
