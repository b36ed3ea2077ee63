#include "app/legacy_reports/pdf/lactation_report_pdf.h"

#include "app/legacy_reports/panels/lactation_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/pdf/c1_clean.h"
#include "app/legacy_reports/pdf/report_pdf_file_name.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {

using namespace report_pdf;
using namespace lactation;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kTitle = "Lactation Panel";
constexpr Color kNotePanel = Color::hex(0xEFF6F6);
constexpr Color kOwnGroupText = Color::hex(0x00606A);
constexpr Color kChildStudy = Color::hex(0x607D8B);
const pdf::TextStyle kInk95 = style(9.5, kDark);
const pdf::TextStyle kItalicMuted = style(8.5, kGrey).withItalic();
const pdf::TextStyle kGridLabel = style(7, kGrey, true);

constexpr const char* kClosingNote =
    "These are associations from studies of groups of people, not predictions for you or your "
    "baby. For scientific and educational information only. It does not diagnose, treat or "
    "prevent any condition. Talk to your doctor, pediatrician or a lactation consultant before "
    "changing how you feed your baby or starting any supplement.";

// The colour a copy status is printed in.
Color copyColor(CopyStatus status) {
  switch (status) {
    case CopyStatus::expected:
      return kGreen;
    case CopyStatus::oneCopy:
      return kAmber;
    case CopyStatus::twoCopies:
      return kRed;
    case CopyStatus::notTested:
      return kLightGrey;
    case CopyStatus::unmatched:
      return kEmptyPip;
  }
  return kLightGrey;
}

// Tags and rails print the light "not in your data" grey darker.
Color readable(Color color) {
  return color == kLightGrey ? kMidGrey : color;
}

Color statusColor(const StatusSpec& spec) {
  return readable(Color::hex(spec.color));
}

BlockPtr bullet(BlockPtr content) {
  pdf::BoxStyle dot;
  dot.shape = pdf::BoxShape::circle;
  dot.width = 3;
  dot.height = 3;
  dot.background = kGrey;
  dot.margin = {0, 4, 6, 0};
  return pdf::padded({2, 0, 0, 3},
                     pdf::row({pdf::fixed(pdf::box(dot)), pdf::flex(std::move(content))}));
}

BlockPtr maleNote() {
  pdf::BoxStyle note;
  note.background = kNotePanel;
  note.borders.left = {3, kTeal};
  note.padding = pdf::Edges::all(8);
  note.margin.bottom = 8;
  return pdf::box(note, pdf::text(kLactationMaleNote, kInk95));
}

BlockPtr gridCell(int number, const MilkGroup* own) {
  const MilkGroup& group = milkGroupNumber(number);
  const bool yours = own != nullptr && own->number == number;
  pdf::BoxStyle cell;
  cell.height = 40;
  cell.margin = pdf::Edges::all(2);
  cell.padding = pdf::Edges::all(5);
  cell.radius = 5;
  cell.background = yours ? kitShade(kTeal, 0.12) : kWhite;
  cell.borders = yours ? pdf::Borders::all(1.6, kTeal) : pdf::Borders::all(0.6, kHairline);
  const std::string title = "Group " + std::to_string(number) + (yours ? " \u00b7 You" : "");
  return pdf::box(cell,
                  pdf::column({pdf::text(title, style(8.5, yours ? kOwnGroupText : kDark, true)),
                               pdf::text(group.prevalence, kSmallPrint)}));
}

BlockPtr gridLabel(const std::string& text) {
  pdf::BoxStyle label;
  label.width = 40;
  label.alignY = 0.5;
  return pdf::box(label, pdf::text(text, kGridLabel));
}

