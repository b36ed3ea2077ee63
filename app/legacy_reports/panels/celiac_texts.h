#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/celiac_logic.h"

namespace ov {

namespace settings {
class InstallationSettings;
}

// Texts of the celiac panel, shared by its view and its PDF.

// The studies the panel cites, as this installation names them.
struct CeliacCitations {
  // The study of the group figures (PMID 19500688).
  std::string groupStudyUrl;
  // The tag-SNP study (PMID 18509540): its address and its author-year citation.
  std::string tagStudyUrl;
  std::string tagStudyCitation;

  static CeliacCitations of(const settings::InstallationSettings& settings);
};

// The customer's place among the study groups.
enum class CeliacStanding { undetermined, negative, higherRisk, someRisk };
CeliacStanding celiacStanding(const GroupCall& call);

std::string dqExplanation(DqType type);
// The explanation under the group: the rule's note without a group.
std::string celiacExplanation(const GroupCall& call);
// "In a large US study … about 72 in 1,000 with your group had celiac antibodies. …"
std::string celiacStudySentence(const CeliacGroup& group);
// What the older report said, when the group differs from it: "Your original report showed …".
std::string legacyGroupText(const GroupCall& call);
// "7.2% · 21.5% have it".
std::string groupFigures(const CeliacGroup& group);
// "Your genotype: " and the genotype, or "not in your data" for "N/A" or none.
std::string celiacGenotypeText(const std::string& genotype);
// " · risk allele C · odds ×1.3 (additive model)"; the odds part only with an odds ratio.
std::string geneRowDetail(const LegacyFinding& row);

// The chart's scale: the largest antibodyPct of the groups (0 without groups).
double antibodyScale(const std::vector<CeliacGroup>& groups);
// Width of a group's fill on a track `trackWidth` wide at growth `progress` (0..1): its share of
// the scale, never under 2; every track stays empty when the scale is not above 0.
double antibodyFillWidth(double antibodyPct, double scale, double trackWidth, double progress);
// The printed fill in thousandths of the track (4 to 1000); none when the scale is not above 0.
std::optional<int> antibodyFillThousandths(double antibodyPct, double scale);
// What assistive technology reads for a group's bar.
std::string groupBarLabel(const CeliacGroup& group, bool yours);

inline constexpr const char* kChartTitle = "Celiac antibodies by HLA-DQ group";
inline constexpr const char* kChartSubtitle =
    "Share of at-risk people in each group who had celiac antibodies, from the highest-risk group "
    "to the lowest. The second figure is how common each group is among Orvanta customers.";
inline constexpr const char* kTypesTitle = "The HLA-DQ types in your data";
inline constexpr const char* kTypesSubtitle =
    "You have two copies of the HLA-DQ region, one from each parent. Filled dots = copies found.";
inline constexpr const char* kOtherGenesSubtitle =
    "Genes found in large genome studies of celiac. Each changes the odds only slightly (about 1.2 "
    "to 1.7 times per study), far less than HLA-DQ, and they matter only if you carry DQ2 or DQ8.";
inline constexpr const char* kGenesOnlyNote =
    "This report looks at genes only. It cannot tell you whether you have celiac disease: that "
    "needs blood tests (such as tTG-IgA) and often a biopsy, done while you are still eating "
    "gluten. Don't cut out gluten before testing, and talk to your doctor about symptoms or a "
    "family history of celiac.";

}  // namespace ov
