#include "app/legacy_reports/panels/drug_logic.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/legacy_reports/panels/depression_logic.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/panels/side_effect_logic.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

std::string norm(std::string_view text) {
  return lowered(text::trim(text));
}

bool addOnce(std::vector<std::string>& set, std::string value) {
  if (std::find(set.begin(), set.end(), value) != set.end())
    return false;
  set.push_back(std::move(value));
  return true;
}

struct Entry {
  std::string displayName;
  std::vector<std::string> classes;
  std::vector<LegacyFinding> response;
  std::vector<LegacyFinding> sideEffects;
};

}  // namespace

DrugProfile::DrugProfile(std::string name, std::vector<std::string> classes,
                         std::vector<LegacyFinding> responseRows,
                         std::vector<LegacyFinding> sideEffectRows)
    : name_(std::move(name)),
      classes_(std::move(classes)),
      responseRows_(std::move(responseRows)),
      sideEffectRows_(std::move(sideEffectRows)) {}

namespace {
std::int64_t countOf(const std::vector<LegacyFinding>& rows, PredictedResponse response) {
  return std::count_if(rows.begin(), rows.end(), [&](const LegacyFinding& row) {
    return predictedResponse(row) == response;
  });
}
}  // namespace

std::int64_t DrugProfile::better() const {
  return countOf(responseRows_, PredictedResponse::better);
}
std::int64_t DrugProfile::mixed() const {
  return countOf(responseRows_, PredictedResponse::mixed);
}
std::int64_t DrugProfile::reduced() const {
  return countOf(responseRows_, PredictedResponse::reduced);
}

std::optional<double> DrugProfile::responseScore() const {
  const auto called = responseCalled();
  if (called == 0)
    return std::nullopt;
  return static_cast<double>(better() - reduced()) / static_cast<double>(called);
}

std::optional<double> DrugProfile::riskScore() const {
  double sum = 0;
  std::int64_t known = 0;
  for (const LegacyFinding& row : sideEffectRows_) {
    if (const auto copies = riskAlleleCopies(row)) {
      sum += static_cast<double>(*copies);
      ++known;
    }
  }
  if (known == 0)
    return std::nullopt;
  return sum / static_cast<double>(known);
}

std::vector<std::string> DrugProfile::flaggedSideEffects() const {
  std::set<std::string> flagged;
  for (const LegacyFinding& row : sideEffectRows_) {
    const auto copies = riskAlleleCopies(row);
    if (!copies || *copies <= 0)
      continue;
    for (std::string& name : splitList(row.field("sideEffects")))
      flagged.insert(std::move(name));
  }
  return {flagged.begin(), flagged.end()};
}

bool isClassLevel(const LegacyFinding& row) {
  static const std::set<std::string> kClasses{"SSRI", "SNRI", "TCA", "TeCA", "NDRI", "NRI", "PGP"};
  const std::string key(text::trim(row.field("class")));
  return kClasses.contains(key) && norm(row.field("treatment")) == norm(key);
}

std::vector<std::string> responseDrugs(const LegacyFinding& row) {
  const std::string treatment(text::trim(row.field("treatment")));
  const std::string key(text::trim(row.field("class")));
  if (treatment.empty() || treatment == "N/A")
    return {};
  if (norm(treatment) != norm(key))
    return splitList(treatment);
  if (key == "lithium" || key == "ketamine" || key == "triiodothyronine")
    return {key};
  return {};
}

std::vector<DrugProfile> buildDrugProfiles(const std::vector<LegacyFinding>& responseRows,
                                           const std::vector<LegacyFinding>& sideEffectRows) {
  std::vector<std::string> order;
  std::map<std::string, Entry> entries;
  std::map<std::string, std::vector<LegacyFinding>> classLevel;
  const auto entryFor = [&](const std::string& drug) -> Entry& {
    const std::string key = norm(drug);
    auto [it, added] = entries.try_emplace(key);
    if (added) {
      it->second.displayName = drug;
      order.push_back(key);
    }
    return it->second;
  };

  for (const LegacyFinding& row : responseRows) {
    if (isClassLevel(row)) {
      classLevel[std::string(text::trim(row.field("class")))].push_back(row);
      continue;
    }
    const std::string key(text::trim(row.field("class")));
    for (const std::string& drug : responseDrugs(row)) {
      Entry& entry = entryFor(drug);
      entry.response.push_back(row);
      if (!key.empty() && key != "N/A")
        addOnce(entry.classes, key);
    }
  }
  for (const LegacyFinding& row : sideEffectRows) {
    const auto classes = splitList(row.field("class"));
    for (const std::string& drug : drugsOf(row)) {
      Entry& entry = entryFor(drug);
      entry.sideEffects.push_back(row);
      for (const std::string& key : classes)
        addOnce(entry.classes, key);
    }
  }

  std::vector<DrugProfile> profiles;
  profiles.reserve(order.size());
  for (const std::string& key : order) {
    Entry& entry = entries.at(key);
    std::vector<LegacyFinding> response = std::move(entry.response);
    for (const std::string& c : entry.classes) {
      if (const auto it = classLevel.find(c); it != classLevel.end())
        response.insert(response.end(), it->second.begin(), it->second.end());
    }
    profiles.emplace_back(capitalFirst(std::move(entry.displayName)), std::move(entry.classes),
                          std::move(response), std::move(entry.sideEffects));
  }
  std::stable_sort(profiles.begin(), profiles.end(), [](const auto& a, const auto& b) {
    if (a.studies() != b.studies())
      return a.studies() > b.studies();
    return a.name() < b.name();
  });
  return profiles;
}

}  // namespace ov
