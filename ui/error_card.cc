#include "ui/error_card.h"

#include "ui/css.h"

namespace ov::ui {

ErrorCard::ErrorCard(const std::string& title, const std::string& message,
                     const std::string& retryLabel, const std::string& icon)
    : Card(CardStyle{.inset = 24}),
      body_(Gtk::ORIENTATION_VERTICAL, 8),
      icon_(icon, 32, palette::kTeal),
      title_(title),
      message_(message),
      buttons_(12, 8) {
  set_name("error-card");
  icon_.set_halign(Gtk::ALIGN_START);
  title_.set_xalign(0);
  title_.set_line_wrap(true);
  addClasses(title_, {"ov-title"});
  message_.set_xalign(0);
  message_.set_line_wrap(true);
  addClasses(message_, {"ov-muted"});
  body_.pack_start(icon_, Gtk::PACK_SHRINK);
  body_.pack_start(title_, Gtk::PACK_SHRINK);
  body_.pack_start(message_, Gtk::PACK_SHRINK);
  if (!retryLabel.empty()) {
    auto* retry = Gtk::manage(new Gtk::Button(retryLabel));
    addClasses(*retry, {"ov-filled-button"});
    retry->signal_clicked().connect([this] { retry_.emit(); });
    buttons_.add(*retry);
  }
  buttons_.set_margin_top(8);
  body_.pack_start(buttons_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
}

void ErrorCard::addButton(Gtk::Button& button) {
  buttons_.add(button);
  button.show_all();
}

}  // namespace ov::ui
