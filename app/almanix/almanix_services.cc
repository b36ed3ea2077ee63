/*
 * Builds the supplement reference's services in dependency order and bundles them into one
 * context, together with the callback that opens links outside the application.
 */
#include "app/almanix/almanix_services.h"

#include "app/almanix/almanix_elements.h"
#include "platform/desktop/launcher.h"
#include "platform/http/url_policy.h"
#include "platform/log/log.h"

namespace ov {

// The link callback holds `this`, so the object must stay where it was built.
AlmanixServices::AlmanixServices(const assets::AssetBundle& assets, prefs::Preferences& preferences,
                                 const settings::InstallationSettings& settings,
                                 const desktop::Launcher& launcher)
    : supplements_(assets),
      detection_(supplements_, assets),
      pages_(assets),
      context_{assets,
               supplements_,
               detection_,
               pages_,
               preferences,
               settings,
               http_,
               launcher,
               [this, &launcher](Gtk::Widget&, const std::string& url) {
                 if (!http::isWebOrMailAddress(url))
                   return;
                 // The coroutine lambda captures nothing, since its closure dies at the end of
                 // this statement while the task may still be waiting. Its parameters live in the
                 // coroutine frame instead: the address as a copy, the launcher as a reference
                 // that has to outlive the task.
                 scope_.spawn([](const desktop::Launcher& launcher,
                                 std::string address) -> async::Task<void> {
                   auto launching = launcher.openUri(address);
                   if (!co_await launching)
                     log::debugPrint("Could not launch " + address);
                 }(launcher, url));
               }} {}

}  // namespace ov
