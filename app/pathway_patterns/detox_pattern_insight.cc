/*
 * Turns a pattern result and the customer's variants into the texts and suggestions shown with the
 * pathway pattern. Fixed tables hold an explanation and a search pattern for areas, and notes for
 * gene links; both are looked up by exact key and give null when there is no entry. focusOf does
 * the main work: it narrows the variants to the result's focus genes, derives their advice, then
 * ranks, marks and shortens it. The remaining functions format names, lists and percentages, and
 * several of them share patternList for joining genes.
 */
#include "app/pathway_patterns/detox_pattern_insight.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "platform/text/regex.h"

namespace ov {
namespace {

struct AreaEntry {
  std::string_view area;
  AreaInsight insight;
};

// An entry holds the area, then its explanation, its cofactor sentence and the pattern that
// recognises related suggestions, in that order. Short tokens stand between word boundaries: the
// B6 alternative accepts B6 and B-6 but not B60. An area missing here has no explanation and
// matches no suggestion.
const AreaEntry kInsights[] = {
    {kFolateArea,
     {"The folate and methionine cycles turn food folate into the methyl groups the body uses to "
      "clear hormones and toxins (COMT), make neurotransmitters and keep homocysteine low. When "
      "several linked steps are slow at once, the loop as a whole runs slower than any single "
      "variant suggests.",
      "These steps run on folate, vitamin B12, B2 (riboflavin), B6, choline / betaine, magnesium "
      "and zinc.",
      "fol(ate|inic)|methylfolate|5-?mthf|b-?12|cobalamin|riboflavin|ribo-?5|\\bb-?2\\b|\\bb-?6\\b|"
      "p-?5-?p|pyridox|cholin|betaine|\\btmg\\b|magnesium|zinc|\\bsame\\b|methionine|methyl"}},
    {kHandoffArea,
     {"Phase I enzymes (CYPs) turn toxins and hormones into reactive intermediates; Phase II "
      "enzymes attach a small molecule so they can leave the body. A fast Phase I step feeding a "
      "slow Phase II step lets those intermediates build up in between.",
      "Phase II runs on glutathione, acetyl groups, sulfate, glucuronic acid and methyl groups.",
      "glutathione|\\bnac\\b|acetyl|cyste|glycine|sulfat|sulfur|\\bmsm\\b|glucar|calcium "
      "d-?glucarate|sulforaphane|broccoli|crucifer|methyl"}},
    {kGlutathioneArea,
     {"Glutathione is made from cysteine (supplied through CBS) by GCLC, then used by GSTP1 and "
      "the glutathione peroxidases (GPX) to neutralise reactive oxygen made by SOD enzymes and by "
      "Phase I. Variants along this chain lower the capacity to mop up oxidative by-products.",
      "These steps run on cysteine, glycine, selenium (GPX), manganese (SOD2), copper and zinc "
      "(SOD3) and B6.",
      "glutathione|\\bnac\\b|cyste|glycine|selen|mangan|copper|zinc|\\bb-?6\\b|pyridox|p-?5-?p|"
      "alpha.?lipoic|\\bala\\b|vitamin c|vitamin e|antioxid"}},
    {kMetalsArea,
     {"Mercury is bound to glutathione and cleared; variants in CPOX4 add sensitivity to its "
      "effects, and slower glutathione supply or conjugation (GCLC, GSTP1) leaves less capacity "
      "to clear it.",
      "Clearance runs on glutathione and its building blocks (cysteine, glycine), and selenium "
      "binds mercury.",
      "glutathione|\\bnac\\b|cyste|glycine|selen|chelat|cilantro|chlorella"}},
};

// Compiles the patterns on the first call and keeps them for the rest of the run, so matching many
// suggestions does not compile them again. The returned pointer stays valid because the static
// vector is not changed afterwards; an unknown area gives null.
const text::Regex* areaRegex(std::string_view area) {
  static const auto kCompiled = [] {
    std::vector<std::pair<std::string_view, std::unique_ptr<text::Regex>>> compiled;
    for (const auto& entry : kInsights)
      compiled.emplace_back(entry.area, std::make_unique<text::Regex>(
                                            entry.insight.pattern, text::Regex::caseInsensitive));
    return compiled;
  }();
  for (const auto& [name, regex] : kCompiled) {
    if (name == area)
      return regex.get();
  }
  return nullptr;
}

// Marks the advice items, ranks them and keeps at most n. Higher scores come first, and at equal
// scores the items that match the area. With scores 3 outside the area, 3 inside and 5 outside,
// the order becomes 5, 3 inside, 3 outside. Remaining ties keep the incoming order, because the
// sort is stable.
std::vector<FocusItem> wrap(const std::vector<AdviceItem>& items, std::string_view area,
                            const std::set<std::string>& mixedKeys, std::size_t n) {
  std::vector<FocusItem> wrapped;
  for (const auto& item : items)
    wrapped.push_back(
        {item, matchesArea(area, item.text), mixedKeys.contains(adviceKey(item.text))});
  std::stable_sort(wrapped.begin(), wrapped.end(), [](const FocusItem& a, const FocusItem& b) {
    if (a.item.score != b.item.score)
      return a.item.score > b.item.score;
    return a.inArea && !b.inArea;
  });
  // Shortened after sorting, so the weakest items are the ones dropped. The check keeps resize
  // from padding a short list with empty items.
  if (wrapped.size() > n)
    wrapped.resize(n);
  return wrapped;
}

}  // namespace

// Returns a pointer into the static table, which callers must not free, or null for an area
// without an entry.
const AreaInsight* kAreaInsight(std::string_view area) {
  for (const auto& entry : kInsights) {
    if (entry.area == area)
      return &entry.insight;
  }
  return nullptr;
}

// Keys are two gene names joined by a bar, and their order counts: there is an entry for MTR|CBS
// but none for CBS|MTR. A gene name must be spelled as in the link's key, including combined ones
// such as CYBA/GCLC, or the note is not found.
const std::vector<std::pair<std::string, std::string>>& linkNoteTable() {
  static const std::vector<std::pair<std::string, std::string>> kNotes{
      {"CYP1A2|NAT2", "heterocyclic amines (charred meat): N-hydroxylation then O-acetylation"},
      {"CYP1A2|NAT1", "heterocyclic amines"},
      {"CYP1A1|NAT2", "aromatic amines"},
      {"CYP1A1|GSTP1", "PAH diol epoxides (smoke, grilled food)"},
      {"CYP1B1|GSTP1", "PAH diol epoxides; estrogen quinones"},
      {"CYP1A1|UGT1A1", "PAH phenols glucuronidated"},
      {"CYP1A1|COMT", "2-hydroxyestradiol methylated"},
      {"CYP1B1|COMT", "4-hydroxyestradiol methylated"},
      {"CYP1B1|NQO1", "estrogen quinones reduced"},
      {"CYP2E1|NQO1", "benzene to benzoquinone"},
      {"CYP2E1|GSTP1", "reactive metabolites (e.g. NAPQI) conjugated to glutathione"},
      {"CYP3A4|UGT1A1", "drugs and steroids (e.g. irinotecan route)"},
      {"CYP3A4|SULT2A1", "DHEA and steroid hormones"},
      {"CYP1A1|SOD2", "CYP uncoupling makes superoxide"},
      {"CYP1A2|SOD2", "CYP uncoupling makes superoxide"},
      {"CYP1B1|SOD2", "CYP uncoupling makes superoxide"},
      {"CYP2E1|SOD2", "CYP2E1 is the most ROS-prone CYP"},
      {"CYP2E1|GPX1", "lipid peroxides"},
      {"MAO-A|GPX1", "MAO makes hydrogen peroxide"},
      {"MAO-B|GPX1", "MAO makes hydrogen peroxide"},
      {"SOD2|GPX1", "superoxide to hydrogen peroxide to water (mitochondria)"},
      {"SOD3|GPX3", "superoxide to hydrogen peroxide to water (extracellular)"},
      {"CBS|CYBA/GCLC", "cysteine for glutathione synthesis"},
      {"CYBA/GCLC|GSTP1", "glutathione"},
      {"CYBA/GCLC|GPX1", "glutathione"},
      {"CYBA/GCLC|GPX3", "glutathione"},
      {"CPOX4|CYBA/GCLC", "mercury bound and cleared via glutathione"},
      {"CPOX4|GSTP1", "mercury-glutathione conjugation"},
      {"MTRR|MTR", "reactivates MTR's B12"},
      {"PEMT|CHDH", "phosphatidylcholine to choline"},
      {"CHDH|BHMT08", "choline to betaine"},
      {"MTR|CBS", "homocysteine: remethylated by MTR or sent to CBS (cysteine for glutathione)"},
      {"BHMT08|CBS",
       "homocysteine: remethylated by BHMT or sent to CBS (cysteine for glutathione)"},
      {"MTHFD1|BHMT08",
       "choline demand: when the folate route runs short, remethylation leans on choline and "
       "betaine"},
      {"MTHFS|MTHFD1", "5-formyl-THF into the folate pool"},
      {"MTHFD1L|MTHFD1", "mitochondrial formate"},
      {"FOLH1|SLC19A1", "dietary folate deconjugation then uptake"},
      {"FOLR3|SLC19A1", "folate binding then uptake"},
      {"SLC19A1|DHFR", "folate into the cell, reduced to THF"},
      {"GGH|DHFR", "folate polyglutamate turnover"},
      {"DHFR|SHMT1", "THF for serine-to-methylene-THF"},
      {"DHFR|MTHFD1", "THF for the formyl route"},
      {"MTHFR|MTR", "folate cycle: 5-MTHF to MTR"},
      {"MTR|SHMT1", "folate cycle: THF back to SHMT1"},
      {"SHMT1|MTHFR", "folate cycle: 5,10-methylene-THF to MTHFR"},
      {"MTR|MTHFD1", "folate cycle (formyl route): THF to MTHFD1"},
      {"MTHFD1|MTHFR", "folate cycle (formyl route): methylene-THF to MTHFR"},
      {"MTR|COMT", "methionine cycle: SAM for methylation"},
      {"COMT|BHMT08", "methionine cycle: SAH to homocysteine, remethylated by BHMT"},
      {"BHMT08|PEMT", "methionine cycle: SAM for PEMT"},
      {"PEMT|MTR", "methionine cycle: homocysteine back to MTR"},
  };
  return kNotes;
}

// Copies the table into a map on first use for lookup by key. If a key occurred twice in the
// table, the map would keep the first note. The returned pointer stays valid for the rest of the
// run.
const std::string* kLinkNotes(const std::string& key) {
  static const std::map<std::string, std::string> kByKey(linkNoteTable().begin(),
                                                         linkNoteTable().end());
  auto it = kByKey.find(key);
  return it == kByKey.end() ? nullptr : &it->second;
}

// An area without a pattern matches nothing, so its suggestions are left unmarked and not treated
// as an error.
bool matchesArea(std::string_view area, const std::string& name) {
  const text::Regex* regex = areaRegex(area);
  return regex != nullptr && regex->contains(name);
}

// Collects the suggestions of the four groups under their adviceKey, so an item has to be looked
// up by that key and not by its displayed text. The groups are added in the order in which the
// card shows them.
OrderedSet PatternFocus::keys() const {
  OrderedSet all;
  for (const auto& f : consider)
    all.insert(adviceKey(f.item.text));
  for (const auto& f : careful)
    all.insert(adviceKey(f.item.text));
  for (const auto& m : mixed)
    all.insert(adviceKey(m.text));
  for (const auto& l : lifestyle)
    all.insert(adviceKey(l.text));
  return all;
}

// Selects the suggestions that belong to the pattern. Without focus genes the result is empty,
// whatever the variants say. Otherwise the advice is worked out again from the focused variants
// alone, so scores and sources reflect these genes and not the whole report.
PatternFocus focusOf(const PatternResult& result, const std::vector<NutriVariant>& variants) {
  PatternFocus focus;
  focus.genes = result.focusGenes();
  if (focus.genes.empty())
    return PatternFocus{};
  // Without an area the folate area is used for marking the items; focusIntroText falls back to
  // the same one, so the intro and the marks agree.
  const std::string area = result.area.value_or(std::string(kFolateArea));
  std::vector<NutriVariant> focused;
  for (const auto& v : variants) {
    if (focus.genes.contains(v.finding().gene))
      focused.push_back(v);
  }
  const AdviceSummary summary = adviceOf(focused);
  // Mixed items are taken from all variants here, not just the focused ones. An item that the
  // focus genes encourage while a gene outside them advises against it stays in the consider
  // group, but is marked as mixed elsewhere.
  std::set<std::string> mixedKeys;
  for (const auto& m : adviceOf(variants).mixed)
    mixedKeys.insert(adviceKey(m.text));
  // At most six items to consider and four to be careful with; mixed signals are passed on uncut.
  focus.consider = wrap(summary.encourage, area, mixedKeys, 6);
  focus.careful = wrap(summary.avoid, area, mixedKeys, 4);
  focus.mixed = summary.mixed;
  // Takes the first two lifestyle items in their given order. The min keeps the end iterator
  // inside the list when it has one item or none.
  focus.lifestyle.assign(
      summary.lifestyle.begin(),
      summary.lifestyle.begin() +
          static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, summary.lifestyle.size())));
  return focus;
}

