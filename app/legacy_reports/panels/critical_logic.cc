/*
 * Classifies the findings of the critical panels and groups them into conditions ready to show.
 * For the basic panel, variantCopies() is the base: snpStatus() combines its count with the HFE
 * check and the frequency table, and CriticalCondition::status() reduces the statuses of its rows
 * to one. conditionsOf() uses that result to sort the conditions. The functions for the WGS panel
 * instead read conditions and totals that are already counted in the report's extra JSON. A
 * missing count means that a marker was not read, which is kept apart from zero copies throughout.
 */
#include "app/legacy_reports/panels/critical_logic.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/legacy_reports/panels/json_fields.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "platform/text/number_format.h"
#include "platform/text/trim.h"
#include "platform/text/utf16.h"

namespace ov::critical {

namespace {

using json::Json;

// The pointer refers into the vector and is valid only while that is unchanged. If an rsid is
// listed twice, the first row decides.
const LegacyFinding* firstRowOf(const std::vector<LegacyFinding>& rows, const char* rsid) {
  for (const auto& row : rows) {
    if (row.displayRsid() == rsid)
      return &row;
  }
  return nullptr;
}

std::string unreadHfeText(const char* marker) {
  return std::string(marker) +
         " could not be read from your data, so what your HFE variants mean together cannot be "
         "told. Routine iron tests (ferritin and transferrin saturation) can check.";
}

}  // namespace

// Hemizygous calls have one chromosome to count, so they give 0 or 1 and never 2. An empty result
// means the genotype gives no count, and callers must not treat it as 0.
std::optional<int> variantCopies(const LegacyFinding& row) {
  switch (row.zygosity) {
    case Zygosity::favorableHemi:
      return 0;
    case Zygosity::unfavorableHemi:
      return 1;
    default:
      return diploidCopies(row.zygosity);
  }
}

bool isHemizygous(const LegacyFinding& row) {
  return row.zygosity == Zygosity::favorableHemi || row.zygosity == Zygosity::unfavorableHemi;
}

const CriticalFreq* freqOf(const LegacyFinding& row) {
  const auto it = kCriticalFreqs.find(row.displayRsid());
  return it == kCriticalFreqs.end() ? nullptr : &it->second;
}

// Exactly 0.05 isn't common yet. A variant without a known frequency isn't common either, so
// snpStatus() reports it as rare.
bool isCommon(const LegacyFinding& row) {
  const CriticalFreq* freq = freqOf(row);
  return freq != nullptr && freq->frequency && *freq->frequency > 0.05;
}

bool isHfeRow(const LegacyFinding& row) {
  const std::string rsid = row.displayRsid();
  return rsid == kC282y || rsid == kH63d;
}

SnpStatus snpStatus(const LegacyFinding& row) {
  const auto copies = variantCopies(row);
  if (!copies)
    return SnpStatus::notRead;
  if (*copies == 0)
    return SnpStatus::typical;
  // HFE markers are taken out before the frequency test, so they are never labelled common or
  // rare.
  if (isHfeRow(row))
    return SnpStatus::hemochromatosis;
  return isCommon(row) ? SnpStatus::commonVariant : SnpStatus::rareVariant;
}

std::string pctText(double share) {
  // The band is chosen from the unrounded percentage, with more decimals for smaller values: 0.19
  // gives "19%", 0.072 gives "7.2%" and 0.0034 gives "0.34%". A value just under a limit can round
  // up to it, so 9.96 becomes "10.0%".
  const double p = 100 * share;
  if (p >= 10)
    return text::formatFixed(p, 0) + "%";
  if (p >= 1)
    return text::formatFixed(p, 1) + "%";
  if (p >= 0.1)
    return text::formatFixed(p, 2) + "%";
  return "less than 0.1%";
}

std::optional<std::string> frequencyLine(const LegacyFinding& row) {
  const CriticalFreq* freq = freqOf(row);
  if (freq == nullptr || !freq->frequency)
    return std::nullopt;
  const double f = *freq->frequency;
  const std::string label = freq->source == "gnomad" ? "gnomAD" : "Orvanta customers";
  // The carrier formula below assumes two chromosomes per person. That doesn't hold for the X
  // chromosome in men, so the share is told per chromosome.
  if (freq->xLinked) {
    return "Variant allele " + freq->variantAllele + ": found on about " + pctText(f) +
           " of X chromosomes (" + label + ")";
  }
  // The chance of at least one copy is one minus the chance of none on two independent
  // chromosomes. For f = 0.1 that is 1 - 0.9 × 0.9 = 0.19, or "19%".
  const double carriers = 1 - (1 - f) * (1 - f);
  return "Variant allele " + freq->variantAllele + ": about " + pctText(carriers) +
         " of people carry at least one copy (" + label + ")";
}

std::optional<std::string> hfeReading(const std::vector<LegacyFinding>& rows) {
  const LegacyFinding* c282yRow = firstRowOf(rows, kC282y);
  const LegacyFinding* h63dRow = firstRowOf(rows, kH63d);
  const auto c282y = c282yRow ? variantCopies(*c282yRow) : std::nullopt;
  const auto h63d = h63dRow ? variantCopies(*h63dRow) : std::nullopt;
  // Gives no reading when neither marker has a count, even if both are listed as unread. The
  // unread texts below therefore need the other marker to have been read.
  if (!c282y && !h63d)
    return std::nullopt;
  // Tested before the unread markers, since two copies of C282Y decide the reading whatever H63D
  // is. An empty optional never equals 2.
  if (c282y == 2) {
    return "Two copies of C282Y: the genotype most linked to hereditary hemochromatosis (iron "
           "overload). Many people with it never develop symptoms, especially women before "
           "menopause, but it is worth asking a doctor about iron tests (ferritin and transferrin "
           "saturation), which are simple and catch it early.";
  }
  // An unread marker that is listed decides the reading: no conclusion as if it had 0 copies.
  if (c282yRow != nullptr && !c282y)
    return unreadHfeText("C282Y");
  if (h63dRow != nullptr && !h63d)
    return unreadHfeText("H63D");
  // Unread rows have returned by now, so the zero stands in only for a marker that isn't listed at
  // all.
  const int c = c282y.value_or(0);
  const int h = h63d.value_or(0);
  // Must come before the plain carrier case, which would otherwise catch it. Two copies of H63D
  // next to one of C282Y end up here as well.
  if (c == 1 && h >= 1) {
    return "One copy each of C282Y and H63D: a slightly higher chance of raised iron levels; iron "
           "overload with this combination is uncommon. Routine iron tests can check.";
  }
  if (c == 1)
    return "One copy of C282Y: a carrier. Carriers rarely develop iron overload.";
  if (h == 2)
    return "Two copies of H63D: iron levels can run a little higher; iron overload is rare.";
  if (h == 1) {
    return "One copy of H63D, a common variant (about 1 in 4 people of European ancestry carry "
           "it): no meaningful effect on its own.";
  }
  // Reached when the markers that were read have no copies, so there is nothing to explain.
  return std::nullopt;
}

CriticalCondition::CriticalCondition(std::string condition, std::vector<LegacyFinding> rows)
    : condition_(std::move(condition)), rows_(std::move(rows)) {}

ConditionStatus CriticalCondition::status() const {
  // The most important status present wins, in the order of the checks. One rare variant outranks
  // any number of typical rows, and a typical row beside unread ones gives noneFound. Only unread
  // rows, or no rows at all, lead to notTested.
  std::set<SnpStatus> statuses;
  for (const auto& row : rows_)
    statuses.insert(snpStatus(row));
  if (statuses.contains(SnpStatus::rareVariant))
    return ConditionStatus::rareVariant;
  if (statuses.contains(SnpStatus::hemochromatosis))
    return ConditionStatus::hemochromatosis;
  if (statuses.contains(SnpStatus::commonVariant))
    return ConditionStatus::commonOnly;
  if (statuses.contains(SnpStatus::typical))
    return ConditionStatus::noneFound;
  return ConditionStatus::notTested;
}

// Rows read with zero copies count too; only those without a count are left out.
std::int64_t CriticalCondition::read() const {
  return std::count_if(rows_.begin(), rows_.end(),
                       [](const LegacyFinding& row) { return variantCopies(row).has_value(); });
}

// A linear search instead of a set keeps the genes in the order of their first row. Names are
// trimmed before they are compared, so stray spaces don't create duplicates.
std::vector<std::string> CriticalCondition::genes() const {
  std::vector<std::string> genes;
  for (const auto& row : rows_) {
    std::string gene(text::trim(row.gene));
    if (!gene.empty() && std::find(genes.begin(), genes.end(), gene) == genes.end())
      genes.push_back(std::move(gene));
  }
  return genes;
}

std::vector<CriticalCondition> conditionsOf(const LegacyReport& report) {
  // The map sorts by name, so this list remembers the order in which the conditions first appear
  // in the report.
  std::vector<std::string> order;
  std::map<std::string, std::vector<LegacyFinding>> groups;
  for (const auto& row : report.allFindings()) {
    std::string name = row.field("condition");
    auto [it, added] = groups.try_emplace(name);
    if (added)
      order.push_back(name);
    it->second.push_back(row);
  }
  std::vector<CriticalCondition> conditions;
  // Each name is in the list once, so moving its rows out of the map can't empty a group that is
  // needed again.
  for (const auto& name : order)
    conditions.emplace_back(name, std::move(groups[name]));
  std::vector<std::pair<ConditionStatus, std::string>> keys;
  std::vector<std::size_t> index(conditions.size());
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    // The keys are computed once up front, because status() goes through all rows and a sort
    // compares many times.
    keys.emplace_back(conditions[i].status(), lowered(conditions[i].condition()));
    index[i] = i;
  }
  // Indexes are sorted so that keys and conditions stay matched. The enumerator order of
  // ConditionStatus comes first, then the lowercased name. Being stable, the sort leaves names
  // that differ only in case in report order.
  std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a].first != keys[b].first)
      return keys[a].first < keys[b].first;
    return text::compareUtf16(keys[a].second, keys[b].second) < 0;
  });
  std::vector<CriticalCondition> sorted;
  for (std::size_t i : index)
    sorted.push_back(std::move(conditions[i]));
  return sorted;
}

