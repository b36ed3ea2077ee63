#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/nutrition_advice.h"
#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// The nutrition panel ranks and explains; the detox panel keeps it simple and promotes the fuller
// report.
enum class NutritionPanel { nutrition, detox };

// Texts of the nutrition and detox view, apart from the widgets that show them.

// "12.5" -> "12.50%"; a text that does not read as a number stays as it is.
std::string pct2(const std::string& text);
// "12.50% of Orvanta users share this genotype", or none for an empty or "N/A" share.
std::optional<std::string> usersShareText(const NutriVariant& variant);
// "about 43% of people have this genotype (common)"; empty when the frequency is unknown.
std::string freqNote(const NutriVariant& variant);
// "In gnomAD, <note>, so it counts a little less in your summary."; empty without a note.
std::string gnomadLine(const NutriVariant& variant);
// "Your genotype: AA (one X chromosome) · imputed".
std::string genotypeLine(const NutriVariant& variant);
// Where an advice item comes from: "From MTHFR (2 variants)", "3 genes (4 variants): ...".
std::string sourceLine(const AdviceItem& item);
// Every variant of the item is an unusual call.
bool unusualOnly(const AdviceItem& item);
// "Suggested by A, B · limit per C".
std::string mixedSourceLine(const MixedItem& item);
// Opacity of a suggestion's strength bar: 35 % near 0, full from a score of 4.
double adviceBarOpacity(double score);

// Summary card.
std::string summaryHeadline(const std::vector<NutriVariant>& variants);
std::string summarySubLine(const std::vector<NutriVariant>& variants, const NutriTotals& totals,
                           std::size_t categoryCount);
std::int64_t twoCopyCount(const std::vector<NutriVariant>& variants);
// Spoken label of a bar: "Two copies 3, One copy 9, ...".
std::string barSpokenLabel(const std::vector<BarSegment>& segments);

// Area card header: "3 variants · 12 typical · 1 not in your data (of 40)".
std::string areaCountLine(const NutriCategory& category);

// Pathway genes the report does not cover, in stage order, each once.
std::vector<std::string> lockedGenes(const std::map<std::string, GeneStatus>& statuses);
// The upgrade address with its "src" parameter extended by "_" and the card name; an address
// without "src" (or one that does not parse) is returned unchanged.
std::string upgradeLink(const std::string& url, const std::string& card);
std::string promotionHeadline(const Upsell& upsell);
std::string promotionBody(const Upsell& upsell, std::size_t lockedCount);
// Text of the locked-gene sheet, n being the fuller report's extra variants in the gene.
std::string lockedGeneText(const std::string& gene, std::int64_t n);

// A pathway stage's title, or "Other genes".
std::string stageName(std::optional<int> stage);
// Balance sheet line of one variant: "rs123 · two copies · unusual call · about 9% of ...".
std::string variantLine(const NutriVariant& variant, NutritionPanel panel);
// Spoken label of a balance row.
std::string balanceRowLabel(const BalanceItem& item);

}  // namespace ov
