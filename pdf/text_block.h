#pragma once

#include <string>
#include <vector>

#include "pdf/block.h"
#include "pdf/text_style.h"

namespace ov::pdf {

// A paragraph of rich spans, wrapped at word boundaries. Moves whole to the next page unless
// continues() allows cuts between its lines (or it is taller than a page). Keeps its shaped text
// from layout to paint only while the document's budget allows (LayoutContext::keepBudget); else
// just its measurements.
class TextBlock : public Block {
 public:
  TextBlock(std::vector<Span> spans, TextAlign align = TextAlign::left);
  ~TextBlock() override;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  TextBlock& continues(bool allowed = true) {
    continues_ = allowed;
    return *this;
  }
  // At most this many lines; the last one ends in an ellipsis.
  TextBlock& maxLines(int lines) {
    maxLines_ = lines;
    return *this;
  }

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;
  std::vector<double> breaks() const override;
  std::vector<double> forcedBreaks() const override;
  // Only the links of the lines in the slice: a paragraph over many pages links each part once.
  void paintSlice(Canvas& canvas, Point origin, double from, double to) const override;

  std::string plainText() const;

 private:
  // A new layout of the spans at `width` (< 0: unwrapped); the caller unrefs it.
  PangoLayout* build(const LayoutContext& context, double width) const;

  std::vector<Span> spans_;
  TextAlign align_;
  bool continues_ = false;
  int maxLines_ = 0;
  LayoutContext context_;
  PangoLayout* kept_ = nullptr;  // shaped text kept for paint()
  double laidOutWidth_ = -1;
  double intrinsicWidth_ = -1;
  std::vector<double> lineBottoms_;
  void paintText(Canvas& canvas, Point origin) const;
  void paintLinks(Canvas& canvas, Point origin, double from, double to) const;

  // One link per linked span, over every piece of the lines it runs across.
  struct LinkArea {
    std::vector<Rect> areas;
    std::string uri;
  };
  std::vector<LinkArea> links_;
};

BlockPtr text(std::string text, const TextStyle& style, TextAlign align = TextAlign::left);
BlockPtr richText(std::vector<Span> spans, TextAlign align = TextAlign::left);

}  // namespace ov::pdf
