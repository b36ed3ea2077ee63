#pragma once

#include <cairo.h>

#include "ui/palette.h"

namespace ov::ui {

// The palette variant a cairo context paints in. A widget's draw handler marks its context with
// the variant in effect; contexts nobody marks (PDF pages, share pictures) paint light.
void markPaintVariant(cairo_t* cr, ThemeVariant variant);
ThemeVariant paintVariantOf(cairo_t* cr);

// A light-palette colour as the context paints it.
Rgba paintColour(cairo_t* cr, Rgba light);
// Sets the source to paintColour's colour, its alpha multiplied by `opacity`.
void setSourceColour(cairo_t* cr, Rgba light, double opacity = 1);

}  // namespace ov::ui
