#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "pdf/block.h"
#include "pdf/color.h"
#include "pdf/text_style.h"

namespace ov {

// Building blocks of the panel PDFs' page bodies.

struct KitSeg {
  std::string label;
  pdf::Color color;
  std::int64_t count = 0;
};

// One text of a flow card, set in one style.
struct KitText {
  std::string text;
  pdf::TextStyle style;
};

// A text taken from the report, its stray C1 control characters cleaned by the standard table.
// Tags, rich lines and references clean theirs the same way.
pdf::BlockPtr kitReportText(const std::string& text, const pdf::TextStyle& style,
                            pdf::TextAlign align = pdf::TextAlign::left);

// The same, which a page break may cut between its lines.
pdf::BlockPtr kitContinuingText(const std::string& text, const pdf::TextStyle& style);

pdf::BlockPtr kitSectionTitle(const std::string& title,
                              const std::optional<std::string>& subtitle = std::nullopt);
pdf::BlockPtr kitSubTitle(const std::string& title, const std::string& note, pdf::Color color);
pdf::BlockPtr kitCard(pdf::BlockPtr content);
// A light grey panel with a hairline and corners of 5.
pdf::BlockPtr kitLightPanel(pdf::BlockPtr content, pdf::Edges padding);
pdf::BlockPtr kitTag(const std::string& text, pdf::Color color, bool filled = false);
pdf::Color kitShade(pdf::Color color, double strength);
pdf::BlockPtr kitRich(const std::string& lead, const std::string& text);
pdf::BlockPtr kitBar(const std::vector<KitSeg>& segments, double height = 8);
pdf::BlockPtr kitLegend(const std::vector<KitSeg>& segments, bool counts = true);
// `count` circles `diameter` wide, 2 apart, the first `copies` filled with `color` and the rest
// white, outlined in `color`; all light grey when the copies are unknown.
pdf::BlockPtr kitPips(std::optional<std::int64_t> copies, pdf::Color color, double diameter,
                      double outline, int count = 2);
// Variant copies as two circles 6 across, the first `copies` filled with `color`, the rest white
// with a grey outline; a dash when the copies are unknown.
pdf::BlockPtr kitCopyPips(std::optional<std::int64_t> copies, pdf::Color color);
// A citation or address in 7 pt teal; only a whole web address is a link (to itself).
pdf::BlockPtr kitCitation(const std::string& text);
pdf::Blocks kitReferences(const std::vector<LegacyReference>& references);

// A white card with a rail in `rail` on its left and hairlines around. It moves whole to the next
// page; only a card taller than a page is cut, between its rows, with its head drawn again.
pdf::BlockPtr kitRailCard(pdf::Color rail, pdf::BlockPtr head, pdf::Blocks rows);

struct FlowCardOptions {
  double indent = 0;
  pdf::BlockPtr lead;
  double railWidth = 3;
  pdf::BlockPtr tail;
};
// A card with a coloured rail that may break between and inside its paragraphs.
pdf::Blocks kitFlowCard(const std::vector<KitText>& texts, pdf::BlockPtr head, pdf::Color rail,
                        FlowCardOptions options = {});

}  // namespace ov
