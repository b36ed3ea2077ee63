/*
 * Builds the home screen's promotional card in its constructor: three centred texts and a button
 * over a two-colour gradient. The labels share one helper for layout and differ only in their CSS.
 * A press on the button goes straight to the callback given by the caller.
 */
#include "app/widgets/home_banners.h"

#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

namespace {

void centred(Gtk::Label& label, const std::string& text, const std::string& css) {
  label.set_text(text);
  // Alignment alone places the text block; justification is what centres the lines of a wrapped
  // text within it.
  label.set_justify(Gtk::JUSTIFY_CENTER);
  label.set_line_wrap(true);
  // Long text wraps at about 70 characters instead of widening the card.
  label.set_max_width_chars(70);
  ui::setWidgetCss(label, css);
}

}  // namespace

std::array<ui::Rgba, 2> HomeBannerCard::gradient() {
  return {ui::palette::kTeal, ui::palette::kTealDark};
}

HomeBannerCard::HomeBannerCard(const Texts& texts, std::function<void()> onPressed)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  // The colours come from the public gradient(), so a caller that asks for them gets the ones
  // painted here.
  const auto [from, to] = gradient();
  ui::setWidgetCss(*this,
                   "padding: 20px; border-radius: 15px; background-image: linear-gradient(to "
                   "bottom right, " +
                       from.css() + ", " + to.css() + "); box-shadow: 0 4px 10px rgba(0,0,0,0.2);");
  // Every text in the palette's full white (its dark variant on the lighter dark-theme teals): a
  // faded white does not reach 4.5:1 on either end of the gradient.
  const std::string text = "color: " + ui::palette::kWhite.css() + ";";
  centred(kicker_, texts.kicker, text + " font-size: 12px; font-weight: 600; letter-spacing: 2px;");
  centred(headline_, texts.headline, text + " font-size: 18px; font-weight: bold;");
  centred(body_, texts.body, text + " font-size: 14px;");
  button_.set_label(texts.button);
  button_.set_halign(Gtk::ALIGN_CENTER);
  button_.set_margin_top(8);
  // The "background" shorthand also resets a background image that the GTK theme may draw on
  // buttons, which would otherwise cover the white.
  ui::setWidgetCss(button_, "background: " + ui::palette::kWhite.css() +
                                "; color: " + ui::palette::kTeal.css() +
                                "; font-size: 14px; font-weight: bold; border-radius: 25px; "
                                "padding: 12px 24px; border: none;");
  button_.signal_clicked().connect(std::move(onPressed));
  pack_start(kicker_, Gtk::PACK_SHRINK);
  pack_start(headline_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_SHRINK);
  pack_start(button_, Gtk::PACK_SHRINK);
  // GTK 3 widgets start hidden, so the children need this to appear.
  show_all();
}

}  // namespace ov