BlockPtr grid(const MilkGroup* own) {
  const auto line = [&](const char* label, int first) {
    return pdf::row({pdf::fixed(gridLabel(label)), pdf::flex(gridCell(first, own)),
                     pdf::flex(gridCell(first + 1, own))},
                    0, pdf::MainAlign::start, pdf::CrossAlign::center);
  };
  pdf::BoxStyle corner;
  corner.width = 40;
  return pdf::column(
      {pdf::row({pdf::fixed(pdf::box(corner)),
                 pdf::flex(pdf::text("Secretor", kGridLabel, pdf::TextAlign::center)),
                 pdf::flex(pdf::text("Non-secretor", kGridLabel, pdf::TextAlign::center))}),
       line("Lewis +", 1), line("Lewis \u2212", 3)});
}

template <class Status>
BlockPtr statusTile(const std::string& label, const StatusCall<Status>& call,
                    const StatusSpec& spec) {
  std::vector<pdf::FlexChild> tags{pdf::fixed(kitTag(spec.label, statusColor(spec), true))};
  if (call.estimated) {
    tags.push_back(pdf::fixed(pdf::spacer(6, 0)));
    tags.push_back(pdf::fixed(pdf::text("estimated", kItalicMuted)));
  }
  return kitLightPanel(
      pdf::column({pdf::text(label, kSecondary), pdf::vspace(3),
                   pdf::row(std::move(tags), 0, pdf::MainAlign::start, pdf::CrossAlign::center),
                   pdf::vspace(3), pdf::text(call.explanation, kBody)}),
      pdf::Edges::all(8));
}

BlockPtr detailsHeading(const char* text) {
  return pdf::padded({0, 6, 0, 3}, pdf::text(text, kBodyBold));
}

BlockPtr groupDetails(const MilkGroup& group, bool yours, const StudyLinkOf& studyLink) {
  Blocks lines{pdf::text(groupDetailsHeading(group, yours), style(11, kDark, true)),
               pdf::text(prevalenceLine(group), kSecondary), detailsHeading(kInTheMilkHeading)};
  for (const auto& text : group.inTheMilk)
    lines.push_back(bullet(pdf::text(text, kBody)));
  lines.push_back(detailsHeading(kStudiesHeading));
  for (const auto& study : group.studies) {
    const std::string address = studyLink(study);
    lines.push_back(bullet(pdf::column({pdf::text(study.text, kBody), pdf::vspace(2),
                                        pdf::richText({{address, style(7, kTeal), address}})})));
  }
  lines.push_back(detailsHeading(kDiscussHeading));
  for (const auto& text : group.toDiscuss)
    lines.push_back(bullet(pdf::text(text, kBody)));
  return pdf::wholeWhenItFits(
      pdf::padded({0, 8, 0, 0}, kitLightPanel(pdf::column(std::move(lines)), {10, 7, 10, 7})));
}

void addMilkGroup(Blocks& body, const SecretorCall& secretor, const LewisCall& lewis,
                  const MilkGroup* own, const StudyLinkOf& studyLink) {
  Blocks card{pdf::text(kMilkGroupOverline, kLabel), pdf::vspace(4),
              pdf::text(milkGroupHeading(own), style(16, kDark, true))};
  if (own != nullptr) {
    card.push_back(pdf::vspace(2));
    card.push_back(pdf::text(own->summary, kInk95));
  }
  card.push_back(pdf::vspace(8));
  pdf::BoxStyle gridColumn;
  gridColumn.width = 220;
  card.push_back(pdf::row(
      {pdf::fixed(pdf::box(gridColumn, grid(own))), pdf::fixed(pdf::spacer(12, 0)),
       pdf::flex(pdf::column(
           {statusTile(kSecretorTileLabel, secretor, secretorSpec(secretor.status)), pdf::vspace(6),
            statusTile(kLewisTileLabel, lewis, lewisSpec(lewis.status))}))}));
  body.push_back(kitCard(pdf::column(std::move(card))));
  if (own == nullptr) {
    for (const auto& group : milkGroups())
      body.push_back(groupDetails(group, false, studyLink));
  } else {
    body.push_back(groupDetails(*own, true, studyLink));
    body.push_back(pdf::vspace(6));
    body.push_back(pdf::keepWithNext(pdf::text("Other milk groups", kBodyBold)));
    for (const auto& group : milkGroups()) {
      if (group.number == own->number)
        continue;
      body.push_back(
          bullet(pdf::richText({{"Group " + std::to_string(group.number) + ": " + group.title + " ",
                                 kBody.withBold(),
                                 {}},
                                {"(" + group.prevalence + "). " + group.summary, kBody, {}}})));
    }
  }
  body.push_back(pdf::vspace(6));
  body.push_back(pdf::text(kMilkGroupFootnote, kSecondary));
}

