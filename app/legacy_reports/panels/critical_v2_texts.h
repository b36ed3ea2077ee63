#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/legacy_reports/panels/critical_v2_logic.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov::critical {

// Texts and looks of the v2 critical view.

// The four sections of the report, in bar order.
enum class V2Section { finding, unconfirmed, carrier, couldNotConfirm };

const StatusSpec& v2SectionSpec(V2Section section);
const StatusSpec& v2ConfidenceSpec(V2Confidence confidence);
const std::string& v2ConfidenceText(V2Confidence confidence);
// The notice of a quality flag; an unknown code in its readable form.
std::string v2FlagNotice(const std::string& code);

std::string v2Headline(std::int64_t findings, std::int64_t checked);
std::string v2CoverageLine(const V2Summary& summary);
std::string v2VariantListLine(const V2Summary& summary);
std::vector<BarSegment> v2Segments(const V2Summary& summary);

// Copies for the pips: het and unfavorableHemi 1, unfavorableHom 2, none otherwise.
std::optional<std::int64_t> v2Copies(const LegacyFinding& row);
std::string v2GenotypeText(const LegacyFinding& row);
// "ClinVar: Pathogenic · ★★☆☆ (criteria provided)"; "stars" of another kind than a number is a
// json::TypeError.
std::string v2ClinVarLine(const LegacyFinding& row);
// "How common: …"; none without a "gnomadAF" number.
std::optional<std::string> v2HowCommonLine(const LegacyFinding& row);
bool v2LowPenetrance(const LegacyFinding& row);

// The line under a condition's name.
std::string v2ConditionLine(const V2Condition& condition);
// The icon and colour of a condition.
std::pair<std::string, std::uint32_t> v2ConditionLook(const V2Condition& condition);
// Findings, unconfirmed or carrier results.
bool v2HasResult(const V2Condition& condition);
// "12 more on your chip that could not be read".
std::string v2NotReadToggle(const V2Condition& condition);
// One line per reason, largest count first.
std::vector<std::string> v2NotReadLines(const V2Condition& condition);

inline constexpr const char* kV2Footnote =
    "Each result is checked against how the same chip reads that location across thousands of "
    "other customers, so locations your chip misreads are left out instead of reported. A chip "
    "reads only a small share of the variants that can cause these conditions: finding nothing "
    "does not rule them out, and a family history matters more than this report. Whole-genome "
    "sequencing checks far more.";
inline constexpr const char* kV2UnconfirmedNote =
    "Your chip reads a known disease variant here, but chip readings of variants this rare are "
    "usually wrong, so these are not findings. Because a real one matters, they are listed: "
    "confirm with a clinical test before acting on any of them.";
inline constexpr const char* kV2NotReportedNote =
    "Your raw data shows something at these locations, but we cannot stand behind it on your "
    "chip type. They are listed so nothing is hidden; they are not findings.";
inline constexpr const char* kV2LowPenetranceText =
    "Low penetrance: most people with this variant never develop the condition.";
inline constexpr const char* kV2NoReasonsText =
    "Your chip carries these locations, but gave no usable reading there (no result, a change we "
    "have not yet confirmed for your chip type, or a location your chip type misreads).";
inline constexpr const char* kV2NeitherText = "These are neither positive nor negative results.";

}  // namespace ov::critical