// Lists the pattern's genes with the highest load first and marks those with more than one copy.
// MTR with load 1 and MTHFR with load 2 and two copies give "MTHFR (two copies) and MTR".
std::string patternGeneList(const PatternResult& result,
                            const std::vector<NutriVariant>& variants) {
  std::set<std::string> twoCopies;
  for (const auto& v : variants) {
    if (v.copies() > 1)
      twoCopies.insert(v.finding().gene);
  }
  std::vector<std::string> names = result.patternGenes().items();
  // Must come before the suffix is added, because load is looked up by the bare gene name. Equal
  // loads keep the order of patternGenes.
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return result.load(a) > result.load(b);
  });
  for (auto& name : names) {
    if (twoCopies.contains(name))
      name += " (two copies)";
  }
  return patternList(names);
}

// Joins names as in a sentence: no names give an empty text, one stays alone, two become "A and
// B", three "A, B and C". For three, the loop adds A and then a comma with B, and the last name
// follows after "and".
std::string patternList(const std::vector<std::string>& names) {
  std::string text;
  if (names.size() < 2) {
    for (const auto& n : names)
      text += n;
    return text;
  }
  for (std::size_t i = 0; i + 1 < names.size(); ++i)
    text += (i == 0 ? "" : ", ") + names[i];
  return text + " and " + names.back();
}