// Counts across all the rows given, so a gene that belongs to several conditions counts once. Rows
// without a gene add nothing.
std::int64_t distinctGenes(const std::vector<LegacyFinding>& rows) {
  std::set<std::string> genes;
  for (const auto& row : rows) {
    std::string gene(text::trim(row.gene));
    if (!gene.empty())
      genes.insert(std::move(gene));
  }
  return static_cast<std::int64_t>(genes.size());
}

std::vector<std::string> criticalSearchFields(const LegacyFinding& row) {
  return rowSearchFields(row, {"condition", "phenotype", "commentary"});
}

// The three fixed fields are searched for every row, and the keys add the ones that matter to a
// panel.
std::vector<std::string> rowSearchFields(const LegacyFinding& row,
                                         std::initializer_list<const char*> keys) {
  std::vector<std::string> fields{row.rsid, row.gene, row.genotype};
  for (const char* key : keys)
    fields.push_back(row.field(key));
  return fields;
}

WgsCondition WgsCondition::fromJson(const Json& object) {
  WgsCondition condition;
  condition.condition = textIn(object, "condition");
  condition.genes = textsIn(object, "genes");
  condition.locations = countIn(object, "locations");
  condition.notAssessed = countIn(object, "notAssessed");
  condition.detected = countIn(object, "detected");
  return condition;
}

