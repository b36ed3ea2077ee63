/*
 * Builds the amber notice box and, from its short form, a dialog with the whole text. The
 * constructor either puts the lead and the whole text in one label, or a short sentence beside a
 * "More" button whose click calls showWholeText. The banner, the dialog and the accessible name
 * all take the long wording from kText, so a change there reaches all three.
 */
#include "app/hormone/hormone_disclaimer_banner.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/palette.h"
#include "ui/wrapped_label.h"

namespace ov {
namespace {

constexpr ui::Rgba kAmber = ui::palette::kStatusAmber;

// Takes Pango markup, not plain text: a caller whose text may hold "&" or "<" has to escape it
// first, or the label cannot parse it.
Gtk::Label* markupLabel(const std::string& markup) {
  auto* label = Gtk::make_managed<ui::WrappedLabel>(Glib::ustring(), Pango::WRAP_WORD);
  label->set_markup(markup);
  label->set_hexpand(true);
  ui::setWidgetCss(*label, "color: #263238; font-size: 13px;");
  return label;
}

void showWholeText(Gtk::Widget& anchor) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  auto* title = markupLabel("<b>Education only, not medical advice.</b>");
  ui::setWidgetCss(*title, "color: #263238; font-size: 18px;");
  content->pack_start(*title, false, false);
  content->pack_start(*markupLabel(Glib::Markup::escape_text(HormoneDisclaimerBanner::kText)),
                      false, false);
  auto* ok = Gtk::make_managed<Gtk::Button>("OK");
  ok->set_halign(Gtk::ALIGN_END);
  ui::addClasses(*ok, {"ov-text-button"});
  ok->signal_clicked().connect([ok] { ui::ModalLayer::closeFrom(*ok); });
  content->pack_start(*ok, false, false);
  content->show_all();
  ui::showDialog(anchor, *content);
  // A widget can take the focus only inside a window, so this has to follow showDialog.
  ok->grab_focus();
}

}  // namespace

HormoneDisclaimerBanner::HormoneDisclaimerBanner(bool compact)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10) {
  set_name(compact ? "hormone-disclaimer-compact" : "hormone-disclaimer");
  ui::setWidgetCss(*this, "background: " + ui::palette::kAmberPale.css() + "; border: 1px solid " +
                              kAmber.withAlpha(0.7).css() +
                              "; border-radius: 10px; padding: 10px 12px;");
  auto* icon = Gtk::make_managed<ui::Icon>("medical_information", 20, kAmber);
  icon->set_valign(Gtk::ALIGN_START);
  pack_start(*icon, false, false);
  // kLead goes into the markup unescaped, so it has to stay free of "&" and "<".
  const std::string lead = "<b>" + kLead + "</b>";
  if (!compact) {
    pack_start(*markupLabel(lead + Glib::Markup::escape_text(kText)), true, true);
  } else {
    pack_start(*markupLabel(lead + "Talk to your doctor before changing anything. "), true, true);
    auto* more = Gtk::make_managed<Gtk::Button>("More");
    more->set_name("hormone-disclaimer-more");
    more->set_valign(Gtk::ALIGN_CENTER);
    ui::setWidgetCss(*more,
                     "background: none; border: none; box-shadow: none; padding: 0 4px; color: " +
                         ui::palette::kTealDark.css() + "; text-decoration: underline;");
    more->signal_clicked().connect([this] { showWholeText(*this); });
    pack_start(*more, false, false);
  }
  // The compact form shows only a part, but its accessible name still carries the whole text.
  ui::setAccessibleName(*this, kLead + kText);
  show_all();
}

}  // namespace ov
