#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/palette.h"

// How the layout audit reads the colours a widget draws: its background through its ancestors,
// the colours of text runs inside labels and text views, and the one colour of an icon.
namespace ov::test {

// The colour the widget's background shows, from its own style and its ancestors' down to the
// first opaque one; nullopt when one of them draws an image (gradients, pictures).
std::optional<ui::Rgba> backgroundOf(GtkWidget* widget);

// The widget's CSS text colour, as its style gives it now.
ui::Rgba cssColourOf(GtkWidget* widget);
// The product of the opacities of the widget and its ancestors up to (not including) `top`.
double opacityOf(GtkWidget* widget, GtkWidget* top);
// The widget's CSS text colour drawn on the background, faded by its and its ancestors' opacity
// up to (not including) `top`.
ui::Rgba drawnColour(GtkWidget* widget, GtkWidget* top, const ui::Rgba& background);

ui::Rgba over(const ui::Rgba& top, const ui::Rgba& below);

// A run of text with its own colours (a Pango markup span, a text tag); unset: the widget's own.
struct ColourRun {
  std::string text;
  std::optional<ui::Rgba> foreground;
  std::optional<ui::Rgba> background;
};
// The runs of words in a label's layout, split where its attributes change.
std::vector<ColourRun> spanRuns(PangoLayout* layout);
// The runs of words in a text view's buffer, split where its tags change.
std::vector<ColourRun> tagRuns(GtkTextView* view);

// The one colour an image's visible pixels share (a tinted icon); nullopt for a picture of
// several colours, an empty image, or one drawn from a theme icon that is not symbolic.
std::optional<ui::Rgba> iconColourOf(GtkImage* image);

// Separators and other marks without a letter or digit are decoration, not text to read.
bool hasWords(const char* text);

// "#rrggbb"; "4.49:1", truncated and independent of LC_NUMERIC.
std::string colourText(const ui::Rgba& colour);
std::string ratioText(double ratio);

}  // namespace ov::test
