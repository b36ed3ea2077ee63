#include "app/genome_explorer/genome_text_layouts.h"

#include <pango/pangocairo.h>

#include <array>
#include <cstring>

namespace ov {

namespace {

// Everything a layout depends on; the colour is set at painting.
std::string keyOf(std::string_view text, const GenomeTextStyle& style, double maxWidth) {
  std::string key;
  key.reserve(2 * sizeof(double) + 1 + text.size());
  for (double number : {style.size, maxWidth}) {
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    key.append(bytes, sizeof number);
  }
  key +=
      static_cast<char>((style.semiBold ? 1 : 0) | (style.bold ? 2 : 0) | (style.italic ? 4 : 0));
  key += text;
  return key;
}

}  // namespace

GenomeTextLayouts::GenomeTextLayouts()
    : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}

GenomeTextLayouts::~GenomeTextLayouts() {
  clear();
  if (options_ != nullptr)
    cairo_font_options_destroy(options_);
  g_object_unref(context_);
}

void GenomeTextLayouts::clear() {
  for (auto& [key, layout] : layouts_)
    g_object_unref(layout);
  layouts_.clear();
}

void GenomeTextLayouts::paint(cairo_t* cr, std::string_view text, GenomePoint anchor,
                              const GenomeTextStyle& style, TextAlign align, double maxWidth) {
  // Pango marks its context changed on every update, so the target's scale and font options are
  // compared here, and the context updated only when they differ.
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  const std::array<double, 4> scale = {matrix.xx, matrix.yx, matrix.xy, matrix.yy};
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  cairo_font_options_t* set = cairo_font_options_create();
  cairo_get_font_options(cr, set);
  cairo_font_options_merge(options, set);
  cairo_font_options_destroy(set);
  if (options_ == nullptr || scale != scale_ || !cairo_font_options_equal(options, options_) ||
      layouts_.size() >= kLimit) {
    clear();
    pango_cairo_update_context(cr, context_);
    if (options_ != nullptr)
      cairo_font_options_destroy(options_);
    options_ = options;
    scale_ = scale;
  } else {
    cairo_font_options_destroy(options);
  }
  std::string key = keyOf(text, style, maxWidth);
  auto found = layouts_.find(key);
  if (found == layouts_.end()) {
    PangoLayout* layout = pango_layout_new(context_);
    genome_painter::setUpTextLayout(layout, text, style, maxWidth);
    found = layouts_.emplace(std::move(key), layout).first;
  }
  genome_painter::showTextLayout(cr, found->second, anchor, style.color, align);
}

}  // namespace ov
