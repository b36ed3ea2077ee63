#include "pdf/text_block.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace ov::pdf {

namespace {

guint16 channel(double c) {
  return static_cast<guint16>(std::lround(std::clamp(c, 0.0, 1.0) * 65535));
}

void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
  attribute->start_index = start;
  attribute->end_index = end;
  pango_attr_list_insert(list, attribute);
}

double toPoints(int pangoUnits) {
  return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

bool sameContext(const LayoutContext& a, const LayoutContext& b) {
  return a.pango == b.pango && a.fonts == b.fonts;
}

}  // namespace

TextBlock::TextBlock(std::vector<Span> spans, TextAlign align)
    : spans_(std::move(spans)), align_(align) {}

TextBlock::~TextBlock() {
  if (kept_ != nullptr)
    g_object_unref(kept_);
}

std::string TextBlock::plainText() const {
  std::string all;
  for (const auto& span : spans_)
    all += span.text;
  return all;
}

PangoLayout* TextBlock::build(const LayoutContext& context, double width) const {
  PangoLayout* layout = pango_layout_new(context.pango);
  const std::string all = plainText();
  pango_layout_set_text(layout, all.c_str(), static_cast<int>(all.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  guint offset = 0;
  for (const auto& span : spans_) {
    const guint end = offset + static_cast<guint>(span.text.size());
    const FontFace& face = context.fonts->face(span.style.bold, span.style.italic);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, face.family.c_str());
    pango_font_description_set_weight(font, static_cast<PangoWeight>(face.weight));
    pango_font_description_set_style(font, face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(font, span.style.size * PANGO_SCALE);
    insert(attributes, pango_attr_font_desc_new(font), offset, end);
    pango_font_description_free(font);
    const Color& c = span.style.color;
    insert(attributes, pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)), offset,
           end);
    if (span.style.letterSpacing != 0) {
      insert(attributes,
             pango_attr_letter_spacing_new(
                 static_cast<int>(std::lround(span.style.letterSpacing * PANGO_SCALE))),
             offset, end);
    }
    if (span.style.underline)
      insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), offset, end);
    offset = end;
  }
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  if (!spans_.empty()) {
    pango_layout_set_spacing(
        layout, static_cast<int>(std::lround(spans_.front().style.lineSpacing * PANGO_SCALE)));
    // An empty paragraph still has the height of a line of its style.
    if (all.empty()) {
      PangoFontDescription* font = pango_font_description_new();
      pango_font_description_set_absolute_size(font, spans_.front().style.size * PANGO_SCALE);
      pango_layout_set_font_description(layout, font);
      pango_font_description_free(font);
    }
  }
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  switch (align_) {
    case TextAlign::left:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
    case TextAlign::center:
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      break;
    case TextAlign::right:
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
      break;
    case TextAlign::justify:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      pango_layout_set_justify(layout, TRUE);
      break;
  }
  if (width >= 0) {
    pango_layout_set_width(layout, static_cast<int>(std::floor(width * PANGO_SCALE)));
    if (maxLines_ > 0) {
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
      pango_layout_set_height(layout, -maxLines_);
    }
  }
  return layout;
}

double TextBlock::intrinsicWidth(const LayoutContext& context) {
  if (intrinsicWidth_ >= 0 && sameContext(context, context_))
    return intrinsicWidth_;
  if (!sameContext(context, context_)) {
    context_ = context;
    laidOutWidth_ = -1;
  }
  PangoLayout* layout = build(context, -1);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  // With room to spare, so that laying out at this width never wraps (letter spacing at the line
  // end is measured differently once wrapping is on).
  intrinsicWidth_ = std::ceil(toPoints(logical.width)) + 1;
  return intrinsicWidth_;
}

