#pragma once

#include <string>
#include <vector>

#include "app/legacy_reports/panels/carrier_logic.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Texts and status looks of the carrier panel, shared by its view and its PDF.

const StatusSpec& carrierStatusSpec(CarrierStatus status);
const StatusSpec& drugStatusSpec(DrugStatus status);

// "Variant detected for …" or "No carrier variants detected in the N conditions your chip tested".
std::string carrierHeadline(const std::vector<Condition>& conditions);
// Medicines (not other traits) that may respond differently.
std::int64_t mayDifferMedicines(const std::vector<DrugTopic>& topics);
// "You may respond differently to N medicine(s) or drug groups", or that none was found.
std::string drugHeadline(std::int64_t mayDiffer);
// "CFTR · 1 of 3 variants read".
std::string conditionReadLine(const Condition& condition);
// The distinct display genes of the rows, without "" and "intergenic", joined by ", ".
std::string drugGenesLine(const DrugTopic& topic);
// "not tested by your chip", or "your genotype AG · typical allele A · one variant copy".
std::string variantDetail(const LegacyFinding& row);
// 100 × chance, rounded, with "%": "25%".
std::string chancePercent(double chance);

// The three partner choices in order, with the variant copies each stands for.
struct PartnerChoice {
  std::string label;
  int copies;
};
const std::vector<PartnerChoice>& partnerChoices();

inline constexpr const char* kCarrierConfirmText =
    "Detected on your DNA chip. Chips often misread rare disease variants, so this needs "
    "confirming with a clinical genetic test before any health or family-planning decision. A "
    "genetic counselor or your doctor can arrange it.";
inline constexpr const char* kNotDetectedFootnote =
    "\"Not detected\" means none of the specific variants tested were found; it does not mean you "
    "are not a carrier. Only a few variants per condition are on DNA chips, and your chip version "
    "decides which ones were read. A genetic counselor can arrange full carrier screening, for "
    "example before a pregnancy.";
inline constexpr const char* kConditionsSubtitle =
    "Recessive conditions: two variant copies are needed to have the condition.";
inline constexpr const char* kTwoVariantsNote =
    "Two different variants were detected. A chip can't tell whether they are on the same copy of "
    "the gene (carrier) or on different copies (could cause the condition); a clinical test can.";
inline constexpr const char* kChancesNote =
    "Chances for each pregnancy, assuming the chip result is right (confirm it first). If your "
    "partner's status is unknown, carrier screening for both of you gives the real answer.";
inline constexpr const char* kDrugAdvice =
    "Never start, stop or change a medicine based on this report. Share it with your doctor or "
    "pharmacist; they may order a clinical pharmacogenetic test.";
inline constexpr const char* kPgxPanelTitle = "The full picture: Dosevia PGx panel";
inline constexpr const char* kOtherTraitsSubtitle =
    "Not medicines, but listed in the original report.";

}  // namespace ov
