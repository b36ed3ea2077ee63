/*
 * Turns group calls, study groups and findings into the sentences, figures and bar sizes of the
 * celiac panel. The functions keep no state, so the same input gives the same text wherever it is
 * used. celiacStanding() sorts a call into one of four standings, and celiacExplanation() chooses
 * its wording from that. antibodyScale() has to run over all groups first, because both fill
 * functions need its result to put the bars on a common scale.
 */
#include "app/legacy_reports/panels/celiac_texts.h"

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/panels/rule_text.h"
#include "platform/json/json_text.h"
#include "platform/settings/installation_settings.h"

namespace ov {

namespace {

// The JSON form is used because std::to_string would write 7.2 as "7.200000".
std::string realText(double value) {
  return json::textOf(json::Json(value));
}

// The note is joined without a separator, so the text passed in must end with a space.
std::string withNote(std::string text, const std::optional<std::string>& note) {
  return note ? text + *note : text;
}

}  // namespace

CeliacCitations CeliacCitations::of(const settings::InstallationSettings& settings) {
  // The values are assigned by position: group study address, tag study address, tag study
  // citation. The first two are both strings, so swapping them would still compile.
  return {settings.pubmedRecordUrl("19500688"), settings.pubmedRecordUrl("18509540"),
          settings.celiacTagStudyCitation()};
}

CeliacStanding celiacStanding(const GroupCall& call) {
  if (!call.group)
    return CeliacStanding::undetermined;
  // A negative group is settled before its percentage is looked at, so it can't become a risk
  // standing whatever its figure is.
  if (call.group->isNegative())
    return CeliacStanding::negative;
  // The limit belongs to the higher standing: 10 gives higherRisk and 9.9 gives someRisk.
  return call.group->antibodyPct >= 10 ? CeliacStanding::higherRisk : CeliacStanding::someRisk;
}

std::string dqExplanation(DqType type) {
  switch (type) {
    case DqType::dq25:
      return "The main celiac risk type: about 9 in 10 people with celiac carry it.";
    case DqType::dq22:
      return "A weaker risk type on its own; higher risk when paired with DQ2.5, DQ7 or DQ8.";
    case DqType::dq8:
      return "The second risk type: most people with celiac who lack DQ2 carry DQ8.";
    case DqType::dq7:
      return "Not a risk type on its own; adds risk next to DQ2.2.";
    case DqType::dq4:
      return "Not linked to celiac. Shown for completeness; it does not change your group.";
  }
  // Reached only for a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new type has no text.
  return "";
}

std::string celiacExplanation(const GroupCall& call) {
  switch (celiacStanding(call)) {
    case CeliacStanding::undetermined:
      return call.note.value_or("");
    case CeliacStanding::negative:
      return "You don't carry DQ2 or DQ8, the gene types almost everyone with celiac has. This is "
             "the strongest thing a genetic test can say about celiac: without them, the disease "
             "is very rare.";
    // Covers both risk standings, which share one text; the badge is what tells them apart.
    default:
      return "Your genes allow celiac to develop, but most people with this group never get it: "
             "about a third of people carry DQ2 or DQ8, and only about 1 in 100 develops celiac.";
  }
}

std::string celiacStudySentence(const CeliacGroup& group) {
  return "In a large US study of people already at risk (relatives of patients and people with "
         "symptoms), " +
         perThousand(group.antibodyPct) +
         " with your group had celiac antibodies. In the general population the chance is lower.";
}

std::string legacyGroupText(const GroupCall& call) {
  if (!call.legacyGroup)
    return withNote("Your original report couldn't assign a group. ", call.note);
  return withNote("Your original report showed \"" + *call.legacyGroup + "\". ", call.note);
}

std::string groupFigures(const CeliacGroup& group) {
  return realText(group.antibodyPct) + "% · " + realText(group.prevalencePct) + "% have it";
}

std::string celiacGenotypeText(const std::string& genotype) {
  return "Your genotype: " +
         (genotype == "N/A" || genotype.empty() ? std::string("not in your data") : genotype);
}

std::string geneRowDetail(const LegacyFinding& row) {
  std::string text = " · risk allele " + row.field("riskAllele");
  if (row.raw.is_object()) {
    const auto odds = row.raw.find("oddsRatio");
    // A null odds ratio counts as absent, and the model is then left out too.
    if (odds != row.raw.end() && !odds->is_null())
      text += " · odds ×" + json::textOf(*odds) + " (" + lowered(row.field("model")) + " model)";
  }
  return text;
}

double antibodyScale(const std::vector<CeliacGroup>& groups) {
  double scale = 0;
  for (const auto& group : groups)
    scale = std::max(scale, group.antibodyPct);
  return scale;
}

double antibodyFillWidth(double antibodyPct, double scale, double trackWidth, double progress) {
  // Written as a negated comparison so that a NaN scale also gives 0; "scale <= 0" would let it
  // through to the division.
  if (!(scale > 0) || trackWidth <= 0)
    return 0;
  const double share = std::clamp(antibodyPct / scale, 0.0, 1.0);
  // Growth is applied before the minimum, so a bar starts at 2 and not at 0. With 7.2 on a scale
  // of 14.4, a track of 300 and progress 0.5, the share is 0.5 and the width 75. The outer limit
  // wins on a track narrower than 2.
  return std::min(trackWidth, std::max(2.0, share * trackWidth * progress));
}

std::optional<int> antibodyFillThousandths(double antibodyPct, double scale) {
  if (!(scale > 0))
    return std::nullopt;
  // 7.2 on a scale of 14.4 gives 500. A tiny 0.02 rounds to 1 and is raised to 4, so that it still
  // shows in print.
  const double a = std::round(1000 * antibodyPct / scale);
  return static_cast<int>(std::clamp(a, 4.0, 1000.0));
}

std::string groupBarLabel(const CeliacGroup& group, bool yours) {
  return group.group + ": " + realText(group.antibodyPct) + "% with antibodies, " +
         realText(group.prevalencePct) + "% of customers" + (yours ? ", your group" : "");
}

}  // namespace ov
