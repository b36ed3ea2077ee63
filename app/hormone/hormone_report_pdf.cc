/*
 * Lays out the hormone report as a list of PDF blocks. hormoneReportPanel calls one function per
 * section in reading order and puts the disclaimer first and last; buildHormoneReportPdf passes
 * the finished panel on to be rendered. The sections read loosely typed JSON through small helpers
 * that turn a missing value into an empty one, and then leave out the line or the part. Text meant
 * for reading mostly goes through hormone_pdf::clean, while values that are compared or used as
 * keys are read unchanged.
 */
#include "app/hormone/hormone_report_pdf.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/hormone/hormone_disclaimer_banner.h"
#include "app/hormone/hormone_gene.h"
#include "app/hormone/hormone_pathways.h"
#include "app/hormone/hormone_snp.h"
#include "app/hormone/hormone_step.h"
#include "app/hormone/hormone_trend_badge.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "app/pathway_patterns/hormone_diagram_layout.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/json/type_error.h"
#include "platform/text/ascii_case.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

using namespace report_pdf;
using json::Json;

const pdf::Color kBlue = pdf::Color::hex(0x2E6DB4);
const pdf::Color kTrendGrey = pdf::Color::hex(0x607D8B);
const pdf::TextStyle kNote = style(8.5, kGrey);
const pdf::TextStyle kHeading = style(11, kDark, true);
const pdf::TextStyle kBodyStyle = [] {
  auto s = style(8.5, kDark);
  s.lineSpacing = 1;
  return s;
}();

constexpr const char* kTherapyText =
    "Your body turns part of any testosterone you take into estradiol. Because your estrogen "
    "clean-up stands out, extra estradiol means more 4-OH estrogens to clear. If you use or are "
    "considering testosterone therapy (TRT), ask your doctor about checking estradiol with a "
    "sensitive test, a full blood count, and urinary estrogen metabolites.";

// A part of the pathway map, given by its nodes. Nodes may belong to several groups, as "andro",
// "e2" and "prog" do, so that a step can be listed where it starts as well as where it leads.
struct StepGroup {
  const char* name;
  std::vector<std::string_view> nodes;
};
const std::vector<StepGroup>& stepGroups() {
  static const std::vector<StepGroup> kGroups = {
      {"Precursors and DHEA",
       {"cholesterol", "preg", "oh_preg", "prog", "dhea", "oh_prog", "dheas", "andro", "oh7_dhea",
        "oh16_dhea"}},
      {"Testosterone and estrogen", {"andro", "testo", "e1", "dht", "testo_g", "e2"}},
      {"Estrogen clean-up",
       {"e2", "oh2_e", "oh4_e", "meo_e", "e_gluc", "quinone_safe", "quinone_gsh"}},
      {"Cortisol and aldosterone",
       {"prog", "oh_prog", "doc", "deoxycortisol", "aldo", "cortisol", "cortisone",
        "oh6_cortisol"}},
  };
  return kGroups;
}

// Continues behind the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty, or the loop would never end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// Text for printing: empty for a missing key, a null or a value that is no object, otherwise
// cleaned of markdown.
std::string str(const Json& object, const char* key) {
  if (!object.is_object())
    return "";
  const auto found = object.find(key);
  if (found == object.end() || found->is_null())
    return "";
  return hormone_pdf::clean(json::textOf(*found));
}

// The same lookup without the cleaning, for values compared with fixed words or used as keys,
// where removing "__" or asterisks could break the match.
std::string raw(const Json& object, const char* key) {
  if (!object.is_object())
    return "";
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? "" : json::textOf(*found);
}

// Copies the objects of a list and silently skips other elements. Callers can loop over the result
// without checks, and may pass each element to flag, which does not test for an object itself.
std::vector<Json> list(const Json& object, const char* key) {
  std::vector<Json> items;
  if (!object.is_object())
    return items;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array())
    return items;
  for (const Json& item : *found) {
    if (item.is_object())
      items.push_back(item);
  }
  return items;
}

