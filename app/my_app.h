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

struct AppServices;
namespace desktop {
class Launcher;
}
namespace settings {
class InstallationSettings;
}

// The interface root: the update screen alone for a blocked run; otherwise the application in the
// sign-in flow, following the language choice.
class MyApp : public Gtk::Box {
 public:
  // Signs in through the services' cloud client; without a configured client the sign-in flow
  // has no back end.
  MyApp(VersionGateResult versionGate, AppServices& services);
  ~MyApp() override;

  Authenticator* authenticator() const { return authenticator_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget* signInScreen(Authenticator& flow);
  Gtk::Widget* stepArea(Authenticator& flow);
  void followFormBox(FormWidthBox* box);

  AppServices& services_;
  VersionGateResult versionGate_;
  std::unique_ptr<LocalizationScope> localization_;
  Authenticator* authenticator_ = nullptr;
  FormWidthBox* formBox_ = nullptr;  // the step area on screen now; cleared when it goes
  int formWidth_ = 400;
  int signOutListener_ = 0;
  async::TaskScope legacyScope_{"MyApp"};
};

// Opens the older report centre of the installation's web site in the browser; LaunchError when
// the desktop cannot.
async::Task<void> launchLegacyReportCenter(const settings::InstallationSettings& settings,
                                           const desktop::Launcher& launcher);

}  // namespace ov
