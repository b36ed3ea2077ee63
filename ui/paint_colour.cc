/*
 * Bridges cairomm contexts to the cairo_t marking in paint_variant.
 */
#include "ui/paint_colour.h"

#include "ui/theme.h"

namespace ov::ui {

void paintInThemeVariant(const Cairo::RefPtr<Cairo::Context>& cr) {
  markPaintVariant(cr->cobj(), currentThemeVariant());
}

}  // namespace ov::ui
