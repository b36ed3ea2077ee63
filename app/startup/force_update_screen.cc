#include "app/startup/force_update_screen.h"

#include "platform/async/false_on_failure.h"
#include "platform/desktop/launcher.h"
#include "ui/css.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

bool isHttps(const std::string& url) {
  return url.rfind("https://", 0) == 0 && url.size() > 8;
}

}  // namespace

ForceUpdateScreen::ForceUpdateScreen(VersionGateResult versionGate,
                                     const desktop::Launcher& launcher)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      versionGate_(std::move(versionGate)),
      launcher_(launcher),
      icon_("system_update", 64) {
  ui::addClasses(*this, {"ov-page"});
  column_.set_border_width(24);
  column_.set_valign(Gtk::ALIGN_CENTER);
  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.set_vexpand(true);

  title_.set_text("Update Required");
  ui::setWidgetCss(title_, "font-size: 24px; font-weight: 400;");
  message_.set_text(versionGate_.message.value_or(kDefaultMessage));
  message_.set_line_wrap(true);
  message_.set_justify(Gtk::JUSTIFY_CENTER);
  message_.set_max_width_chars(60);

  column_.pack_start(icon_, Gtk::PACK_SHRINK);
  column_.pack_start(title_, Gtk::PACK_SHRINK);
  column_.pack_start(message_, Gtk::PACK_SHRINK);
  if (versionGate_.minVersion) {
    versions_.set_text("Required version: " + *versionGate_.minVersion +
                       "\nYour version: " + versionGate_.version);
    versions_.set_justify(Gtk::JUSTIFY_CENTER);
    ui::setWidgetCss(versions_, "font-size: 12px;");
    column_.pack_start(versions_, Gtk::PACK_SHRINK);
  }

  const bool hasStore = versionGate_.storeUrl && !versionGate_.storeUrl->empty();
  if (hasStore) {
    storeButton_.set_label("Open App Store");
    ui::addClasses(storeButton_, {"ov-filled-button"});
    storeButton_.signal_clicked().connect(sigc::track_obj([this] { openStore(); }, *this));
  } else {
    storeButton_.set_label("Reload Page");
    ui::addClasses(storeButton_, {"ov-text-button"});
    storeButton_.signal_clicked().connect(sigc::track_obj(
        [this] { showMessage("Please refresh this page to load the latest version."); }, *this));
  }
  storeButton_.set_halign(Gtk::ALIGN_CENTER);
  column_.pack_start(storeButton_, Gtk::PACK_SHRINK);

  closeButton_.set_label("Close");
  ui::addClasses(closeButton_, {"ov-filled-button"});
  closeButton_.set_halign(Gtk::ALIGN_CENTER);
  closeButton_.signal_clicked().connect(sigc::track_obj(
      [this] {
        if (ui::Navigator* navigator = ui::Navigator::of(*this)) {
          navigator->pop();
        }
      },
      *this));
  column_.pack_start(closeButton_, Gtk::PACK_SHRINK);

  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

void ForceUpdateScreen::openStore() {
  // The address comes from a remote row: only a secure web address is handed to the browser.
  if (!isHttps(*versionGate_.storeUrl)) {
    return;
  }
  scope_.spawn(launch(*versionGate_.storeUrl));
}

async::Task<void> ForceUpdateScreen::launch(std::string url) {
  auto opening = async::falseOnFailure(launcher_.openUri(url));
  const bool opened = co_await opening;
  if (!opened) {
    showMessage("Could not launch the update URL");
  }
}

void ForceUpdateScreen::showMessage(const std::string& text) {
  if (ui::SnackbarHost* snackbars = ui::SnackbarHost::of(*this)) {
    snackbars->show(text);
  }
}

}  // namespace ov
