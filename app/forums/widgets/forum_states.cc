/*
 * Builds the loading, empty and error placeholders of the forum pages from two shared helpers, a
 * centred column and a wrapping label. The view functions return references to managed widgets, so
 * the caller must pack the result into a container, which then owns it.
 */
#include "app/forums/widgets/forum_states.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/loading_indicator.h"
#include "ui/palette.h"

namespace ov {

namespace {

Gtk::Box& centredColumn() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_margin_top(24);
  box->set_margin_bottom(24);
  box->set_margin_start(16);
  box->set_margin_end(16);
  return *box;
}

Gtk::Label& centredLabel(const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_line_wrap(true);
  // Caps the natural width at about 40 characters; without a cap, a long text would ask for one
  // wide line before wrapping.
  label->set_max_width_chars(40);
  ui::setWidgetCss(*label, css);
  return *label;
}

}  // namespace

Gtk::Widget& forumLoadingView(const std::string& caption) {
  Gtk::Box& box = centredColumn();
  // Replaces the centred alignment, so the indicator and caption are given the full width instead
  // of only their natural one.
  box.set_halign(Gtk::ALIGN_FILL);
  box.pack_start(*Gtk::make_managed<ui::LoadingIndicator>(), Gtk::PACK_SHRINK);
  box.pack_start(centredLabel(caption, "color: " + ui::palette::kTeal.css() + ";"),
                 Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget& forumEmptyView(const std::string& icon, const std::string& title,
                            const std::string& subtitle) {
  Gtk::Box& box = centredColumn();
  box.pack_start(*Gtk::make_managed<ui::Icon>(icon, 56, ui::palette::kGrey), Gtk::PACK_SHRINK);
  box.pack_start(centredLabel(title, "font-size: 18px; font-weight: bold;"), Gtk::PACK_SHRINK);
  box.pack_start(centredLabel(subtitle, "color: " + ui::palette::kTextGrey.css() + ";"),
                 Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget& forumErrorView(const std::string& text, std::function<void()> onRetry) {
  Gtk::Box& box = centredColumn();
  box.pack_start(*Gtk::make_managed<ui::Icon>("error_outline", 56, ui::palette::kRed),
                 Gtk::PACK_SHRINK);
  Gtk::Label& message = centredLabel(text, "");
  // Marks the message for assistive technology, since the view can appear without the user moving
  // to it.
  ui::markAsNotification(message, text);
  box.pack_start(message, Gtk::PACK_SHRINK);
  auto* retry = Gtk::make_managed<Gtk::Button>("Retry");
  // Without this the vertical box would stretch the button across the column.
  retry->set_halign(Gtk::ALIGN_CENTER);
  retry->signal_clicked().connect(std::move(onRetry));
  box.pack_start(*retry, Gtk::PACK_SHRINK);
  return box;
}

void makeTealBar(ui::AppBar& appBar) {
  appBar.useThemeColour();
}

}  // namespace ov