Size TextBlock::layout(const LayoutContext& context, double maxWidth) {
  if (laidOutWidth_ == maxWidth && sameContext(context, context_))
    return size_;
  if (!sameContext(context, context_))
    intrinsicWidth_ = -1;
  context_ = context;
  laidOutWidth_ = maxWidth;
  const bool wasKept = kept_ != nullptr;
  if (kept_ != nullptr) {
    g_object_unref(kept_);
    kept_ = nullptr;
  }
  PangoLayout* layout = build(context, maxWidth);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);

  lineBottoms_.clear();
  links_.clear();
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(it, &top, &bottom);
    lineBottoms_.push_back(toPoints(bottom));
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);

  int offset = 0;
  for (const auto& span : spans_) {
    const int start = offset;
    offset += static_cast<int>(span.text.size());
    if (span.uri.empty())
      continue;
    LinkArea link{{}, span.uri};
    PangoLayoutIter* lines = pango_layout_get_iter(layout);
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(lines);
      if (line->start_index + line->length <= start || line->start_index >= offset)
        continue;
      int top = 0, bottom = 0;
      pango_layout_iter_get_line_yrange(lines, &top, &bottom);
      int* ranges = nullptr;
      int count = 0;
      pango_layout_line_get_x_ranges(line, start, offset, &ranges, &count);
      for (int i = 0; i < count; ++i) {
        link.areas.push_back({toPoints(ranges[2 * i]), toPoints(top),
                              toPoints(ranges[2 * i + 1] - ranges[2 * i]), toPoints(bottom - top)});
      }
      g_free(ranges);
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    if (!link.areas.empty())
      links_.push_back(std::move(link));
  }

  if (context.drawnNext || wasKept) {
    kept_ = layout;
  } else if (context.keepBudget != nullptr && *context.keepBudget > 0) {
    --*context.keepBudget;
    kept_ = layout;
  } else {
    g_object_unref(layout);
  }

  const double height = plainText().empty() && spans_.empty() ? 0 : toPoints(logical.height);
  size_ = {maxWidth, height};
  return size_;
}

void TextBlock::paintText(Canvas& canvas, Point origin) const {
  // Shaped again here rather than kept from layout(): a document's pages are laid out before the
  // first is drawn, and keeping every paragraph's glyphs until then costs memory per page.
  if (kept_ != nullptr) {
    canvas.text(kept_, origin, plainText());
  } else if (context_.pango != nullptr) {
    PangoLayout* layout = build(context_, laidOutWidth_);
    canvas.text(layout, origin, plainText());
    g_object_unref(layout);
  }
}

void TextBlock::paint(Canvas& canvas, Point origin) const {
  paintText(canvas, origin);
  paintLinks(canvas, origin, 0, size_.height);
}

void TextBlock::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  canvas.save();
  canvas.clipRect({origin.x - 2, origin.y, size_.width + 4, to - from});
  const Point shifted{origin.x, origin.y - from};
  paintText(canvas, shifted);
  paintLinks(canvas, shifted, from, to);
  canvas.restore();
}

void TextBlock::paintLinks(Canvas& canvas, Point origin, double from, double to) const {
  constexpr double kTolerance = 0.01;
  for (const auto& link : links_) {
    std::vector<Rect> areas;
    for (const Rect& a : link.areas) {
      if (a.y >= from - kTolerance && a.bottom() <= to + kTolerance)
        areas.push_back({origin.x + a.x, origin.y + a.y, a.width, a.height});
    }
    if (!areas.empty())
      canvas.link(areas, link.uri);
  }
}

std::vector<double> TextBlock::breaks() const {
  if (!continues_ || lineBottoms_.size() < 2)
    return {};
  return {lineBottoms_.begin(), lineBottoms_.end() - 1};
}

std::vector<double> TextBlock::forcedBreaks() const {
  if (lineBottoms_.size() < 2)
    return {};
  return {lineBottoms_.begin(), lineBottoms_.end() - 1};
}

BlockPtr text(std::string content, const TextStyle& style, TextAlign align) {
  return std::make_shared<TextBlock>(std::vector<Span>{{std::move(content), style, {}}}, align);
}

BlockPtr richText(std::vector<Span> spans, TextAlign align) {
  return std::make_shared<TextBlock>(std::move(spans), align);
}

}  // namespace ov::pdf
