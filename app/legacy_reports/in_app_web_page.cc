#include "app/legacy_reports/in_app_web_page.h"

#include "platform/async/errors.h"
#include "platform/desktop/launcher.h"
#include "platform/log/log.h"
#include "ui/css.h"
#include "ui/navigator.h"

namespace ov {
namespace {

async::Task<void> openInBrowser(std::string url) {
  try {
    auto opening = desktop::Launcher::instance().openUri(url);
    co_await opening;
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& error) {
    log::debugPrint("In-app page link failed to open: " + std::string(error.what()));
  }
}

}  // namespace

InAppWebPage::InAppWebPage(const std::string& url)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), appBar_(url) {
  ui::addClasses(*this, {"ov-page"});
  set_name("in-app-web-page");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  view_.setNavigateHandler([this](const std::string& link) { scope_.spawn(openInBrowser(link)); });
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  view_.loadUri(url);
}

async::Task<bool> openInAppWebPage(Gtk::Widget& context, std::string url) {
  ui::Navigator* navigator = ui::Navigator::of(context);
  if (navigator == nullptr) {
    co_return false;
  }
  navigator->push(*Gtk::manage(new InAppWebPage(url)));
  co_return true;
}

}  // namespace ov
