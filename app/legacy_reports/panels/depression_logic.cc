/*
 * Turns published findings into what the depression panel shows. Each row is first reduced to one
 * predicted response, and the counts, class summaries and search words are built on that single
 * reading. summarizeByClass groups rows by their class text, lets each TreatmentClassSummary count
 * its own rows once on construction, then orders the summaries by lean and strength. Nothing here
 * keeps state between calls apart from constant tables, and several of those are indexed by enum
 * value, so the enum order in the header and the table order must change together.
 */
#include "app/legacy_reports/panels/depression_logic.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/legacy_reports/panels/rule_text.h"

namespace ov {

namespace {

// An empty group and the literal "Undefined" both mean that the study names no population. The
// comparison is exact, so any other spelling counts as a population of its own.
bool neutralPopulation(const std::string& group) {
  return group.empty() || group == "Undefined";
}

}  // namespace

// The enum value is the index into kNames, so the names must stay in the declaration order of
// PredictedResponse.
std::string toString(PredictedResponse response) {
  static const char* const kNames[] = {"better", "mixed", "reduced", "noData"};
  return std::string("PredictedResponse.") + kNames[static_cast<int>(response)];
}

// ClassLean puts reduced before mixed, unlike PredictedResponse. The two name tables therefore
// can't be shared or swapped.
std::string toString(ClassLean lean) {
  static const char* const kNames[] = {"better", "reduced", "mixed", "noData"};
  return std::string("ClassLean.") + kNames[static_cast<int>(lean)];
}

// Homozygous results map straight to better or reduced. A heterozygote is decided by the finding's
// own prediction text, and a zygosity without a case counts as noData.
PredictedResponse predictedResponse(const LegacyFinding& row) {
  switch (row.zygosity) {
    case Zygosity::favorableHom:
      return PredictedResponse::better;
    case Zygosity::het: {
      const std::string prediction = row.field("heterozygotePrediction");
      if (prediction == "Increased")
        return PredictedResponse::better;
      if (prediction == "Decreased")
        return PredictedResponse::reduced;
      // An empty or unfamiliar prediction also ends here, so a heterozygote is mixed unless the
      // text is exactly "Increased" or "Decreased".
      return PredictedResponse::mixed;
    }
    case Zygosity::unfavorableHom:
      return PredictedResponse::reduced;
    default:
      return PredictedResponse::noData;
  }
}

// Counts copies of the favorable allele: 2, 1 or 0. nullopt means the number is unknown, which
// callers must keep apart from a real 0.
std::optional<std::int64_t> responseAlleleCopies(const LegacyFinding& row) {
  switch (row.zygosity) {
    case Zygosity::favorableHom:
      return 2;
    case Zygosity::het:
    case Zygosity::favorableHemi:
      return 1;
    case Zygosity::unfavorableHom:
    case Zygosity::unfavorableHemi:
      return 0;
    default:
      return std::nullopt;
  }
}

bool isDoseFinding(const LegacyFinding& row) {
  // "dosage" does not contain "dose" but names a dose finding all the same.
  const std::string text = lowered(row.field("efficacyDose"));
  return text.find("dose") != std::string::npos || text.find("dosage") != std::string::npos;
}

// Counts in a vector with a linear search rather than a map, because the order of first appearance
// is needed later to settle ties.
std::vector<std::string> studyPopulations(const std::vector<LegacyFinding>& rows) {
  std::vector<std::pair<std::string, std::int64_t>> counts;
  for (const LegacyFinding& row : rows) {
    const std::string group = row.field("ethnicGroup");
    if (neutralPopulation(group))
      continue;
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& entry) { return entry.first == group; });
    if (it == counts.end())
      counts.emplace_back(group, 1);
    else
      ++it->second;
  }
  // The sort has to be stable to keep ties in order of appearance. Rows naming A, B, C, B give
  // counts A 1, B 2, C 1 and so the result B, A, C.
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> populations;
  // The binding is a non-const reference so that the names can be moved out; counts is not read
  // again.
  for (auto& [group, count] : counts)
    populations.push_back(std::move(group));
  return populations;
}

