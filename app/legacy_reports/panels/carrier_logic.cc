#include "app/legacy_reports/panels/carrier_logic.h"

#include <algorithm>
#include <map>

#include "app/legacy_reports/panels/rule_text.h"
#include "platform/text/trim.h"
#include "platform/text/utf16.h"

namespace ov {

namespace {

// Groups rows by their "topic" exactly as stored, each group in report order.
template <typename Item>
std::vector<Item> groupByTopic(const std::vector<LegacyFinding>& rows) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<LegacyFinding>> groups;
  for (const auto& row : rows) {
    const std::string topic = row.field("topic");
    auto [it, added] = groups.try_emplace(topic);
    if (added)
      order.push_back(topic);
    it->second.push_back(row);
  }
  std::vector<Item> items;
  for (const auto& topic : order)
    items.emplace_back(topic, std::move(groups[topic]));
  return items;
}

template <typename Item>
void sortByStatusThenTopic(std::vector<Item>& items) {
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.status() != b.status())
      return a.status() < b.status();
    return text::compareUtf16(a.topic(), b.topic()) < 0;
  });
}

}  // namespace

std::optional<int> variantCopies(const LegacyFinding& row) {
  return diploidCopies(row.zygosity);
}

Condition::Condition(std::string topic, std::vector<LegacyFinding> rows)
    : topic_(std::move(topic)),
      gene_(rows.empty() ? std::string() : displayGene(rows.front().gene)),
      rows_(std::move(rows)) {}

CarrierStatus Condition::status() const {
  int read = 0;
  int single = 0;
  bool two = false;
  for (const auto& row : rows_) {
    const auto copies = variantCopies(row);
    if (!copies)
      continue;
    ++read;
    two = two || *copies == 2;
    single += *copies == 1 ? 1 : 0;
  }
  if (read == 0)
    return CarrierStatus::notTested;
  if (two)
    return CarrierStatus::twoCopies;
  if (single > 1)
    return CarrierStatus::twoVariants;
  if (single == 1)
    return CarrierStatus::carrier;
  return CarrierStatus::notDetected;
}

std::int64_t Condition::read() const {
  return std::count_if(rows_.begin(), rows_.end(),
                       [](const LegacyFinding& row) { return variantCopies(row).has_value(); });
}

bool Condition::positive() const {
  const CarrierStatus s = status();
  return s == CarrierStatus::twoCopies || s == CarrierStatus::twoVariants ||
         s == CarrierStatus::carrier;
}

int Condition::copiesForInheritance() const {
  switch (status()) {
    case CarrierStatus::twoCopies:
    case CarrierStatus::twoVariants:
      return 2;
    case CarrierStatus::carrier:
      return 1;
    default:
      return 0;
  }
}

DrugTopic::DrugTopic(std::string topic, std::vector<LegacyFinding> rows)
    : topic_(std::move(topic)), rows_(std::move(rows)) {}

DrugStatus DrugTopic::status() const {
  bool read = false;
  for (const auto& row : rows_) {
    const auto copies = variantCopies(row);
    if (copies && *copies > 0)
      return DrugStatus::mayDiffer;
    read = read || copies.has_value();
  }
  return read ? DrugStatus::typical : DrugStatus::notTested;
}

bool DrugTopic::otherTrait() const {
  return topic_ == "Caffeine Metabolism" ||
         topic_ == "Alcohol Consumption, Smoking and Risk of Esophageal Cancer" ||
         topic_ == "Heroin Addiction";
}

std::vector<LegacyFinding> carrierRows(const LegacyReport& report) {
  return sectionRows(report, "carrier");
}

std::vector<LegacyFinding> drugRows(const LegacyReport& report) {
  return sectionRows(report, "drug");
}

std::string displayGene(const std::string& gene) {
  const std::string trimmed(text::trim(gene));
  if (trimmed == "CTFR")
    return "CFTR";
  if (trimmed == "TPMP")
    return "TPMT";
  return trimmed;
}

std::vector<Condition> conditionsOf(const LegacyReport& report) {
  auto conditions = groupByTopic<Condition>(carrierRows(report));
  sortByStatusThenTopic(conditions);
  return conditions;
}

std::vector<DrugTopic> drugTopicsOf(const LegacyReport& report) {
  auto topics = groupByTopic<DrugTopic>(drugRows(report));
  sortByStatusThenTopic(topics);
  return topics;
}

ChildChances childChances(int parentCopies, int partnerCopies) {
  const double a = parentCopies / 2.0;
  const double b = partnerCopies / 2.0;
  ChildChances chances;
  chances.affected = a * b;
  chances.carrier = a * (1 - b) + b * (1 - a);
  chances.neither = 1 - chances.affected - chances.carrier;
  return chances;
}

std::vector<std::string> carrierSearchFields(const LegacyFinding& row) {
  return {row.rsid, row.gene, displayGene(row.gene), row.genotype, row.field("topic")};
}

}  // namespace ov