// Lowers the name so that it can stand in the middle of a sentence.
std::string loopRouteName(const LoopScore& loop) {
  std::string name = loop.name();
  // The cast to unsigned char matters because tolower is undefined for negative values, which
  // bytes of non-ASCII text can be where char is signed.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Names the genes of the loop that carry a load, in loop order; genes with load 0 are left out, so
// the list can be shorter than the loop.
std::string loopLoadedGenes(const PatternResult& result, const LoopScore& loop) {
  std::vector<std::string> loaded;
  for (const auto& gene : loop.genes) {
    if (result.load(gene) > 0)
      loaded.push_back(gene);
  }
  return patternList(loaded);
}

// Returns the first four links of the result's own area in their existing order, without sorting
// them. Links of other areas do not use up the limit, and a result without an area gives no rows.
std::vector<LinkScore> areaLinkRows(const PatternResult& result) {
  std::vector<LinkScore> rows;
  for (const auto& link : result.areaLinks) {
    if (rows.size() == 4)
      break;
    if (result.area && link.area() == *result.area)
      rows.push_back(link);
  }
  return rows;
}

// Names the other scored areas, highest score first. Without a main area, all scored areas count
// as others. An empty text means there are none, and the card then leaves the line out.
std::string alsoFlaggedText(const PatternResult& result) {
  std::vector<std::pair<std::string, double>> others;
  for (const auto& [area, score] : result.areaScores) {
    if (!result.area || area != *result.area)
      others.emplace_back(area, score);
  }
  if (others.empty())
    return {};
  std::stable_sort(others.begin(), others.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> names;
  for (const auto& [area, score] : others)
    names.push_back(area);
  return "Also flagged: " + joinedTexts(names, ", ");
}

// Puts the area's cofactor sentence before the general explanation. The closing part speaks of a
// pattern when an area was found and of the most loaded route when not.
std::string focusIntroText(const PatternResult& result) {
  const AreaInsight* insight = kAreaInsight(result.area.value_or(std::string(kFolateArea)));
  return std::string(insight ? insight->cofactors : "") +
         " From your Omnivex report's suggestions, these are the ones the genes in your " +
         (result.area ? "pattern" : "most loaded route") +
         " point to, strongest first. Nothing here is new: each item is already in your report.";
}

// The source genes come first and the two flags follow when set, so an item without flags has no
// separator.
std::string focusMetaText(const FocusItem& item) {
  std::vector<std::string> parts{"From " + joinedTexts(item.item.genes(), ", ")};
  if (item.inArea)
    parts.emplace_back("runs these steps");
  if (item.mixedElsewhere)
    parts.emplace_back("another of your genes points the other way");
  return joinedTexts(parts, " \u00B7 ");
}

// Names the genes on both sides through distinctGenes, so a gene with several variants behind the
// same advice is not repeated.
std::string mixedSignalText(const MixedItem& item) {
  return item.text + ": for it " + joinedTexts(distinctGenes(item.encourage), ", ") +
         "; against it " + joinedTexts(distinctGenes(item.avoid), ", ");
}

std::string pctText(double p) {
  const auto n = static_cast<long long>(std::floor(p * 100));
  return std::to_string(std::min<long long>(n, 99)) + "%";
}

}  // namespace ov
