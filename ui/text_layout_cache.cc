#include "ui/text_layout_cache.h"

#include <pango/pangocairo.h>

namespace ov::ui {

TextLayoutCache::TextLayoutCache(std::size_t limit)
    : limit_(limit), context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}

TextLayoutCache::~TextLayoutCache() {
  clear();
  if (options_ != nullptr)
    cairo_font_options_destroy(options_);
  g_object_unref(context_);
}

void TextLayoutCache::clear() {
  for (auto& [key, layout] : layouts_)
    g_object_unref(layout);
  layouts_.clear();
}

void TextLayoutCache::follow(cairo_t* cr) {
  // Pango marks its context changed on every update, so the target's scale and font options are
  // compared here and the context updated only when they differ.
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
      layouts_.size() >= limit_) {
    clear();
    pango_cairo_update_context(cr, context_);
    if (options_ != nullptr)
      cairo_font_options_destroy(options_);
    options_ = options;
    scale_ = scale;
  } else {
    cairo_font_options_destroy(options);
  }
}

PangoLayout* TextLayoutCache::layout(const std::string& key,
                                     const std::function<void(PangoLayout*)>& setUp) {
  auto found = layouts_.find(key);
  if (found == layouts_.end()) {
    PangoLayout* made = pango_layout_new(context_);
    setUp(made);
    found = layouts_.emplace(key, made).first;
  }
  return found->second;
}

}  // namespace ov::ui
