#pragma once

#include <gtkmm/box.h>

#include <memory>

#include "app/startup/version_gate.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

class Authenticator;
class AuthenticatorState;
class FormWidthBox;
class LocalizationScope;

namespace cloud {
class AuthClient;
}

// The interface root: the update screen alone for a blocked run; otherwise the application in the
// sign-in flow, following the language choice.
class MyApp : public Gtk::Box {
 public:
  // `auth` is the configured client's; null when the cloud client could not be configured.
  MyApp(VersionGateResult versionGate, cloud::AuthClient* auth);
  ~MyApp() override;

  Authenticator* authenticator() const { return authenticator_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget* signInScreen(Authenticator& flow);
  Gtk::Widget* stepArea(Authenticator& flow);
  void followFormBox(FormWidthBox* box);

  VersionGateResult versionGate_;
  std::unique_ptr<LocalizationScope> localization_;
  Authenticator* authenticator_ = nullptr;
  FormWidthBox* formBox_ = nullptr;  // the step area on screen now; cleared when it goes
  int formWidth_ = 400;
  async::TaskScope legacyScope_{"MyApp"};
};

// Opens the older report centre in the browser; LaunchError when the desktop cannot.
async::Task<void> launchLegacyReportCenter();

}  // namespace ov
