#pragma once

#include <cairomm/context.h>

#include "ui/paint_variant.h"

namespace ov::ui {

// Marks the context with currentThemeVariant(): the first step of a widget's draw handler.
void paintInThemeVariant(const Cairo::RefPtr<Cairo::Context>& cr);

inline Rgba paintColour(const Cairo::RefPtr<Cairo::Context>& cr, Rgba light) {
  return paintColour(cr->cobj(), light);
}
inline void setSourceColour(const Cairo::RefPtr<Cairo::Context>& cr, Rgba light,
                            double opacity = 1) {
  setSourceColour(cr->cobj(), light, opacity);
}

}  // namespace ov::ui
