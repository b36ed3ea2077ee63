#include "app/authenticator/busy_button.h"

#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

BusyButton::BusyButton() {
  ui::addClasses(*this, {"ov-filled-button"});
  ui::setWidgetCss(*this,
                   "min-height: 48px; border-radius: 16px; padding-top: 0; padding-bottom: 0;");
  ui::setWidgetCss(label_, "font-weight: 600; color: " + ui::palette::kWhite.css() + ";");
  ui::setWidgetCss(spinner_, "color: " + ui::palette::kWhite.css() + ";");
  spinner_.set_size_request(20, 20);
  face_.add(label_, "label");
  face_.add(spinner_, "busy");
  face_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  add(face_);
  set_hexpand(true);
  show_all();
}

void BusyButton::setLabel(const std::string& text) {
  label_.set_text(text);
}

void BusyButton::setBusy(bool busy) {
  busy_ = busy;
  set_sensitive(!busy);
  if (busy) {
    spinner_.start();
    face_.set_visible_child(spinner_);
  } else {
    spinner_.stop();
    face_.set_visible_child(label_);
  }
}

}  // namespace ov
