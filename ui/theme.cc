#include "ui/theme.h"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "ui/palette.h"

namespace ov::ui {

std::string themeCss() {
  using namespace palette;
  const std::string teal = kTeal.css();
  std::string css;
  css +=
      "window, .ov-page { font-family: \"Open Sans\", sans-serif; "
      "color: " +
      kTextDark.css() + "; }\n";
  css += ".ov-page { background-color: #ffffff; }\n";
  css +=
      ".ov-appbar { background-color: #ffffff; min-height: 56px; padding: 0 4px; "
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
  css += "button.ov-text-button:hover { background-color: " + kTeal.withAlpha(0.08).css() + "; }\n";
  css += "button.ov-text-button:disabled, button.ov-filled-button:disabled { opacity: 0.5; }\n";
  css += "button.ov-filled-button { background-image: none; background-color: " + teal +
         "; color: #ffffff; border: none; box-shadow: none; border-radius: 20px; "
         "padding: 8px 20px; font-weight: 600; }\n";
  css += "button.ov-filled-button:hover { background-color: " + kTealLight.css() + "; }\n";
  css += "button.ov-outlined-button { background: none; box-shadow: none; color: " + teal +
         "; border: 1px solid " + teal +
         "; border-radius: 20px; padding: 8px 20px; "
         "font-weight: 600; }\n";
  css += ".ov-snackbar { background-color: " + kSnackbar.css() +
         "; color: #ffffff; "
         "padding: 6px 8px 6px 16px; min-height: 36px; }\n";
  css += ".ov-snackbar label { color: #ffffff; font-size: 14px; }\n";
  css +=
      "button.ov-snackbar-action { background: none; border: none; box-shadow: none; "
      "color: #80cbc4; font-weight: 700; }\n";
  css += ".ov-scrim { background-color: " + kScrim.css() + "; }\n";
  css +=
      ".ov-dialog { background-color: #ffffff; border-radius: 18px; "
      "box-shadow: 0 8px 24px rgba(0,0,0,0.25); }\n";
  css += ".ov-sheet { background-color: #ffffff; border-radius: 18px 18px 0 0; }\n";
  css +=
      ".ov-sheet-handle { background-color: #bdbdbd; border-radius: 2px; min-width: 32px; "
      "min-height: 4px; margin: 10px 0; }\n";
  css += ".ov-card { background-color: #ffffff; border: 1px solid " + kBorder.css() +
         "; border-radius: 14px; }\n";
  css += ".ov-chip { background-color: #ffffff; border: 1px solid " + kTeal.withAlpha(0.35).css() +
         "; border-radius: 9999px; padding: 4px 10px; }\n";
  css += ".ov-pill { border-radius: 9999px; padding: 4px 10px; }\n";
  css +=
      ".ov-badge { font-size: 11px; font-weight: 700; letter-spacing: 0.6px; "
      "border-radius: 6px; padding: 2px 6px; }\n";
  css += ".ov-title { font-size: 18px; font-weight: 600; }\n";
  css += ".ov-muted { color: " + kTextGrey.css() + "; }\n";
  css += ".ov-segmented button { border-radius: 0; padding: 6px 14px; color: " + kTextDark.css() +
         "; background-image: none; background-color: #ffffff; "
         "border-color: " +
         kTextGrey.withAlpha(0.5).css() + "; box-shadow: none; }\n";
  css += ".ov-segmented button:first-child { border-radius: 20px 0 0 20px; }\n";
  css += ".ov-segmented button:last-child { border-radius: 0 20px 20px 0; }\n";
  css += ".ov-segmented button:checked { background-color: " + kTealPale.css() +
         "; color: " + kTealDark.css() + "; }\n";
  css +=
      ".ov-table header button { font-weight: 700; background-image: none; "
      "background-color: #f5f5f5; }\n";
  css += ".ov-table:selected { background-color: " + kTealPale.css() +
         "; color: " + kTextDark.css() + "; }\n";
  css += "calendar:selected { background-color: " + teal + "; color: #ffffff; }\n";
  css += "entry.ov-search { border-radius: 8px; min-height: 36px; }\n";
  css += ".ov-expander-list row { border-bottom: 1px solid " + kBorder.css() + "; }\n";
  return css;
}

void installTheme() {
  static bool installed = false;
  if (installed)
    return;
  auto screen = Gdk::Screen::get_default();
  if (!screen)
    return;
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(themeCss());
  Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  installed = true;
}

}  // namespace ov::ui
