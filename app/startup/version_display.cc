#include "app/startup/version_display.h"

#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

VersionDisplay::VersionDisplay(std::string version, std::int64_t build)
    : version_(std::move(version)), build_(build) {
  set_name("version-display");
  set_halign(Gtk::ALIGN_CENTER);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  ui::setWidgetCss(label_, "color: " + ui::palette::kTextGrey.css() + "; font-size: 12px;");
  label_.set_text(text(version_, build_, showBuild_));
  add(label_);
  show_all();
}

std::string VersionDisplay::text(const std::string& version, std::int64_t build, bool showBuild) {
  std::string line = "Version: " + version;
  if (build > 0 && showBuild) {
    line += " (build " + std::to_string(build) + ")";
  }
  return line;
}

bool VersionDisplay::on_button_press_event(GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS) {
    return true;
  }
  if (build_ > 0) {
    showBuild_ = !showBuild_;
    label_.set_text(text(version_, build_, showBuild_));
  }
  return true;
}

}  // namespace ov