std::vector<WgsCondition> wgsConditionsOf(const LegacyReport& report) {
  std::vector<WgsCondition> conditions;
  for (const Json& element : listIn(report.extra(), "conditions"))
    conditions.push_back(WgsCondition::fromJson(objectElement(element, "A condition")));
  return conditions;
}

std::vector<LegacyFinding> wgsDetected(const LegacyReport& report) {
  // Copies the findings, so the result stays usable after the report is gone.
  return {report.allFindings().begin(), report.allFindings().end()};
}

std::int64_t wgsTotal(const LegacyReport& report, const char* key) {
  return countIn(objectIn(report.extra(), "totals"), key);
}

ClinVarClass clinVarClass(const std::string& pathogenicity) {
  const std::string text = lowered(pathogenicity);
  // This has to be tested first: "Conflicting interpretations of pathogenicity" also contains
  // "pathogenic" and would otherwise land in the wrong class. "Likely pathogenic" passes this test
  // and is caught by the next one.
  if (text.find("conflicting") != std::string::npos || text.find("uncertain") != std::string::npos)
    return ClinVarClass::uncertain;
  if (text.find("pathogenic") != std::string::npos)
    return ClinVarClass::pathogenic;
  if (text.find("benign") != std::string::npos)
    return ClinVarClass::benign;
  return ClinVarClass::other;
}

bool isRecessive(const LegacyFinding& row) {
  // A substring match, so "Autosomal recessive" counts, as does a text that names recessive among
  // other modes.
  return lowered(row.field("inheritance")).find("recessive") != std::string::npos;
}

std::vector<std::string> wgsSearchFields(const LegacyFinding& row) {
  return rowSearchFields(row, {"condition", "pathogenicity", "inheritance"});
}

}  // namespace ov::critical
