#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <optional>
#include <string>

#include "app/twin_chat/chat_records.h"
#include "platform/async/task_scope.h"
#include "ui/bounded_width.h"

namespace ov {

class AppLocalizations;
class RuraRivaService;

// The AI chat terms with a tick box and "Agree and continue". Acceptance is saved through the
// service; terms the server sends back instead are handed to onConsentChanged.
class ConsentView : public Gtk::ScrolledWindow {
 public:
  struct Actions {
    std::function<void()> onAccepted;
    std::function<void(const ChatConsent&)> onConsentChanged;
    std::function<void(const std::string& url)> openPolicy;
    std::function<void()> onNotNow;
  };

  ConsentView(ChatConsent consent, RuraRivaService& service, const AppLocalizations& texts,
              Actions actions);

  const ChatConsent& consent() const { return consent_; }
  bool busy() const { return busy_; }
  Gtk::Button& agreeButton() { return agree_; }
  Gtk::CheckButton& tickBox() { return tick_; }

 private:
  async::Task<void> accept();
  void render();

  ChatConsent consent_;
  RuraRivaService& service_;
  const AppLocalizations& texts_;
  Actions actions_;
  bool ticked_ = false;
  bool busy_ = false;
  std::optional<std::string> error_;
  ui::BoundedWidth bounded_{1.0, 640};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::CheckButton tick_;
  Gtk::Label error_label_;
  Gtk::Button agree_;
  Gtk::Button notNow_;
  async::TaskScope scope_{"ConsentView"};
};

}  // namespace ov