// The result is a separate copy in the original row order, so it stays valid if the input rows go
// away.
std::vector<LegacyFinding> forPopulation(const std::vector<LegacyFinding>& rows,
                                         const std::optional<std::string>& population) {
  if (!population)
    return rows;
  std::vector<LegacyFinding> kept;
  for (const LegacyFinding& row : rows) {
    const std::string group = row.field("ethnicGroup");
    if (group == *population || neutralPopulation(group))
      kept.push_back(row);
  }
  return kept;
}

// The lookup is exact and case-sensitive, and the table is built once on first use. A key that
// isn't listed is still shown, under its own text.
TreatmentClassInfo treatmentClassInfo(const std::string& key) {
  static const std::map<std::string, TreatmentClassInfo> kClasses{
      {"SSRI",
       {"SSRIs",
        "Selective serotonin reuptake inhibitors, e.g. citalopram, sertraline, fluoxetine."}},
      {"SNRI",
       {"SNRIs", "Serotonin-norepinephrine reuptake inhibitors, e.g. venlafaxine, milnacipran."}},
      {"PGP",
       {"P-glycoprotein substrates",
        "Antidepressants moved out of the brain by the P-glycoprotein pump (ABCB1), e.g. "
        "citalopram, paroxetine, venlafaxine."}},
      {"TCA", {"Tricyclics (TCAs)", "Older antidepressants, e.g. nortriptyline."}},
      {"TeCA", {"Tetracyclics", "e.g. mirtazapine."}},
      {"NDRI", {"NDRIs", "Norepinephrine-dopamine reuptake inhibitors, e.g. bupropion."}},
      {"NRI", {"NRIs", "Norepinephrine reuptake inhibitors."}},
      {"lithium", {"Lithium", "Mood stabiliser, also used to augment antidepressants."}},
      {"ketamine", {"Ketamine", "Fast-acting treatment for hard-to-treat depression."}},
      {"triiodothyronine",
       {"T3 (triiodothyronine)", "Thyroid hormone used to augment antidepressants."}},
      {"ECT", {"Electroconvulsive therapy (ECT)", "Brain stimulation under anaesthesia."}},
      {"TMS",
       {"Transcranial magnetic stimulation (TMS)", "Non-invasive magnetic brain stimulation."}},
      {"tDCS", {"tDCS", "Transcranial direct current stimulation."}},
      {"sleep deprivation",
       {"Sleep deprivation therapy",
        "Partial or total sleep deprivation as a short-term treatment."}},
      {"light therapy", {"Light therapy", "Bright-light exposure."}},
  };
  if (const auto it = kClasses.find(key); it != kClasses.end())
    return it->second;
  if (key.empty() || key == "N/A")
    return {"Other findings", "Findings not tied to one treatment class."};
  // The description stays empty here, and summaryCard leaves out the subtitle in that case.
  return {key, ""};
}

// Collects the texts a search is compared with. Both the raw class key and its label are included,
// so a row of class "TCA" offers "TCA" as well as "Tricyclics (TCAs)".
std::vector<std::string> depressionSearchFields(const LegacyFinding& row) {
  const std::string key = row.field("class");
  const TreatmentClassInfo info = treatmentClassInfo(key);
  // Search words for each response, indexed by PredictedResponse and therefore in its order:
  // better, mixed, reduced, noData.
  static const char* const kWords[] = {"better response increased", "mixed",
                                       "reduced response decreased", "no data not read"};
  std::vector<std::string> fields{row.gene,
                                  row.rsid,
                                  row.genotype,
                                  row.field("variant"),
                                  row.field("treatment"),
                                  key,
                                  info.label,
                                  info.description,
                                  row.field("ethnicGroup"),
                                  row.field("publicationHighlight"),
                                  kWords[static_cast<int>(predictedResponse(row))]};
  // The fixed word is added because the efficacyDose text itself is not among the fields.
  if (isDoseFinding(row))
    fields.emplace_back("dose");
  return fields;
}

