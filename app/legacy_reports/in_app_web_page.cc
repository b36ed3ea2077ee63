#include "app/legacy_reports/in_app_web_page.h"

#include "app/legacy_reports/widgets/open_in_browser.h"
#include "ui/css.h"
#include "ui/navigator.h"

namespace ov {
namespace {

async::Task<bool> pushInAppWebPage(const desktop::Launcher& launcher, Gtk::Widget& context,
                                   std::string url) {
  ui::Navigator* navigator = ui::Navigator::of(context);
  if (navigator == nullptr) {
    co_return false;
  }
  navigator->push(*Gtk::manage(new InAppWebPage(url, launcher)));
  co_return true;
}

}  // namespace

InAppWebPage::InAppWebPage(const std::string& url, const desktop::Launcher& launcher)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), launcher_(launcher), appBar_(url) {
  ui::addClasses(*this, {"ov-page"});
  set_name("in-app-web-page");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  view_.setNavigateHandler(
      [this](const std::string& link) { scope_.spawn(openInBrowser(launcher_, link)); });
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  view_.loadUri(url);
}

InAppBrowser inAppWebPages(const desktop::Launcher& launcher) {
  return [&launcher](Gtk::Widget& context, std::string url) {
    return pushInAppWebPage(launcher, context, std::move(url));
  };
}

}  // namespace ov
