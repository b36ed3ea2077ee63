#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/critical_logic.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov::critical {

// Texts and status looks of the basic and whole-genome critical reports, shared by the views and
// the PDFs.

inline constexpr std::uint32_t kBlue = 0xFF5C7CA3;

// The address of a PubMed record from its PMID.
using PubmedAddress = std::function<std::string(const std::string& pmid)>;

const StatusSpec& snpStatusSpec(SnpStatus status);
const StatusSpec& conditionStatusSpec(ConditionStatus status);
const StatusSpec& clinVarSpec(ClinVarClass cls);

// The rows of each status, in bar order.
std::vector<BarSegment> snpSegments(const std::vector<LegacyFinding>& rows);
std::vector<BarSegment> clinVarSegments(const std::vector<LegacyFinding>& rows);

inline constexpr const char* kConfirmText =
    "Detected in your DNA data. Chips and imputation often misread rare variants, so this needs "
    "confirming with a clinical genetic test before any health decision. A genetic counselor or "
    "your doctor can arrange it.";
inline constexpr const char* kBasicFootnote =
    "Common variants are carried by more than 5% of people; on their own, variants that common "
    "are not considered disease-causing for these conditions (hemochromatosis variants are the "
    "known exception). This test checks only a few locations per gene: finding nothing does not "
    "rule these conditions out, and a family history matters more than this report.";
inline constexpr const char* kCarrierSentence =
    "One copy, and this condition is usually recessive: typically this makes you a carrier rather "
    "than affected.";

// Basic report.
std::string basicHeadline(std::int64_t rareConditions, std::int64_t rows);
std::string basicCoverageLine(std::int64_t rows, std::int64_t genes, std::int64_t conditions);
// "BRCA1, BRCA2 · 3 of 4 locations read".
std::string conditionReadLine(const CriticalCondition& condition);
// "Not read by your data" or "Your genotype AG · one variant copy".
std::string basicGenotypeLine(const LegacyFinding& row);
// The row's "paperReferences" that are whole web addresses, in order; a value that is neither a
// list nor null is a json::TypeError.
std::vector<std::string> sourceAddresses(const LegacyFinding& row);
// The HFE reading shown with a condition: only where one of its rows is C282Y or H63D.
std::optional<std::string> conditionHfeReading(const CriticalCondition& condition);

// Whole-genome report.
// Rows sorted by ClinVar class, pathogenic first.
std::vector<LegacyFinding> byClinVarClass(std::vector<LegacyFinding> rows);
std::int64_t pathogenicRows(const std::vector<LegacyFinding>& rows);
std::string wgsHeadline(std::int64_t pathogenic);
std::string wgsCoverageLine(std::int64_t locations, std::int64_t conditions, std::int64_t rows);
std::string wgsFootnote(std::int64_t notAssessed);
// The rsid, or "location " and the row's location where the rsid is "N/A".
std::string wgsRsidText(const LegacyFinding& row);
std::string wgsGenotypeLine(const LegacyFinding& row);
std::optional<std::string> inheritanceLine(const LegacyFinding& row);
bool showsCarrierSentence(const LegacyFinding& row);
// The "ncbiBookLink" when it is a whole web address.
std::optional<std::string> geneReviewsAddress(const LegacyFinding& row);
// Of the first five "pmids", those made of digits only; a value that is neither a list nor null
// is a json::TypeError.
std::vector<std::string> pubmedIds(const LegacyFinding& row);
// "MLH1, MSH2 · 40 locations checked · 1 variant · 2 not assessed".
std::string wgsConditionLine(const WgsCondition& condition);

// "s" unless `count` is 1.
inline const char* plural(std::int64_t count) {
  return count == 1 ? "" : "s";
}

}  // namespace ov::critical
