#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <string>

#include "app/authenticator/authenticator.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

// The flow's row for a sign-up code that did not arrive: a line of text and a button that sends
// the code again to the username entered in the flow.
class LostCodeRow : public Gtk::Box {
 public:
  explicit LostCodeRow(Authenticator& flow);

  Gtk::Button& sendButton() { return send_; }

 private:
  async::Task<void> resend(std::string username);
  void showMessage(const std::string& text);

  Authenticator& flow_;
  Gtk::Label text_;
  Gtk::Button send_;
  async::TaskScope scope_{"LostCodeRow"};
};

}  // namespace ov