// A list that must be one when present.
std::vector<std::string> strictTexts(const Json& object, const char* key) {
  std::vector<std::string> items;
  const auto found = object.find(key);
  if (found == object.end() || found->is_null())
    return items;
  // Unlike list, this refuses a wrong type. Nothing in this code catches the exception, so it ends
  // the building of the whole report.
  if (!found->is_array())
    throw json::TypeError(std::string("\"") + key + "\" must be a list");
  for (const Json& item : *found)
    items.push_back(hormone_pdf::clean(json::textOf(item)));
  return items;
}

// Only a JSON true counts; the text "true" or the number 1 gives false.
bool flag(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Two drivers give a text such as "COMT lower, CYP1A1 higher", with the direction word as it
// stands in the data.
std::string driversText(const std::vector<Json>& drivers) {
  std::string text;
  for (const Json& driver : drivers)
    text += (text.empty() ? "" : ", ") + raw(driver, "gene") + " " + raw(driver, "direction");
  return text;
}

pdf::BlockPtr body(const std::string& text) {
  return pdf::text(text, kBodyStyle);
}

pdf::BlockPtr amberBox(pdf::BlockPtr content, double padding, double above) {
  pdf::BoxStyle box;
  box.background = kAmberTint;
  box.borders = pdf::Borders::all(0.8, kAmber);
  box.radius = 4;
  box.padding = pdf::Edges::all(padding);
  box.margin = {0, above, 0, 0};
  return pdf::box(box, std::move(content));
}

pdf::BlockPtr disclaimer() {
  pdf::BoxStyle box;
  box.background = kAmberTint;
  box.borders = pdf::Borders::all(0.8, kAmber);
  box.radius = 4;
  box.padding = pdf::Edges::all(9);
  box.margin = {0, 0, 0, 6};
  return pdf::box(box, pdf::richText({{HormoneDisclaimerBanner::kLead, kBodyStyle.withBold()},
                                      {HormoneDisclaimerBanner::kText, kBodyStyle}}));
}

// Builds one card from the takeaway, the areas, the therapy note and the receptor notes. The
// caller leaves the section out when there is no analysis, as the title and card are made in any
// case.
pdf::Blocks glance(const Json& analysis) {
  pdf::Blocks inside;
  auto takeaway = style(11, kDark, true);
  takeaway.lineSpacing = 1.5;
  inside.push_back(pdf::text(str(analysis, "takeaway"), takeaway));
  inside.push_back(pdf::vspace(8));
  for (const Json& area : list(analysis, "areas")) {
    const bool standsOut = flag(area, "stands_out");
    pdf::Blocks lines;
    lines.push_back(pdf::row({pdf::fixed(pdf::text(str(area, "title"), kBodyBold)),
                              pdf::fixed(standsOut ? kitTag("stands out", kAmber, true)
                                                   : kitTag("typical", kGreen, false))},
                             6, pdf::MainAlign::start, pdf::CrossAlign::center));
    lines.push_back(pdf::vspace(2));
    lines.push_back(body(str(area, "reading")));
    const std::vector<Json> genes = list(area, "genes");
    // The genes are named only for an area that stands out; a typical area prints its reading
    // alone, even when it lists genes.
    if (standsOut && !genes.empty())
      lines.push_back(pdf::text("Genes involved: " + driversText(genes), kNote));
    inside.push_back(pdf::padded({0, 0, 0, 6}, pdf::column(std::move(lines))));
  }
  // Gathered over all areas first, so the note appears once at most, below the last area. It needs
  // an area with the id "estrogen" that stands out.
  bool therapy = false;
  for (const Json& area : list(analysis, "areas"))
    therapy = therapy || (raw(area, "id") == "estrogen" && flag(area, "stands_out"));
  if (therapy) {
    pdf::BoxStyle note;
    note.background = kLightPanel;
    note.borders = pdf::Borders::all(0.6, kHairline);
    note.padding = pdf::Edges::all(8);
    note.margin = {0, 2, 0, 4};
    inside.push_back(pdf::box(
        note, pdf::column({pdf::text("If you use testosterone therapy", kBodyBold), pdf::vspace(2),
                           body(kTherapyText), pdf::vspace(3),
                           pdf::text("Not medical advice: don't start, stop or change hormone "
                                     "therapy, medication or supplements without your doctor.",
                                     kNote.withItalic())})));
  }
  const std::vector<Json> notes = list(analysis, "notes");
  if (!notes.empty()) {
    inside.push_back(pdf::vspace(4));
    inside.push_back(pdf::text("RECEPTORS AND BINDING", kLabel));
    for (const Json& note : notes)
      inside.push_back(body(str(note, "text")));
  }
  return {kitSectionTitle("At a glance"), kitCard(pdf::column(std::move(inside)))};
}

// Expects the raw category, not its label. The grey is for a category that has no colour of its
// own here; one without a label gets no tag at all in wgs.
pdf::Color repeatColour(const std::string& category) {
  if (category == "typical")
    return kGreen;
  if (category == "shorter" || category == "longer")
    return kTeal;
  if (category == "outside_usual")
    return kAmber;
  return kTrendGrey;
}

// Each part is optional and brings its own spacing and label, so a block with few fields leaves no
// empty headings. Only the section title and the "WGS only" tag are always there.
pdf::Blocks wgs(const Json& block) {
  const std::string title = str(block, "title");
  pdf::Blocks inside;
  inside.push_back(pdf::row({pdf::fixed(kitTag("WGS only", kTeal, true))}));
  if (const std::string intro = str(block, "intro"); !intro.empty()) {
    inside.push_back(pdf::vspace(4));
    inside.push_back(body(intro));
  }
  if (const std::string depth = str(block, "depth_note"); !depth.empty()) {
    inside.push_back(pdf::vspace(2));
    inside.push_back(pdf::text(depth, kNote));
  }
  const std::vector<Json> genes = list(block, "genes");
  if (!genes.empty()) {
    inside.push_back(pdf::vspace(8));
    inside.push_back(pdf::text("GENES", kLabel));
    inside.push_back(pdf::vspace(3));
    for (const Json& gene : genes) {
      const std::string effect = raw(gene, "effect");
      // A missing or unknown effect reads "not assessed". "no change" needs an explicit "none", so
      // a gap in the data is not printed as a finding.
      pdf::BlockPtr tag = effect == "lower"    ? kitTag("lower activity", kRed)
                          : effect == "higher" ? kitTag("higher activity", kBlue)
                          : effect == "none"   ? kitTag("no change", kGreen)
                                               : kitTag("not assessed", kTrendGrey);
      pdf::Blocks lines{
          pdf::row({pdf::fixed(pdf::text(str(gene, "gene"), kBodyBold)), pdf::fixed(tag),
                    pdf::flex(pdf::text(str(gene, "headline"), kBodyStyle.withBold()))},
                   6, pdf::MainAlign::start, pdf::CrossAlign::center)};
      if (const std::string text = str(gene, "text"); !text.empty())
        lines.push_back(body(text));
      inside.push_back(pdf::padded({0, 0, 0, 5}, pdf::column(std::move(lines))));
    }
  }
  const std::vector<Json> repeats = list(block, "repeats");
  if (!repeats.empty()) {
    inside.push_back(pdf::vspace(6));
    inside.push_back(pdf::text("REPEAT LENGTHS", kLabel));
    inside.push_back(pdf::vspace(3));
    for (const Json& repeat : repeats) {
      const std::string name = str(repeat, "name");
      pdf::Blocks lines{pdf::text(name.empty() ? str(repeat, "gene") : name, kBodyBold),
                        pdf::vspace(2)};
      // Collected before they are laid out, because lengths, category and confidence can each be
      // missing; with none of them there is no row.
      pdf::Blocks facts;
      if (const std::string lengths = str(repeat, "lengths"); !lengths.empty())
        facts.push_back(body("Your lengths: " + lengths));
      const std::string category = raw(repeat, "category");
      if (const std::string label = hormoneRepeatCategoryLabel(category); !label.empty())
        facts.push_back(kitTag(label, repeatColour(category)));
      if (raw(repeat, "confidence") == "lower")
        facts.push_back(kitTag("lower confidence", kTrendGrey));
      if (!facts.empty())
        lines.push_back(pdf::wrap(std::move(facts), 6, 2));
      if (const std::string text = str(repeat, "text"); !text.empty())
        lines.push_back(pdf::padded({0, 2, 0, 0}, body(text)));
      if (const std::string caution = str(repeat, "caution"); !caution.empty())
        lines.push_back(amberBox(body(caution), 7, 4));
      inside.push_back(pdf::padded({0, 0, 0, 6}, pdf::column(std::move(lines))));
    }
  }
  // A value here that is neither a list nor null throws. Items left empty by the cleaning are
  // skipped.
  for (const std::string& item : strictTexts(block, "unavailable")) {
    if (!item.empty())
      inside.push_back(pdf::text(item, kNote));
  }
  return {kitSectionTitle(title.empty() ? "Whole-genome findings" : title),
          kitCard(pdf::column(std::move(inside)))};
}

// Makes its title even for an empty list, so the caller has to check for combinations first.
pdf::Blocks interactions(const std::vector<Json>& combinations) {
  pdf::Blocks blocks{kitSectionTitle("Gene combinations that stand out")};
  for (const Json& combination : combinations) {
    pdf::Blocks lines{pdf::text(str(combination, "name"), kBodyBold)};
    if (const std::string mechanism = str(combination, "mechanism"); !mechanism.empty()) {
      lines.push_back(pdf::vspace(2));
      lines.push_back(body(mechanism));
    }
    for (const std::string& item : strictTexts(combination, "recommendations"))
      lines.push_back(pdf::padded({6, 2, 0, 0}, body("- " + item)));
    pdf::BoxStyle box;
    box.background = kWhite;
    box.borders = pdf::Borders::all(0.6, kHairline);
    box.radius = 6;
    box.padding = pdf::Edges::all(12);
    box.margin = {0, 0, 0, 6};
    blocks.push_back(pdf::box(box, pdf::column(std::move(lines))));
  }
  return blocks;
}

// Lists the changed steps group by group, then the branch points. The two parts do not depend on
// each other: an analysis with branches but no steps still prints the branches.
pdf::Blocks pathway(const Json& analysis) {
  pdf::Blocks blocks;
  // The key is checked before it is read, since indexing a const object with a missing key is not
  // allowed. Without steps the parser gets a null value.
  const std::vector<HormoneStep> steps = HormoneStep::parse(
      analysis.is_object() && analysis.contains("steps") ? analysis["steps"] : Json());
  if (!steps.empty()) {
    blocks.push_back(kitSectionTitle("Pathway changes",
                                     std::string("Enzyme steps your variants make faster or slower "
                                                 "than typical. Steps not listed are typical.")));
    for (const StepGroup& group : stepGroups()) {
      const auto inGroup = [&group](const std::string& id) {
        return std::find(group.nodes.begin(), group.nodes.end(), id) != group.nodes.end();
      };
      // These pointers lead into steps, which is const and lives until the function returns, so
      // they stay valid through the sorting and printing below.
      std::vector<const HormoneStep*> mine;
      for (const HormoneStep& step : steps) {
        // Both ends must lie in the group. A step with both ends in two groups is listed in both,
        // as one from "prog" to "oh_prog" would be; a step whose ends share no group is not
        // printed.
        if (inGroup(step.from) && inGroup(step.to))
          mine.push_back(&step);
      }
      std::vector<const HormoneStep*> changed;
      for (const HormoneStep* step : mine) {
        if (step->changed())
          changed.push_back(step);
      }
      // The strongest change comes first, whatever its direction: -2 goes before 1. Steps of equal
      // strength keep the order of the analysis.
      std::stable_sort(changed.begin(), changed.end(),
                       [](const HormoneStep* a, const HormoneStep* b) {
                         return std::abs(a->logActivity()) > std::abs(b->logActivity());
                       });
      // Looks at all steps of the group, not only the changed ones, and takes precedence over the
      // other two subtitles.
      const bool highlighted =
          std::any_of(mine.begin(), mine.end(), [](const HormoneStep* s) { return s->highlight; });
      if (highlighted)
        blocks.push_back(kitSubTitle(group.name, "stands out", kAmber));
      else if (!changed.empty())
        blocks.push_back(kitSubTitle(group.name, "", kTeal));
      else
        blocks.push_back(kitSubTitle(group.name, "no changed steps", kLightGrey));
      for (const HormoneStep* step : changed) {
        const double L = step->logActivity();
        std::string genes;
        for (const std::string& gene : step->genes)
          genes += (genes.empty() ? "" : ", ") + gene;
        // Genes of the step first, then the reader's own drivers if there are any, as in "  (COMT,
        // CYP1A1; yours: COMT lower)".
        std::string tail = "  (" + genes;
        if (!step->drivers.empty())
          tail += "; yours: " + driversText(step->drivers);
        tail += ")";
        blocks.push_back(pdf::padded(
            {14, 0, 0, 2},
            pdf::richText(
                {{hormoneNodeLabel(step->from) + " to " + hormoneNodeLabel(step->to) + ": ",
                  kBodyStyle},
                 {hormoneSpeedWord(L), kBodyStyle.withBold().withColor(L > 0 ? kBlue : kRed)},
                 {tail, kNote}})));
      }
    }
  }
  const std::vector<Json> branches = list(analysis, "branches");
  if (!branches.empty()) {
    blocks.push_back(kitSectionTitle(
        "Branch points",
        std::string("Where a hormone can go two or more ways, and which way yours leans.")));
    for (const Json& branch : branches) {
      blocks.push_back(
          pdf::padded({0, 0, 0, 5},
                      pdf::column({pdf::richText({{str(branch, "at") + "  ", kBodyStyle.withBold()},
                                                  {str(branch, "question"), kNote}}),
                                   body(str(branch, "reading"))})));
    }
  }
  return blocks;
}

pdf::Color trendColour(GeneTrend trend) {
  // Sets the top eight bits and leaves the lower 24 as they are, so 0x607D8B would become
  // 0xFF607D8B.
  return pdf::Color::hex(0xFF000000u | hormoneTrendLook(trend).color);
}

// Merges two sources by pathway: genes with a row of their own get a full card, and genes found
// only in the SNP rows are named in one line as typical.
pdf::Blocks genes(const HormonePdfData& data) {
  std::vector<HormoneGene> geneList;
  std::set<std::string> known;
  for (const Json& row : data.geneRows) {
    geneList.emplace_back(row);
    // Stored in upper case, so that an SNP row spelled "comt" still counts as belonging to the
    // gene row "COMT".
    known.insert(text::asciiUpperCase(geneList.back().symbol()));
  }
  std::vector<std::string> pathways;
  // Keeps each pathway once, in the order first seen. That order matters later, as the stable sort
  // falls back on it.
  const auto addPathway = [&pathways](const std::string& key) {
    if (std::find(pathways.begin(), pathways.end(), key) == pathways.end())
      pathways.push_back(key);
  };
  for (const HormoneGene& gene : geneList)
    addPathway(gene.pathway());
  // Pathway key to gene names. The set holds a gene once however many SNP rows it has, and gives
  // the names in sorted order.
  std::map<std::string, std::set<std::string>> typical;
  for (const Json& snp : data.snpRows) {
    if (!snp.is_object())
      continue;
    const std::string symbol(text::trim(raw(snp, "Gene")));
    if (symbol.empty() || known.contains(text::asciiUpperCase(symbol)))
      continue;
    const std::string key = raw(snp, "Pathway");
    typical[key].insert(symbol);
    addPathway(key);
  }
  // Without any gene from either source the section has no title either, which lets the caller
  // append the result unchecked.
  if (pathways.empty())
    return {};
  std::stable_sort(pathways.begin(), pathways.end(),
                   [](const std::string& a, const std::string& b) {
                     // A pathway outside the table gets 99, past its twelve places, and so comes
                     // last. Several such pathways stay in the order they were found.
                     return hormonePathwayRank(a).value_or(99) < hormonePathwayRank(b).value_or(99);
                   });
  pdf::Blocks blocks{kitSectionTitle(
      "Your genes", std::string("Activity combines all of a gene's variants in your two copies, "
                                "using only variants with a measured effect. \"No measured "
                                "effect\": you carry variants that were studied without a clear "
                                "effect on the enzyme."))};
  // The gene list is scanned again for each pathway, so genes keep the order of their rows within
  // it.
  for (const std::string& key : pathways) {
    blocks.push_back(kitSubTitle(hormonePathwayTitle(key), "", kTeal));
    for (const HormoneGene& gene : geneList) {
      if (gene.pathway() != key)
        continue;
      const GeneTrend trend = gene.trend();
      pdf::Blocks head{
          pdf::row({pdf::fixed(pdf::text(gene.symbol(), kHeading)),
                    pdf::fixed(kitTag(hormoneTrendLook(trend).label, trendColour(trend))),
                    pdf::flex(pdf::text(hormone_pdf::clean(gene.name()), kNote))},
                   6, pdf::MainAlign::start, pdf::CrossAlign::center)};
      if (const std::string activity = gene.activity(); !activity.empty())
        head.push_back(kitRich("Activity: ", hormone_pdf::clean(activity)));
      if (const std::string effect = hormone_pdf::clean(gene.effect()); !effect.empty())
        head.push_back(pdf::padded({0, 2, 0, 0}, body(effect)));
      if (const std::string lifestyle = hormone_pdf::clean(gene.lifestyle()); !lifestyle.empty())
        head.push_back(kitRich("Lifestyle and supplements: ", lifestyle));
      if (const std::string medications = hormone_pdf::clean(gene.medications());
          !medications.empty())
        head.push_back(kitRich("Medications to discuss with a doctor: ", medications));
      if (const std::string avoid = hormone_pdf::clean(gene.avoid()); !avoid.empty())
        head.push_back(kitRich("Things to limit: ", avoid));
      std::vector<KitText> texts;
      // Found by the exact spelling of the symbol, unlike the comparison with the SNP rows above,
      // which ignores case.
      const auto explanation = data.geneExplanations.find(gene.symbol());
      if (explanation != data.geneExplanations.end()) {
        if (std::string text = hormone_pdf::clean(explanation->second); !text.empty()) {
          auto explanationStyle = style(7.8, kDark);
          explanationStyle.lineSpacing = 0.6;
          texts.push_back({std::move(text), explanationStyle});
        }
      }
      // The card can come back as several blocks, and each is moved into the section in turn.
      for (pdf::BlockPtr& block :
           kitFlowCard(texts, pdf::column(std::move(head)), trendColour(trend)))
        blocks.push_back(std::move(block));
    }
    const auto found = typical.find(key);
    if (found != typical.end() && !found->second.empty()) {
      std::string names;
      for (const std::string& name : found->second)
        names += (names.empty() ? "" : ", ") + name;
      blocks.push_back(pdf::padded(
          {0, 0, 0, 6}, kitRich("Typical (you carry none of the studied variants): ", names)));
    }
  }
  return blocks;
}

// "^\**#{1,4}\s*(.+?)\**$": the heading text, or none.
std::optional<std::string> summaryHeading(const std::string& line) {
  // The lazy group leaves closing asterisks to the end of the pattern: "**## Sleep**" gives
  // "Sleep". No blank is needed after the hashes, unlike in hormone_parsing::summarySections.
  static const text::Regex kHeading("^\\**#{1,4}\\s*(.+?)\\**$");
  const auto match = kHeading.find(line);
  if (!match)
    return std::nullopt;
  return std::string(match->in(line, 1));
}

// Turns markdown into headings, list items and paragraphs. Consecutive plain lines gather in a
// buffer until a blank line, a heading, an item or the end closes the paragraph.
pdf::Blocks summary(const std::string& markdown) {
  // A bullet or a number with "." or ")", then at least one blank. The blank keeps a line that
  // opens with bold text, such as "**Note** ...", from being taken for an item.
  static const text::Regex kItem("^([-*•]|\\d+[.)])\\s+(.+)$");
  pdf::Blocks blocks{kitSectionTitle("Detailed summary")};
  std::vector<std::string> buffer;
  const auto flush = [&] {
    std::string joined;
    for (const std::string& line : buffer)
      joined += (joined.empty() ? "" : " ") + line;
    buffer.clear();
    // An empty buffer, or one that holds nothing but markup, adds no paragraph, so calling flush
    // twice in a row does no harm.
    if (std::string cleaned = hormone_pdf::clean(joined); !cleaned.empty()) {
      // Made directly and not through pdf::text, because continues() has to be called on the text
      // block itself.
      auto paragraph = std::make_shared<pdf::TextBlock>(
          std::vector<pdf::Span>{{std::move(cleaned), kBodyStyle, {}}});
      paragraph->continues();
      blocks.push_back(pdf::padded({0, 0, 0, 4}, paragraph));
    }
  };
  std::size_t start = 0;
  // With no further line break, end is the text's size and start moves one past it, which ends the
  // loop. A text that ends in a line break gives one last empty line, which only flushes.
  while (start <= markdown.size()) {
    std::size_t end = markdown.find('\n', start);
    if (end == std::string::npos)
      end = markdown.size();
    std::string line = markdown.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    line = std::string(text::trim(line));
    start = end + 1;
    if (const auto heading = summaryHeading(line)) {
      // The paragraph collected so far must go out first, or it would land below the heading it
      // came before.
      flush();
      blocks.push_back(pdf::keepWithNext(
          pdf::padded({0, 6, 0, 3}, pdf::text(hormone_pdf::clean(*heading), kHeading))));
    } else if (const auto item = kItem.find(line)) {
      flush();
      std::string marker(item->in(line, 1));
      // Bullets are unified to "-", while numbers such as "2." or "2)" are printed as written.
      if (marker == "*" || marker == "•")
        marker = "-";
      blocks.push_back(pdf::padded(
          {8, 0, 0, 2}, body(marker + " " + hormone_pdf::clean(std::string(item->in(line, 2))))));
    } else if (!line.empty()) {
      buffer.push_back(line);
    } else {
      flush();
    }
  }
  // The last paragraph has no blank line after it to close it.
  flush();
  return blocks;
}

// Builds the appendix table from the rows that are objects; others are left out of the table and
// of the counts. With no usable row there is no section at all.
pdf::Blocks variants(const std::vector<Json>& rows) {
  std::vector<HormoneSnp> snps;
  for (const Json& row : rows) {
    if (row.is_object())
      snps.push_back(HormoneSnp::fromRow(row));
  }
  if (snps.empty())
    return {};
  // Carried variants first, then by pathway place with unknown pathways last, then by gene symbol.
  // Rows equal in all three keep their order.
  std::stable_sort(snps.begin(), snps.end(), [](const HormoneSnp& a, const HormoneSnp& b) {
    if (a.carried() != b.carried())
      return a.carried();
    const std::size_t ra = hormonePathwayRank(a.pathway).value_or(99);
    const std::size_t rb = hormonePathwayRank(b.pathway).value_or(99);
    if (ra != rb)
      return ra < rb;
    return a.gene < b.gene;
  });
  // Counts rows, not genes: five rows with two carried give "You carry 2 of the 5 variants".
  const long carried =
      std::count_if(snps.begin(), snps.end(), [](const HormoneSnp& s) { return s.carried(); });
  pdf::Blocks blocks{kitSectionTitle(
      "Appendix: your variants",
      "You carry " + std::to_string(carried) + " of the " + std::to_string(snps.size()) +
          " variants in this panel; those come first. Copies = copies of the variant the research "
          "is about.")};
  const pdf::TextStyle headerStyle = kBodyBold.withSize(8);
  std::vector<pdf::TableRow> tableRows;
  pdf::TableRow header;
  // The labels, the cells of each row below and the column ratios at the end must keep the same
  // order and number.
  for (const char* label : {"Gene", "rsID", "Genotype", "Copies", "What it means for you"})
    header.cells.push_back({pdf::text(label, headerStyle), std::nullopt});
  header.fill = kLightPanel;
  tableRows.push_back(std::move(header));
  for (const HormoneSnp& snp : snps) {
    pdf::TableRow row;
    row.cells.push_back({pdf::text(snp.gene, kBodyStyle.withBold()), std::nullopt});
    row.cells.push_back({body(snp.rsid), std::nullopt});
    row.cells.push_back({body(snp.genotype.empty() ? "-" : snp.genotype), std::nullopt});
    row.cells.push_back({body(snp.copiesLabel()), std::nullopt});
    // The effect is set in the grey note style when the variant is not carried, so the carried
    // rows stand out.
    row.cells.push_back(
        {pdf::text(hormone_pdf::clean(snp.effectForYou()), snp.carried() ? kBodyStyle : kNote),
         std::nullopt});
    tableRows.push_back(std::move(row));
  }
  pdf::TableStyle tableStyle;
  // Counts from the top of tableRows, so the header has to be pushed before any variant.
  tableStyle.headerRows = 1;
  tableStyle.headerFill = kLightPanel;
  tableStyle.lines = pdf::TableLines::hairlines;
  tableStyle.lineWidth = 0.5;
  tableStyle.lineColor = kHairline;
  // The ratios add up to 8, so the explanation column gets half of the width.
  blocks.push_back(pdf::table(
      {pdf::TableColumn::ratio(1.1), pdf::TableColumn::ratio(1.3), pdf::TableColumn::ratio(0.8),
       pdf::TableColumn::ratio(0.8), pdf::TableColumn::ratio(4.0)},
      std::move(tableRows), tableStyle));
  return blocks;
}

void append(pdf::Blocks& to, pdf::Blocks blocks) {
  for (pdf::BlockPtr& block : blocks)
    to.push_back(std::move(block));
}

}  // namespace

