#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/legacy_reports/panels/nutrition_advice.h"
#include "app/pathway_patterns/detox_pattern_logic.h"

namespace ov {

struct AreaInsight {
  std::string_view text;
  std::string_view cofactors;
  std::string_view pattern;  // keywords, matched case-insensitively anywhere in a name
};

// The explanation of an area, or null for any other name.
const AreaInsight* kAreaInsight(std::string_view area);
// The one-line note of a reference link by its key ("u|v"), or null.
const std::string* kLinkNotes(const std::string& key);
// Every link note, in table order.
const std::vector<std::pair<std::string, std::string>>& linkNoteTable();

struct FocusItem {
  AdviceItem item;
  bool inArea = false;
  bool mixedElsewhere = false;
};

// The report's suggestions that the pattern's genes point to.
struct PatternFocus {
  OrderedSet genes;
  std::vector<FocusItem> consider;  // at most 6
  std::vector<FocusItem> careful;   // at most 4
  std::vector<MixedItem> mixed;
  std::vector<AdviceItem> lifestyle;  // at most 2

  bool isEmpty() const {
    return consider.empty() && careful.empty() && mixed.empty() && lifestyle.empty();
  }
  // The normalised names of every item, in list order.
  OrderedSet keys() const;
};

// True when the keyword pattern of `area` occurs in `name`; false for an area without one.
bool matchesArea(std::string_view area, const std::string& name);

PatternFocus focusOf(const PatternResult& result, const std::vector<NutriVariant>& variants);
// The pattern genes, most loaded first, "(two copies)" where a variant has two, for a sentence.
std::string patternGeneList(const PatternResult& result, const std::vector<NutriVariant>& variants);
// "A", "A and B", "A, B and C".
std::string patternList(const std::vector<std::string>& names);
// The line under the percentiles while the reference is simulated.
inline constexpr const char* kSimulatedReferenceNote =
    "For now these percentages compare you with a simulated reference group, not with measured "
    "Orvanta users.";

inline constexpr const char* kNoPatternText =
    "Your variants don't stack up along one route of folate and methionine steps more than in "
    "most Orvanta users, so the ranked suggestions above already reflect them well.";
inline constexpr const char* kNoPatternLead =
    "None of your routes is loaded enough to call a pattern. Your most loaded route is the ";
inline constexpr const char* kPatternSentenceTail =
    " sit on the same route, and the links between them are more loaded than in most Orvanta "
    "users. Together they slow this part of the pathway more than any one of them would alone.";
inline constexpr const char* kHowItWorksText =
    "How it works: each of your variants in these genes is given the effect published studies "
    "report for it (only well-supported effects count), and each linked step gets a load from how "
    "far the genes at its two ends are from normal. We then use advanced mathematical analysis to "
    "follow those loads along the pathway. The percentage is the share of other Orvanta users "
    "whose same link is less loaded. A pattern needs every link in it to be more loaded than in "
    "most Orvanta users, and it must still hold when each effect is varied up or down by 20%. "
    "This is the first version of the model; it will find more as we add genes and evidence. "
    "Education only, not a diagnosis.";

// Texts that the pattern card and the PDF section both show.
// The loop's name in lower case and its loaded genes for a sentence ("… the <name>, through …").
std::string loopRouteName(const LoopScore& loop);
std::string loopLoadedGenes(const PatternResult& result, const LoopScore& loop);
// The first four area links of the result's own area.
std::vector<LinkScore> areaLinkRows(const PatternResult& result);
// "Also flagged: …" with the other scored areas, highest first; empty when there are none.
std::string alsoFlaggedText(const PatternResult& result);
// The focus list's introduction.
std::string focusIntroText(const PatternResult& result);
// "From MTHFR · runs these steps · another of your genes points the other way".
std::string focusMetaText(const FocusItem& item);
// "Name: for it A, B; against it C".
std::string mixedSignalText(const MixedItem& item);

// A whole percentage, at most "99%".
std::string pctText(double p);

}  // namespace ov
