/*
 * Groups the records by drug, gene and disease under lower-case keys, then derives the option
 * lists, enzyme summaries and alert summaries from those groups. The constructor does this work
 * once and in that order, since the later steps read the groups; the queries afterwards only read.
 * Lookups lower-case their argument to fit the keys, while the displayed names keep the spelling
 * of a record.
 */
#include "app/pgx_wizard/pgx_indexes.h"

#include <algorithm>
#include <functional>

#include "app/pgx_wizard/pgx_text.h"

namespace ov {
namespace {

// PgxRecordIndex::at answers by reference, so a miss needs a list that outlives the call.
const PgxRecordList kNoRecords;

PgxRecordList withAlerts(const PgxRecordList& records) {
  PgxRecordList alerts;
  for (const PgxRecordRef& r : records) {
    if (r->hasAlert())
      alerts.push_back(r);
  }
  return alerts;
}

// An empty query returns the whole list. Otherwise an item is found when its name contains the
// query, ignoring case, and the order of `all` is kept.
template <class T, class Name>
std::vector<T> search(const std::vector<T>& all, std::string_view query, Name name) {
  if (query.empty())
    return all;
  const std::string q = pgx::lowerCase(query);
  std::vector<T> found;
  for (const T& item : all) {
    if (pgx::contains(pgx::lowerCase(name(item)), q))
      found.push_back(item);
  }
  return found;
}

// How many different values the field has over the list (compared by character codes). Sorted
// by hash first, so that equal values meet while most comparisons are of numbers.
template <class Field>
int distinctCount(const PgxRecordList& list, Field field) {
  std::vector<std::pair<std::size_t, std::string_view>> values;
  values.reserve(list.size());
  const std::hash<std::string_view> hash;
  for (const PgxRecordRef& r : list) {
    // The view points into the record's own text, so `field` must return a reference; a string
    // returned by value would be gone after this line.
    const std::string_view value = field(*r);
    values.emplace_back(hash(value), value);
  }
  // Pairs are compared by hash and then by text, so two different values with the same hash still
  // count as two. CYP2D6, CYP2C19, CYP2D6 gives 2.
  std::sort(values.begin(), values.end());
  return static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
}

// Stable by the lower-case names; the items move once, in their final order.
template <class T, class Name>
void sortByLowerName(std::vector<T>& items, Name name) {
  std::vector<std::string> keys;
  keys.reserve(items.size());
  for (const T& item : items)
    keys.push_back(pgx::lowerCase(name(item)));
  // Positions are sorted in place of the items: the names "b", "C", "a" give the order 2, 0, 1.
  // Each position occurs once, so no item is moved from twice.
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const std::size_t i : order)
    sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

}  // namespace

void PgxRecordIndex::add(const std::string& key, const PgxRecordRef& record) {
  auto [entry, inserted] = entries_.try_emplace(key);
  // keys_ lists each key once, in the order of first appearance. The lists built from it start out
  // in that order, and stable sorting keeps it for ties.
  if (inserted)
    keys_.push_back(key);
  entry->second.push_back(record);
}

const PgxRecordList& PgxRecordIndex::at(const std::string& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? kNoRecords : found->second;
}

PgxIndexes::PgxIndexes(const PgxRecordList& records) : records_(records) {
  for (const PgxRecordRef& r : records_) {
    drugs_.add(pgx::lowerCase(r->drugRx), r);
    genes_.add(pgx::lowerCase(r->geneSymbol), r);
    // Records without a disease are still found by drug and gene, but not by disease.
    if (r->disease)
      conditions_.add(pgx::lowerCase(*r->disease), r);
  }
  for (const std::string& key : drugs_.keys()) {
    const PgxRecordList& list = drugs_.at(key);
    const bool alerts =
        std::any_of(list.begin(), list.end(), [](const PgxRecordRef& r) { return r->hasAlert(); });
    // The group's first record supplies the displayed name, as the key has lost its capitals. A
    // group is never empty, because `add` appends a record whenever it creates a key.
    drugOptions_.push_back(
        {list.front()->drugRx,
         distinctCount(list, [](const PgxRecord& r) -> const std::string& { return r.geneSymbol; }),
         alerts});
  }
  sortByLowerName(drugOptions_, [](const DrugOption& o) -> const std::string& { return o.name; });
  for (const std::string& key : conditions_.keys()) {
    const PgxRecordList& list = conditions_.at(key);
    diseaseOptions_.push_back(
        {*list.front()->disease, list.front()->diseaseId,
         distinctCount(list, [](const PgxRecord& r) -> const std::string& { return r.drugRx; })});
  }
  sortByLowerName(diseaseOptions_,
                  [](const DiseaseOption& o) -> const std::string& { return o.name; });
  buildEnzymeSummaries();
  buildAlertDrugSummaries();
}

void PgxIndexes::buildEnzymeSummaries() {
  for (const std::string& key : genes_.keys()) {
    const PgxRecordList& list = genes_.at(key);
    // The first record with an activity represents the gene, and the first record of all if none
    // has one. Diplotype, phenotype and activity thus come from the same record, while the drug
    // count covers the whole group.
    const auto withActivity = std::find_if(list.begin(), list.end(), [](const PgxRecordRef& r) {
      return r->normalActivity.has_value();
    });
    const PgxRecord& chosen = withActivity != list.end() ? **withActivity : *list.front();
    enzymeSummaries_.push_back(
        {chosen.geneSymbol, chosen.diplotype.value_or("Unknown"),
         chosen.phenotype.value_or("Unknown"), chosen.normalActivity,
         distinctCount(list, [](const PgxRecord& r) -> const std::string& { return r.drugRx; })});
  }
  std::stable_sort(enzymeSummaries_.begin(), enzymeSummaries_.end(),
                   [](const EnzymeSummary& a, const EnzymeSummary& b) {
                     // Lowest sort number first, so poor enzymes lead and unknown ones end the
                     // list.
                     return sortOrder(a.functionLevel()) < sortOrder(b.functionLevel());
                   });
}

void PgxIndexes::buildAlertDrugSummaries() {
  for (const std::string& key : drugs_.keys()) {
    PgxRecordList found = withAlerts(drugs_.at(key));
    // Drugs without alerts get no summary; this also guarantees the front() calls below a record.
    if (found.empty())
      continue;
    auto alerts = std::make_shared<const PgxRecordList>(std::move(found));
    AlertDrugSummary summary;
    summary.drugName = alerts->front()->drugRx;
    // Name and ranking come from the first alert record only; the flags below are set if at least
    // one alert record has them.
    summary.rxRanking = alerts->front()->rxRanking;
    summary.alertCount = static_cast<int>(alerts->size());
    for (const PgxRecordRef& r : *alerts) {
      summary.hasAdr = summary.hasAdr || r->hasAdrAlert();
      summary.hasHla = summary.hasHla || r->hasHlaWarning();
    }
    // Moved last, since the loop above still reads the list through `alerts`.
    summary.records = std::move(alerts);
    alertDrugSummaries_.push_back(std::move(summary));
  }
  std::stable_sort(alertDrugSummaries_.begin(), alertDrugSummaries_.end(),
                   [](const AlertDrugSummary& a, const AlertDrugSummary& b) {
                     // Ranked drugs come before unranked ones, lower rank first, and unranked ones
                     // go by name. Rank 12, unranked "b", rank 3 and unranked "A" come out as 3,
                     // 12, "A", "b".
                     if (a.rxRanking && b.rxRanking)
                       return *a.rxRanking < *b.rxRanking;
                     if (a.rxRanking || b.rxRanking)
                       return a.rxRanking.has_value();
                     return pgx::lessIgnoringCase(a.drugName, b.drugName);
                   });
}

std::vector<DrugOption> PgxIndexes::searchDrugs(std::string_view query) const {
  return search(drugOptions_, query,
                [](const DrugOption& o) -> const std::string& { return o.name; });
}

std::vector<DiseaseOption> PgxIndexes::searchDiseases(std::string_view query) const {
  return search(diseaseOptions_, query,
                [](const DiseaseOption& o) -> const std::string& { return o.name; });
}

std::vector<EnzymeSummary> PgxIndexes::searchEnzymes(std::string_view query) const {
  return search(enzymeSummaries_, query,
                [](const EnzymeSummary& s) -> const std::string& { return s.gene; });
}

const PgxRecordList& PgxIndexes::recordsByDrug(std::string_view drug) const {
  return drugs_.at(pgx::lowerCase(drug));
}

const PgxRecordList& PgxIndexes::recordsByGene(std::string_view gene) const {
  return genes_.at(pgx::lowerCase(gene));
}

const PgxRecordList& PgxIndexes::recordsByDisease(std::string_view disease) const {
  return conditions_.at(pgx::lowerCase(disease));
}

PgxRecordList PgxIndexes::alertsForDrug(std::string_view drug) const {
  return withAlerts(recordsByDrug(drug));
}

PgxRecordList PgxIndexes::alertsForCondition(std::string_view condition) const {
  return withAlerts(recordsByDisease(condition));
}

PgxRecordList PgxIndexes::top250RxDrugs() const {
  PgxRecordList ranked;
  for (const PgxRecordRef& r : records_) {
    // Rank 250 is included and unranked records are left out. The result holds records, not
    // distinct drugs, so a drug with several rows appears several times.
    if (r->rxRanking && *r->rxRanking <= 250)
      ranked.push_back(r);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const PgxRecordRef& a, const PgxRecordRef& b) {
    // Both rankings have a value, as the loop above let no others in; equal ranks keep the table's
    // order.
    return *a->rxRanking < *b->rxRanking;
  });
  return ranked;
}

std::vector<EnzymeSummary> PgxIndexes::workingEnzymes() const {
  std::vector<EnzymeSummary> found;
  for (const EnzymeSummary& s : enzymeSummaries_) {
    // An unknown enzyme is excluded here and in nonWorkingEnzymes, so of these three lists it
    // appears in unknownEnzymes alone. All three keep the order of enzymeSummaries_.
    if (s.functionLevel() == PgxFunctionLevel::normal && !s.isUnknown())
      found.push_back(s);
  }
  return found;
}

std::vector<EnzymeSummary> PgxIndexes::nonWorkingEnzymes() const {
  std::vector<EnzymeSummary> found;
  for (const EnzymeSummary& s : enzymeSummaries_) {
    if (!s.isNormal() && !s.isUnknown())
      found.push_back(s);
  }
  return found;
}

std::vector<EnzymeSummary> PgxIndexes::unknownEnzymes() const {
  std::vector<EnzymeSummary> found;
  for (const EnzymeSummary& s : enzymeSummaries_) {
    if (s.isUnknown())
      found.push_back(s);
  }
  return found;
}

}  // namespace ov