namespace hormone_pdf {

std::string clean(const std::string& input) {
  // Removes a lone asterisk that opens or closes emphasis, as in "*slow*". One between two word
  // characters stays, which keeps allele names such as "CYP2D6*4" whole, and so does one with
  // blanks on both sides.
  static const text::Regex kStar("(?<!\\w)\\*(?!\\s)|(?<!\\s)\\*(?!\\w)");
  static const text::Regex kBlanks("[ \\t]{2,}");
  std::string text = replaceAll(input, "→", " to ");
  text = replaceAll(text, "←", " from ");
  // The non-breaking hyphen becomes a plain one.
  text = replaceAll(text, "\u2011", "-");
  text = replaceAll(text, "**", "");
  text = replaceAll(text, "__", "");
  text = kStar.replaceAll(text, "");
  // Has to follow the arrows, whose replacements bring blanks of their own: "A → B" first becomes
  // "A  to  B" with doubled blanks. Line breaks are not touched.
  text = kBlanks.replaceAll(text, " ");
  return std::string(text::trim(text));
}

}  // namespace hormone_pdf

PanelPdf hormoneReportPanel(const HormonePdfData& data,
                            std::optional<Clock::time_point> printedAt) {
  PanelPdf panel;
  panel.title = "Hormone Panel";
  panel.customerId = data.custID;
  // The time is fixed once and the line below reads it back, so both show the same moment.
  panel.printedAt = printedAt.value_or(Clock::now());
  panel.metaLine = "Steroid hormone genetics · printed " + pdfDate(panel.printedAt);
  // A missing analysis becomes an empty object, so the calls below need no separate case for it;
  // hasAnalysis is then false.
  const Json analysis = data.pathwayAnalysis.value_or(Json::object());
  const bool hasAnalysis = analysis.is_object() && !analysis.empty();
  pdf::Blocks& out = panel.body;
  out.push_back(disclaimer());
  if (hasAnalysis)
    append(out, glance(analysis));
  // Asked for apart from hasAnalysis, as the lookup itself gives none when there is no "wgs"
  // object.
  if (const auto block = hormoneWgsBlock(&analysis))
    append(out, wgs(*block));
  if (!data.interactions.empty())
    append(out, interactions(data.interactions));
  if (hasAnalysis)
    append(out, pathway(analysis));
  append(out, genes(data));
  // Checked here because summary makes its title before it looks at the text, and a blank one
  // would leave that title alone.
  if (data.summaryMarkdown && !text::trim(*data.summaryMarkdown).empty())
    append(out, summary(*data.summaryMarkdown));
  append(out, variants(data.snpRows));
  out.push_back(pdf::vspace(12));
  out.push_back(disclaimer());
  return panel;
}

// The data comes by value, so the coroutine's frame owns it while the task is suspended. An
// exception from the layout reaches whoever awaits the task.
async::Task<std::string> buildHormoneReportPdf(HormonePdfData data, pdf::PageFormat format,
                                               ReportPdfContext context,
                                               std::optional<Clock::time_point> printedAt) {
  PanelPdf panel = hormoneReportPanel(data, printedAt);
  auto building = buildPanelPdf(std::move(panel), format, std::move(context));
  co_return co_await building;
}

}  // namespace ov
