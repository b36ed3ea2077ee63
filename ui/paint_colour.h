#pragma once

#include <cairo.h>
#include <cairomm/context.h>

#include "ui/palette.h"

namespace ov::ui {

// The palette variant a cairo context paints in. A widget's draw handler marks its context with
// the variant in effect; contexts nobody marks (PDF pages, share pictures) paint light.
void markPaintVariant(cairo_t* cr, ThemeVariant variant);
// Marks the context with currentThemeVariant(): the first step of a widget's draw handler.
void paintInThemeVariant(const Cairo::RefPtr<Cairo::Context>& cr);
ThemeVariant paintVariantOf(cairo_t* cr);

// A light-palette colour as the context paints it.
Rgba paintColour(cairo_t* cr, Rgba light);
inline Rgba paintColour(const Cairo::RefPtr<Cairo::Context>& cr, Rgba light) {
  return paintColour(cr->cobj(), light);
}
// Sets the source to paintColour's colour, its alpha multiplied by `opacity`.
void setSourceColour(cairo_t* cr, Rgba light, double opacity = 1);
inline void setSourceColour(const Cairo::RefPtr<Cairo::Context>& cr, Rgba light,
                            double opacity = 1) {
  setSourceColour(cr->cobj(), light, opacity);
}

}  // namespace ov::ui
