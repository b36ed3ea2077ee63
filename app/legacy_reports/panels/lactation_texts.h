#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/lactation_logic.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov::lactation {

// Texts and status looks of the lactation panel, shared by its view and its PDF.

namespace colors {
inline constexpr std::uint32_t grey = 0xFFCFD8DC;
inline constexpr std::uint32_t dark = 0xFF263238;
inline constexpr std::uint32_t light = 0xFFE1E5E8;
}  // namespace colors

const StatusSpec& copyStatusSpec(CopyStatus status);
const StatusSpec& secretorSpec(SecretorStatus status);
const StatusSpec& lewisSpec(LewisStatus status);
const StatusSpec& childStudySpec();

// One segment per copy status, in order, with the number of rows of that status.
std::vector<BarSegment> copySegments(const LactationRows& rows);
// The bar's spoken label: title + ": " + "Expected 2, One variant copy 0, …".
std::string copySegmentsLabel(const std::string& title, const std::vector<BarSegment>& segments);

// One of the four highlight cards.
struct LactationHighlight {
  std::string title;
  // Material icon of the card's topic.
  std::string icon;
  std::string headline;
  std::string text;
  // The copy status whose icon and colour the card's status takes.
  CopyStatus look = CopyStatus::notTested;
};

// Milk DHA, choline, zinc and iodine, in that order.
std::vector<LactationHighlight> lactationHighlights(const LactationRows& rows);

// "3 findings match "x"." or "No findings match "x".", counting every row.
std::string lactationSearchSummary(const LactationRows& rows, const ReportQuery& query);

// "Group 2: Non-secretor, Lewis-positive" or "Not determined from your data".
std::string milkGroupHeading(const MilkGroup* group);
// "What the studies show: Group 4" + " (your group)" or ": " + its title.
std::string groupDetailsHeading(const MilkGroup& shown, bool yours);
// The prevalence with a capital first letter + " in European milk studies." + `tail`.
std::string prevalenceLine(const MilkGroup& group, const std::string& tail = {});
// What a screen reader reads for a grid cell.
std::string groupCellLabel(const MilkGroup& group, bool yours, bool shown);
// "Your genotype: …", with the expected and variant alleles and " · imputed".
std::string lactationGenotypeLine(const LegacyFinding& row);
// The gene, or an em dash when there is none.
std::string lactationGeneText(const LegacyFinding& row);
// The base rsid, followed by " · " and the variant when the row names one.
std::string lactationRsidText(const LegacyFinding& row);

inline constexpr const char* kLactationMaleNote =
    "This report describes the genes of the person producing milk. Your data is from a male "
    "genome, so read it as information about the genes you carry (and could pass on), not about "
    "your own milk.";
inline constexpr const char* kMilkGroupOverline = "YOUR MILK GROUP";
inline constexpr const char* kSecretorTileLabel = "Secretor status (FUT2)";
inline constexpr const char* kLewisTileLabel = "Lewis status (FUT3)";
inline constexpr const char* kInTheMilkHeading = "In the milk";
inline constexpr const char* kStudiesHeading = "What studies have found";
inline constexpr const char* kDiscussHeading = "Worth discussing with your pediatrician";
inline constexpr const char* kMilkGroupFootnote =
    "Milk groups describe which human milk oligosaccharides (HMOs) your milk can contain. Every "
    "group gives a baby complete nutrition. The findings above are averages from observational "
    "studies of groups of mothers and babies; they show associations, not what will happen to your "
    "baby, and many other things (birth, antibiotics, environment) shape a baby's gut. This is not "
    "medical advice: talk to your pediatrician or a lactation consultant before changing how you "
    "feed your baby or giving any supplement.";
inline constexpr const char* kLactationHideChip = "Hide results not in your data";
inline constexpr const char* kLactationTopicsTitle = "By topic";
inline constexpr const char* kLactationNoneInData = "None of these were in your data.";

}  // namespace ov::lactation
