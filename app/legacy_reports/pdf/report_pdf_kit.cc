#include "app/legacy_reports/pdf/report_pdf_kit.h"

#include "app/legacy_reports/pdf/c1_clean.h"
#include "app/legacy_reports/pdf/kit_text.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/text/trim.h"

namespace ov {

using namespace report_pdf;

pdf::BlockPtr kitReportText(const std::string& text, const pdf::TextStyle& style,
                            pdf::TextAlign align) {
  return pdf::text(cleanC1(text), style, align);
}

pdf::BlockPtr kitContinuingText(const std::string& text, const pdf::TextStyle& style) {
  auto block = std::make_shared<pdf::TextBlock>(std::vector<pdf::Span>{{cleanC1(text), style, {}}});
  block->continues();
  return block;
}

pdf::BlockPtr kitSectionTitle(const std::string& title,
                              const std::optional<std::string>& subtitle) {
  pdf::Blocks lines{pdf::text(title, style(14, kDeepTeal, true))};
  if (subtitle) {
    lines.push_back(pdf::vspace(2));
    lines.push_back(pdf::text(*subtitle, kSecondary));
  }
  return pdf::keepWithNext(pdf::padded({0, 16, 0, 6}, pdf::column(std::move(lines))));
}

pdf::BlockPtr kitSubTitle(const std::string& title, const std::string& note, pdf::Color color) {
  pdf::BoxStyle square;
  square.width = 8;
  square.height = 8;
  square.background = color;
  square.margin = {0, 0, 6, 2};
  return pdf::keepWithNext(pdf::padded(
      {0, 8, 0, 5},
      pdf::row({pdf::fixed(pdf::box(square)), pdf::fixed(pdf::text(title, style(11, kDark, true))),
                pdf::fixed(pdf::spacer(8, 0)), pdf::flex(pdf::text(note, kSecondary))},
               0, pdf::MainAlign::start, pdf::CrossAlign::end)));
}

pdf::BlockPtr kitCard(pdf::BlockPtr content) {
  pdf::BoxStyle card;
  card.background = kWhite;
  card.borders = pdf::Borders::all(0.6, kHairline);
  card.radius = 6;
  card.padding = pdf::Edges::all(12);
  return pdf::box(card, std::move(content));
}

pdf::BlockPtr kitLightPanel(pdf::BlockPtr content, pdf::Edges padding) {
  pdf::BoxStyle panel;
  panel.background = kLightPanel;
  panel.borders = pdf::Borders::all(0.6, kHairline);
  panel.radius = 5;
  panel.padding = padding;
  return pdf::box(panel, std::move(content));
}

pdf::BlockPtr kitTag(const std::string& text, pdf::Color color, bool filled) {
  pdf::BoxStyle pill;
  pill.shrink = true;
  pill.radius = 6;
  pill.borders = pdf::Borders::all(0.7, color);
  pill.padding = {5, 1.5, 5, 1.5};
  pill.background = filled ? color : kitShade(color, 0.1);
  return pdf::box(pill, kitReportText(text, style(7.5, filled ? kWhite : color, true)));
}

pdf::Color kitShade(pdf::Color color, double strength) {
  return color.overWhite(strength);
}

pdf::BlockPtr kitRich(const std::string& lead, const std::string& text) {
  return pdf::padded({0, 2, 0, 0},
                     pdf::richText({{lead, kBody.withBold(), {}}, {cleanC1(text), kBody, {}}}));
}

pdf::BlockPtr kitBar(const std::vector<KitSeg>& segments, double height) {
  std::vector<pdf::FlexChild> kept;
  for (const auto& s : segments) {
    if (s.count <= 0)
      continue;
    pdf::BoxStyle fill;
    fill.background = s.color;
    fill.height = height;
    kept.push_back(pdf::flex(pdf::box(fill), static_cast<double>(s.count)));
  }
  if (kept.empty()) {
    pdf::BoxStyle empty;
    empty.background = kLightGrey;
    empty.height = height;
    return pdf::box(empty);
  }
  return pdf::row(std::move(kept), 1.2);
}

pdf::BlockPtr kitLegend(const std::vector<KitSeg>& segments, bool counts) {
  pdf::Blocks entries;
  for (const auto& s : segments) {
    pdf::BoxStyle swatch;
    swatch.width = 7;
    swatch.height = 7;
    swatch.background = s.color;
    const std::string label = counts ? s.label + " " + std::to_string(s.count) : s.label;
    entries.push_back(pdf::row({pdf::fixed(pdf::box(swatch)), pdf::fixed(pdf::spacer(3, 0)),
                                pdf::fixed(pdf::text(label, kSecondary))},
                               0, pdf::MainAlign::start, pdf::CrossAlign::center));
  }
  return pdf::wrap(std::move(entries), 10, 3);
}

pdf::BlockPtr kitPips(std::optional<std::int64_t> copies, pdf::Color color, double diameter,
                      double outline, int count) {
  std::vector<pdf::FlexChild> dots;
  for (int i = 0; i < count; ++i) {
    pdf::BoxStyle dot;
    dot.shape = pdf::BoxShape::circle;
    dot.width = diameter;
    dot.height = diameter;
    dot.margin.right = i + 1 < count ? 2 : 0;
    dot.background = !copies ? kLightGrey : (*copies > i ? color : kWhite);
    dot.borders = pdf::Borders::all(outline, copies ? color : kLightGrey);
    dots.push_back(pdf::fixed(pdf::box(dot)));
  }
  return pdf::row(std::move(dots));
}

pdf::BlockPtr kitRailCard(pdf::Color rail, pdf::BlockPtr head, pdf::Blocks rows) {
  pdf::TableStyle layout;
  layout.headerRows = 1;
  layout.lines = pdf::TableLines::none;
  layout.cellPadding = {0, 0, 0, 5};
  std::vector<pdf::TableRow> cells{{{{std::move(head)}}}};
  for (auto& row : rows)
    cells.push_back({{{std::move(row)}}});
  pdf::BoxStyle frame;
  frame.background = kWhite;
  frame.borders.left = {3, rail};
  frame.borders.top = {0.6, kHairline};
  frame.borders.right = {0.6, kHairline};
  frame.borders.bottom = {0.6, kHairline};
  frame.padding = {10, 8, 10, 3};
  frame.margin.bottom = 7;
  return pdf::wholeWhenItFits(
      pdf::box(frame, pdf::table({pdf::TableColumn::ratio(1)}, std::move(cells), layout)));
}

pdf::BlockPtr kitCopyPips(std::optional<std::int64_t> copies, pdf::Color color) {
  if (!copies)
    return pdf::text("\u2013", kSecondary);
  pdf::Blocks dots;
  for (int i = 0; i < 2; ++i) {
    const bool filled = *copies > i;
    pdf::BoxStyle dot;
    dot.shape = pdf::BoxShape::circle;
    dot.width = 6;
    dot.height = 6;
    dot.margin.right = 2;
    dot.background = filled ? color : kWhite;
    dot.borders = pdf::Borders::all(0.7, filled ? color : kEmptyPip);
    dots.push_back(pdf::box(dot));
  }
  return pdf::row({pdf::fixed(dots[0]), pdf::fixed(dots[1])});
}

pdf::BlockPtr kitCitation(const std::string& text) {
  const std::string shown = cleanC1(text);
  const auto url = citationLinkUrl(std::string(text::trim(shown)));
  return pdf::richText({{shown, style(7, kTeal), url.value_or("")}});
}

pdf::Blocks kitReferences(const std::vector<LegacyReference>& references) {
  pdf::Blocks blocks{kitSectionTitle("References (" + std::to_string(references.size()) + ")")};
  for (const auto& r : references) {
    blocks.push_back(pdf::padded(
        {0, 0, 0, 2}, kitReportText("#" + std::to_string(r.rank) + " " + r.citation, kSmallPrint)));
  }
  return blocks;
}

namespace {

pdf::BlockPtr framed(pdf::BlockPtr content, bool first, bool last, pdf::Color rail,
                     const FlowCardOptions& o) {
  pdf::BoxStyle frame;
  frame.margin = {o.indent, 0, 0, last ? 6.0 : 0.0};
  frame.padding = {10, first ? 6.0 : 0.0, 10, last ? 7.0 : 0.0};
  frame.background = kWhite;
  frame.borders.left = {o.railWidth, rail};
  frame.borders.right = {0.6, kHairline};
  if (first)
    frame.borders.top = {0.6, kHairline};
  if (last)
    frame.borders.bottom = {0.6, kHairline};
  return pdf::box(frame, std::move(content));
}

}  // namespace

pdf::Blocks kitFlowCard(const std::vector<KitText>& texts, pdf::BlockPtr head, pdf::Color rail,
                        FlowCardOptions options) {
  std::vector<KitText> pieces;
  for (const auto& t : texts) {
    for (auto& paragraph : kitParagraphs(t.text))
      pieces.push_back({std::move(paragraph), t.style});
  }
  pdf::Blocks headPart{std::move(head)};
  bool opened = false;
  if (!pieces.empty()) {
    auto [opening, rest] = kitOpening(pieces.front().text);
    if (!opening.empty()) {
      headPart.push_back(pdf::vspace(4));
      headPart.push_back(pdf::text(opening, pieces.front().style));
      opened = true;
      if (rest.empty())
        pieces.erase(pieces.begin());
      else
        pieces.front().text = rest;
    }
  }
  pdf::Blocks parts;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const double above = (i == 0 && opened) ? 1 : 4;
    parts.push_back(
        pdf::column({pdf::vspace(above), kitContinuingText(pieces[i].text, pieces[i].style)}));
  }
  if (options.tail)
    parts.push_back(pdf::column({pdf::vspace(3), options.tail}));

  pdf::Blocks first;
  if (options.lead)
    first.push_back(options.lead);
  first.push_back(framed(pdf::column(std::move(headPart)), true, parts.empty(), rail, options));
  pdf::Blocks out{pdf::keepTogether(std::move(first))};
  for (std::size_t i = 0; i < parts.size(); ++i)
    out.push_back(framed(parts[i], false, i + 1 == parts.size(), rail, options));
  return out;
}

}  // namespace ov
