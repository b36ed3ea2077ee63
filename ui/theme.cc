#include "ui/theme.h"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "ui/css_parse.h"
#include "ui/theme_states.h"

namespace ov::ui {

namespace {

bool saysDark(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("dark") != std::string::npos;
}

std::string lightThemeCss();

}  // namespace

ThemeVariant themeVariantOf(std::string_view gtkThemeVariable, std::string_view themeName,
                            bool prefersDarkTheme) {
  if (prefersDarkTheme)
    return ThemeVariant::dark;
  const std::string_view name = gtkThemeVariable.empty() ? themeName : gtkThemeVariable;
  return saysDark(name) ? ThemeVariant::dark : ThemeVariant::light;
}

ThemeVariant currentThemeVariant() {
  const char* variable = std::getenv("GTK_THEME");
  GtkSettings* settings = gtk_settings_get_default();
  gchar* name = nullptr;
  gboolean prefersDark = FALSE;
  if (settings) {
    g_object_get(settings, "gtk-theme-name", &name, "gtk-application-prefer-dark-theme",
                 &prefersDark, nullptr);
  }
  const ThemeVariant variant =
      themeVariantOf(variable ? variable : "", name ? name : "", prefersDark != FALSE);
  g_free(name);
  return variant;
}

Rgba shownColour(Rgba light) {
  return forVariant(light.withAlpha(1), currentThemeVariant()).withAlpha(light.alpha);
}

std::string themeCss(ThemeVariant variant) {
  return cssForVariant(lightThemeCss(), variant);
}

namespace {

std::string lightThemeCss() {
  using namespace palette;
  const std::string teal = kTeal.css();
  const std::string white = kWhite.css();
  std::string css;
  css +=
      "window, .ov-page { font-family: \"Open Sans\", sans-serif; "
      "color: " +
      kTextDark.css() + "; }\n";
  css += ".ov-page { background-color: " + white + "; }\n";
  css += ".ov-appbar { background-color: " + white +
         "; min-height: 56px; padding: 0 4px; "
         "border-bottom: 1px solid " +
         kBorder.css() + "; }\n";
  css +=
      ".ov-appbar-title { font-size: 20px; font-weight: 500; color: " + kTextDark.css() + "; }\n";
  css += ".ov-appbar-subtitle { font-size: 12px; color: " + kTextGrey.css() + "; }\n";
  css +=
      "button.ov-icon-button { background: none; border: none; box-shadow: none; "
      "border-radius: 9999px; padding: 8px; min-width: 24px; min-height: 24px; }\n";
  css += "button.ov-icon-button:hover { background-color: rgba(0,0,0,0.06); }\n";
  css +=
      "button.ov-text-button { background: none; border: none; box-shadow: none; color: " + teal +
      "; font-weight: 600; padding: 6px 12px; border-radius: 8px; }\n";
  // Darker under the pointer: teal on its pale hover fill reads at 4.29:1.
  css += "button.ov-text-button:hover { background-color: " + kTeal.withAlpha(0.08).css() +
         "; color: " + kTealDark.css() + "; }\n";
  css += "button.ov-text-button:disabled, button.ov-filled-button:disabled { opacity: 0.5; }\n";
  css += "button.ov-filled-button { background-image: none; background-color: " + teal +
         "; color: " + white +
         "; border: none; box-shadow: none; border-radius: 20px; "
         "padding: 8px 20px; font-weight: 600; }\n";
  // Darker under the pointer: white on the light teal read at 3:1.
  css += "button.ov-filled-button:hover { background-color: " + kTealDark.css() + "; }\n";
  css += "button.ov-outlined-button { background: none; box-shadow: none; color: " + teal +
         "; border: 1px solid " + teal +
         "; border-radius: 20px; padding: 8px 20px; "
         "font-weight: 600; }\n";
  css += ".ov-snackbar { background-color: " + kSnackbar.css() + "; color: " + white +
         "; "
         "padding: 6px 8px 6px 16px; min-height: 36px; }\n";
  css += ".ov-snackbar label { color: " + white + "; font-size: 14px; }\n";
  css +=
      "button.ov-snackbar-action { background: none; border: none; box-shadow: none; "
      "color: " +
      kTealOnDark.css() + "; font-weight: 700; }\n";
  css += ".ov-scrim { background-color: " + kScrim.css() + "; }\n";
  css += ".ov-dialog { background-color: " + white +
         "; border-radius: 18px; "
         "box-shadow: 0 8px 24px rgba(0,0,0,0.25); }\n";
  css += ".ov-sheet { background-color: " + white + "; border-radius: 18px 18px 0 0; }\n";
  css += ".ov-sheet-handle { background-color: " + Rgba::fromArgb(0xFFBDBDBD).css() +
         "; border-radius: 2px; min-width: 32px; "
         "min-height: 4px; margin: 10px 0; }\n";
  css += ".ov-card { background-color: " + white + "; border: 1px solid " + kBorder.css() +
         "; border-radius: 14px; }\n";
  css += ".ov-chip { background-color: " + white + "; border: 1px solid " +
         kTeal.withAlpha(0.35).css() + "; border-radius: 9999px; padding: 4px 10px; }\n";
  // A chip that is a button keeps the chip's flat look, not the toolkit's raised button.
  css += "button.ov-chip { background-image: none; box-shadow: none; text-shadow: none; }\n";
  css += "button.ov-chip:hover { background-color: " + kTealPale.css() + "; }\n";
  css += ".ov-pill { border-radius: 9999px; padding: 4px 10px; }\n";
  css +=
      ".ov-badge { font-size: 11px; font-weight: 700; letter-spacing: 0.6px; "
      "border-radius: 6px; padding: 2px 6px; }\n";
  css += ".ov-title { font-size: 18px; font-weight: 600; }\n";
  css += ".ov-muted { color: " + kTextGrey.css() + "; }\n";
  css += ".ov-segmented button { border-radius: 0; padding: 6px 14px; color: " + kTextDark.css() +
         "; background-image: none; background-color: " + white +
         "; "
         "border-color: " +
         kTextGrey.withAlpha(0.5).css() + "; box-shadow: none; }\n";
  css += ".ov-segmented button:first-child { border-radius: 20px 0 0 20px; }\n";
  css += ".ov-segmented button:last-child { border-radius: 0 20px 20px 0; }\n";
  css += ".ov-segmented button:checked { background-color: " + kTealPale.css() +
         "; color: " + kTealDark.css() + "; }\n";
  css +=
      ".ov-table header button { font-weight: 700; background-image: none; "
      "background-color: " +
      kGreyLight.css() + "; color: " + kTextDark.css() + "; }\n";
  css += ".ov-table:selected { background-color: " + kTealPale.css() +
         "; color: " + kTextDark.css() + "; }\n";
  css += "entry.ov-search { border-radius: 8px; min-height: 36px; }\n";
  // On the entry's own node: its icon nodes, even an empty one, would draw the frame as a dot.
  css += "entry.ov-search.ov-framed { background-color: " + white + "; border: 1px solid " +
         kPipOutline.css() + "; border-radius: 12px; }\n";
  // A multi-line field in a rounded frame: the frame draws border and background for both.
  css += ".ov-text-frame { background-color: " + white + "; border: 1px solid " +
         kPipOutline.css() + "; border-radius: 20px; }\n";
  css +=
      ".ov-text-frame textview, .ov-text-frame textview text { background-color: "
      "transparent; }\n";
  css += ".ov-expander-list row { border-bottom: 1px solid " + kBorder.css() + "; }\n";
  // Tabs lie on the page's own colours, not the toolkit's greys.
  css += "notebook > header { background-color: " + white + "; border-color: " + kBorder.css() +
         "; }\n";
  css += "notebook > header tab label { color: " + kTextDark.css() + "; }\n";
  css += "notebook > stack:not(:only-child) { background-color: " + white + "; }\n";
  css += "notebook { border-color: " + kBorder.css() + "; }\n";
  css += stateThemeCss();
  return css;
}

}  // namespace

void installTheme() {
  static bool installed = false;
  if (installed)
    return;
  auto screen = Gdk::Screen::get_default();
  if (!screen)
    return;
  auto provider = parseCss(themeCss(currentThemeVariant()));
  Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (GtkSettings* settings = gtk_settings_get_default()) {
    auto reload = +[](GObject*, GParamSpec*, gpointer data) {
      reloadCss(static_cast<GtkCssProvider*>(data), themeCss(currentThemeVariant()));
    };
    GtkCssProvider* kept = provider->gobj_copy();  // for the process's life, like the screen's
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(reload), kept);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(reload),
                     kept);
  }
  installed = true;
}

}  // namespace ov::ui