BlockPtr highlightTile(const LactationHighlight& highlight) {
  pdf::BoxStyle tile;
  tile.background = kWhite;
  tile.padding = pdf::Edges::all(9);
  tile.borders.top = {0.6, kHairline};
  tile.borders.bottom = {0.6, kHairline};
  tile.borders.right = {0.6, kHairline};
  tile.borders.left = {3, readable(copyColor(highlight.look))};
  return pdf::box(
      tile, pdf::column({pdf::text(text::asciiUpperCase(highlight.title), kLabel), pdf::vspace(3),
                         pdf::text(highlight.headline, style(11, kDark, true)), pdf::vspace(3),
                         pdf::text(highlight.text, kBody)}));
}

void addHighlights(Blocks& body, const LactationRows& rows) {
  const auto cards = lactationHighlights(rows);
  for (std::size_t i = 0; i + 1 < cards.size(); i += 2) {
    body.push_back(pdf::padded(
        {0, 0, 0, 6},
        pdf::row({pdf::flex(highlightTile(cards[i])), pdf::flex(highlightTile(cards[i + 1]))}, 6,
                 pdf::MainAlign::start, pdf::CrossAlign::start)));
  }
}

std::vector<KitSeg> segs(const LactationRows& rows) {
  std::vector<KitSeg> out;
  for (const auto& segment : copySegments(rows)) {
    const auto status = kCopyStatuses[out.size()];
    out.push_back({segment.spec.label, copyColor(status), segment.count});
  }
  return out;
}

BlockPtr findingCard(const LegacyFinding& row) {
  const std::string gene = geneOf(row);
  const auto copies = diploidCopies(row.zygosity);
  Blocks line{
      kitReportText(gene.empty() ? "\u2013" : gene, kBodyBold),
      kitReportText(lactationRsidText(row), kSecondary),
      kitCopyPips(copies ? std::optional<std::int64_t>(*copies) : std::nullopt, kRed),
      kitReportText(lactationGenotypeLine(row), kBody),
  };
  const StatusSpec& status = copyStatusSpec(copyStatusOf(row));
  Blocks tags{kitTag(status.label, readable(copyColor(copyStatusOf(row))))};
  if (isChildGenotypeStudy(row))
    tags.push_back(kitTag(childStudySpec().label, kChildStudy));
  Blocks lines{pdf::wrap(std::move(line), 6, 3), pdf::vspace(3), pdf::wrap(std::move(tags), 4, 3)};
  const std::string highlight = cleanC1(text::trim(row.field("publicationHighlight")));
  if (!highlight.empty()) {
    lines.push_back(pdf::vspace(3));
    lines.push_back(kitContinuingText(highlight, kBody));
  }
  const std::string citation(text::trim(row.field("citation")));
  if (!citation.empty()) {
    lines.push_back(pdf::vspace(2));
    lines.push_back(kitCitation(citation));
  }
  pdf::BoxStyle card;
  card.borders.top = {0.6, kHairline};
  card.padding = {10, 6, 10, 6};
  return pdf::box(card, pdf::column(std::move(lines)));
}

