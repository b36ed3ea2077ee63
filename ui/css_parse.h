#pragma once

#include <gtk/gtk.h>
#include <gtkmm/cssprovider.h>

#include <string>
#include <vector>

#include "ui/palette.h"

namespace ov::ui {

// Every style sheet the program hands GTK is parsed here. A text that does not parse is written to
// the log and recorded: in this process (takeCssFailures) and, when ORVANTA_CSS_FAILURES names a
// file, as a line of that file, so a walk of the real program can show that every style it reached
// parsed.

// A provider holding `css`; a text that does not parse throws std::invalid_argument (Glib::Error
// is no std::exception: it would slip past every handler that shows a failure).
Glib::RefPtr<Gtk::CssProvider> parseCss(const std::string& css);
// Loads `css` into a provider that is in use (a theme that follows the settings); false when it
// does not parse. Never throws: it runs in signal handlers.
bool reloadCss(GtkCssProvider* provider, const std::string& css) noexcept;

// The style sheet setWidgetCss (css.h) hands GTK for the rules in the variant.
std::string widgetStyleSheet(const std::string& declarations, ThemeVariant variant);

// The texts that did not parse since the last call, each with GTK's reason; cleared.
std::vector<std::string> takeCssFailures();

}  // namespace ov::ui
