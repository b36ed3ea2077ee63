#pragma once

#include <string>
#include <vector>

#include "app/legacy_reports/panels/dentistry_logic.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Texts and status looks of the dentistry panel, shared by its view and its PDF.

enum class CariesLean { risk, balanced, protective };

inline constexpr std::uint32_t kTugTrackColor = 0xFFE1E5E8;
inline constexpr std::uint32_t kTugCentreColor = 0xFF263238;

const StatusSpec& cariesEffectSpec(CariesEffect effect);
const StatusSpec& cariesLeanSpec(CariesLean lean);
// A difference of risk and protective pull of 2 or more leans to risk, of -2 or less protective.
CariesLean leanOf(const Balance& balance);
// The overview's headline; "Not enough of these genes were in your data" when none was read.
std::string cariesHeadline(const Balance& balance);
// The overview's badge: the lean, or "Not in your data" when no SNP was read.
const StatusSpec& cariesOverviewSpec(const Balance& balance);
// "Protective pull 0.5 · risk pull 1, from 3 of 4 genes read. …".
std::string pullLine(const Balance& balance);
// A SNP's badge label: a one-copy weight says "(smaller effect)".
std::string cariesSnpLabel(const CariesSnp& snp);
// One segment per effect with the number of SNPs of that effect.
std::vector<BarSegment> effectSegments(const std::vector<CariesSnp>& snps);
// "Risk variant 2, Protective 1, …".
std::string effectSegmentsLabel(const std::vector<BarSegment>& segments);
// " (risk allele T, protective genotype CC)", " (studied: heterozygotes)" or "".
std::string dentistryDefinition(const LegacyFinding& row);
// A pull for display: whole numbers without decimals, others with one ("0.5").
std::string formatPull(double value);
// Screen-reader form of a pull, always with one decimal ("1.0").
std::string spokenPull(double value);
// "Your genotype: AG (one X chromosome) · imputed" or "Your genotype: not in your data".
std::string cariesGenotypeLine(const CariesSnp& snp);

inline constexpr const char* kCariesOverline = "YOUR CAVITY GENETICS";
inline constexpr const char* kCariesAreasTitle = "By area";
inline constexpr const char* kCariesAreasSubtitle =
    "What studies found, what it could mean, and each gene behind it.";
inline constexpr const char* kCariesHideChip = "Hide results not in your data";
inline constexpr const char* kCariesNoneInData = "None of these were in your data.";
inline constexpr const char* kCariesStudiesHeading = "What studies found";
inline constexpr const char* kCariesMeaningHeading = "What it could mean for you";
inline constexpr const char* kCariesDiscussHeading = "Worth discussing with your dentist";
inline constexpr const char* kCariesFootnote =
    "Twin studies suggest genes explain roughly a third to a half of the differences in cavities "
    "between people; brushing with fluoride, how often you have sugar, saliva and dental care "
    "explain the rest. Take this report to your dentist. For scientific and educational "
    "information only; it does not diagnose or treat any condition.";

}  // namespace ov
