#include "app/almanix/almanix_services.h"

#include "app/almanix/almanix_elements.h"
#include "platform/http/url_policy.h"
#include "platform/log/log.h"

namespace ov {

AlmanixServices::AlmanixServices(const assets::AssetBundle& assets, prefs::Preferences& preferences,
                                 const settings::InstallationSettings& settings, Launch launch)
    : supplements_(assets),
      detection_(supplements_, assets),
      pages_(assets),
      launch_(std::move(launch)),
      context_{assets,
               supplements_,
               detection_,
               pages_,
               preferences,
               settings,
               http_,
               [this](Gtk::Widget&, const std::string& url) {
                 if (!http::isWebOrMailAddress(url) || !launch_)
                   return;
                 scope_.spawn([](Launch launch, std::string address) -> async::Task<void> {
                   auto launching = launch(address);
                   if (!co_await launching)
                     log::debugPrint("Could not launch " + address);
                 }(launch_, url));
               }} {}

}  // namespace ov
