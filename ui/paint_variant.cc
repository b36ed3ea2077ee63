#include "ui/paint_variant.h"

namespace ov::ui {

namespace {

// The key's address tells cairo which user data is ours.
const cairo_user_data_key_t kVariantKey{};
// Its address marks a dark paint; only the address is used.
char darkMark;

}  // namespace

void markPaintVariant(cairo_t* cr, ThemeVariant variant) {
  // No memory to free: dark points at a static mark, light is null.
  cairo_set_user_data(cr, &kVariantKey, variant == ThemeVariant::dark ? &darkMark : nullptr,
                      nullptr);
}

ThemeVariant paintVariantOf(cairo_t* cr) {
  return cairo_get_user_data(cr, &kVariantKey) != nullptr ? ThemeVariant::dark
                                                          : ThemeVariant::light;
}

Rgba paintColour(cairo_t* cr, Rgba light) {
  return forVariant(light, paintVariantOf(cr));
}

void setSourceColour(cairo_t* cr, Rgba light, double opacity) {
  const Rgba c = paintColour(cr, light);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * opacity);
}

}  // namespace ov::ui
