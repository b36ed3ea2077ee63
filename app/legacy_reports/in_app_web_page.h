#pragma once

#include <gtkmm/box.h>

#include <string>

#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/html_view.h"

namespace ov {

// A web address shown inside the application, under an app bar with a back button. Links in the
// page open in the desktop's browser.
class InAppWebPage : public Gtk::Box {
 public:
  explicit InAppWebPage(const std::string& url);

  ui::HtmlView& view() { return view_; }

 private:
  ui::AppBar appBar_;
  ui::HtmlView view_;
  async::TaskScope scope_{"InAppWebPage"};
};

// Pushes an InAppWebPage of the address on the page stack that shows `context`; false when there
// is none.
async::Task<bool> openInAppWebPage(Gtk::Widget& context, std::string url);

}  // namespace ov