BlockPtr topicHead(LactationTopic topic, const LactationRows& rows) {
  const TopicInfo& info = topicInfo(topic);
  Blocks lines{pdf::text(info.title, style(12, kDark, true))};
  if (!info.description.empty())
    lines.push_back(pdf::text(info.description, kSecondary));
  const auto segments = segs(rows);
  lines.push_back(pdf::vspace(6));
  lines.push_back(kitBar(segments));
  lines.push_back(pdf::vspace(3));
  lines.push_back(kitLegend(segments));
  pdf::BoxStyle head;
  head.background = kLightPanel;
  head.borders.left = {3, kTeal};
  head.padding = {10, 8, 10, 8};
  return pdf::box(head, pdf::column(std::move(lines)));
}

void addTopic(Blocks& body, LactationTopic topic, const LactationRows& all) {
  LactationRows rows;
  for (const auto& row : all) {
    if (topicOf(row) == topic)
      rows.push_back(row);
  }
  if (rows.empty())
    return;
  std::vector<const LegacyFinding*> tested;
  std::vector<std::string> missing;
  for (const auto& row : rows) {
    if (isTested(row))
      tested.push_back(&row);
    if (row.zygosity == Zygosity::noCall) {
      const std::string gene = geneOf(row);
      missing.push_back((gene.empty() ? "" : gene + " ") + row.displayRsid());
    }
  }
  // Each part moves whole to the next page; one taller than a page is cut between its parts.
  Blocks first{pdf::vspace(8), topicHead(topic, rows)};
  if (tested.empty())
    first.push_back(pdf::padded(pdf::Edges::all(8), pdf::text(kLactationNoneInData, kSecondary)));
  else
    first.push_back(findingCard(*tested.front()));
  body.push_back(pdf::wholeWhenItFits(pdf::column(std::move(first))));
  for (std::size_t i = 1; i < tested.size(); ++i)
    body.push_back(pdf::wholeWhenItFits(findingCard(*tested[i])));
  if (!missing.empty()) {
    body.push_back(pdf::padded({10, 4, 10, 2},
                               kitReportText("Not in your data (" + std::to_string(missing.size()) +
                                                 "): " + joinTexts(missing, ", "),
                                             kSmallPrint)));
  }
}

}  // namespace

PanelPdf lactationReportPanel(const LegacyReport& report, const StudyLinkOf& studyLink,
                              std::optional<Clock::time_point> printedAt) {
  PanelPdf panel = panelPdfOf(report, kTitle, printedAt);
  const LactationRows rows = lactationRows(report);
  const SecretorCall secretor = secretorStatus(rows);
  const LewisCall lewis = lewisStatus(rows);
  const MilkGroup* own = milkGroupFor(secretor, lewis);
  Blocks& body = panel.body;
  if (report.gender() == std::optional<std::string>("M"))
    body.push_back(maleNote());
  addMilkGroup(body, secretor, lewis, own, studyLink);
  body.push_back(kitSectionTitle("Highlights"));
  addHighlights(body, rows);
  body.push_back(kitSectionTitle(kLactationTopicsTitle,
                                 std::string("Each gene, your genotype and the study behind it.")));
  for (LactationTopic topic : kLactationTopics)
    addTopic(body, topic, rows);
  body.push_back(pdf::vspace(14));
  body.push_back(pdf::text(kClosingNote, kSecondary));
  return panel;
}

async::Task<std::string> buildLactationReportPdf(LegacyReport report, pdf::PageFormat format,
                                                 ReportPdfContext context, StudyLinkOf studyLink,
                                                 std::optional<Clock::time_point> printedAt) {
  return buildPanelPdf(lactationReportPanel(report, studyLink, printedAt), format,
                       std::move(context));
}

ReportPdfBuilder lactationReportPdfBuilder(ReportPdfContext context, StudyLinkOf studyLink) {
  return [context = std::move(context), studyLink = std::move(studyLink)](LegacyReport report,
                                                                          pdf::PageFormat format) {
    return buildLactationReportPdf(std::move(report), format, context, studyLink);
  };
}

std::string lactationPdfFileName(const LegacyReport& report, std::optional<Clock::time_point> now) {
  return reportPdfFileName("Lactation", report, now);
}

}  // namespace ov
