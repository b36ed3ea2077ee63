#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/html_view.h"

namespace ov {
namespace desktop {
class Launcher;
}

// A web address shown inside the application, under an app bar with a back button. Links in the
// page open in the desktop's browser.
class InAppWebPage : public Gtk::Box {
 public:
  // `launcher` opens the page's links; it outlives the page.
  InAppWebPage(const std::string& url, const desktop::Launcher& launcher);

  ui::HtmlView& view() { return view_; }

 private:
  const desktop::Launcher& launcher_;
  ui::AppBar appBar_;
  ui::HtmlView view_;
  async::TaskScope scope_{"InAppWebPage"};
};

// Opens an address inside the application; false when it could not.
using InAppBrowser = std::function<async::Task<bool>(Gtk::Widget& context, std::string url)>;

// Pushes an InAppWebPage of the address on the page stack that shows `context`; false when there
// is none. The pages' links open with `launcher`, which outlives them.
InAppBrowser inAppWebPages(const desktop::Launcher& launcher);

}  // namespace ov