// Each row adds to exactly one slot, so the four counts sum to rows.size(). The braces start them
// at zero.
ResponseCounts responseCountsOf(const std::vector<LegacyFinding>& rows) {
  ResponseCounts counts{};
  for (const LegacyFinding& row : rows)
    ++counts[static_cast<std::size_t>(predictedResponse(row))];
  return counts;
}

// Members are initialised in declaration order, so key_ must stay declared before info_, which is
// looked up from it. The loop reads findings_ because the parameter has already been moved from.
TreatmentClassSummary::TreatmentClassSummary(std::string key, std::vector<LegacyFinding> findings)
    : key_(std::move(key)), info_(treatmentClassInfo(key_)), findings_(std::move(findings)) {
  for (const LegacyFinding& row : findings_)
    ++counts_[static_cast<std::size_t>(predictedResponse(row))];
}

// Rows with a readable result: better, mixed and reduced together.
std::int64_t TreatmentClassSummary::called() const {
  return static_cast<std::int64_t>(findings_.size()) - count(PredictedResponse::noData);
}

// Ranks classes mainly by how one-sided they are, with the readable rows as a smaller addition. 5
// better, 2 reduced and 1 mixed give 3 * 10 + 8 = 38, while 4 better and 4 reduced give only 8.
std::int64_t TreatmentClassSummary::strength() const {
  return std::llabs(count(PredictedResponse::better) - count(PredictedResponse::reduced)) * 10 +
         called();
}

ClassLean TreatmentClassSummary::lean() const {
  // Must come first: with no readable rows both counts are 0, and the class would otherwise end up
  // as mixed.
  if (called() == 0)
    return ClassLean::noData;
  const auto better = count(PredictedResponse::better);
  const auto reduced = count(PredictedResponse::reduced);
  if (better > reduced)
    return ClassLean::better;
  if (reduced > better)
    return ClassLean::reduced;
  // Reached on a tie, such as 2 better and 2 reduced, and also when all the readable rows are
  // mixed.
  return ClassLean::mixed;
}

// Groups by the exact class text, so "" and "N/A" form two groups although treatmentClassInfo
// gives them the same label.
std::vector<TreatmentClassSummary> summarizeByClass(const std::vector<LegacyFinding>& rows) {
  std::vector<std::pair<std::string, std::vector<LegacyFinding>>> groups;
  for (const LegacyFinding& row : rows) {
    const std::string key = row.field("class");
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& group) { return group.first == key; });
    if (it == groups.end())
      groups.emplace_back(key, std::vector<LegacyFinding>{row});
    else
      it->second.push_back(row);
  }
  std::vector<TreatmentClassSummary> summaries;
  summaries.reserve(groups.size());
  for (auto& [key, findings] : groups)
    summaries.emplace_back(key, std::move(findings));
  std::stable_sort(summaries.begin(), summaries.end(), [](const auto& a, const auto& b) {
    const bool aNone = a.lean() == ClassLean::noData;
    const bool bNone = b.lean() == ClassLean::noData;
    // Exactly one of the two is unreadable here, so a goes first when b is that one.
    if (aNone != bNone)
      return bNone;
    return a.strength() > b.strength();
  });
  return summaries;
}

std::vector<LegacyFinding> findingsOf(const LegacyReport& report) {
  std::vector<LegacyFinding> rows;
  for (const LegacyFinding& row : report.allFindings())
    rows.push_back(row);
  return rows;
}

// The pointer refers into the report's own companions, so it is usable only while that report
// lives and its companions stay unchanged.
const LegacyReport* sideEffectsOf(const LegacyReport& report) {
  const auto it = report.companions().find("side_effects");
  return it == report.companions().end() ? nullptr : &it->second;
}

}  // namespace ov
