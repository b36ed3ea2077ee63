/*
 * Builds the watch screen from the application's profile, clock and timers.
 */
#include "app/watch_link/watch_link_route.h"

#include "app/profile/profile_context.h"
#include "app/services/app_services.h"
#include "app/watch_link/garmin_watch_screen.h"

namespace ov {

Gtk::Widget* makeGarminWatchScreen(AppServices& services, std::optional<std::string> custID) {
  ProfileContext& profile = services.profile;
  // The widget is managed: the container it is added to deletes it, so the caller must not.
  return Gtk::make_managed<GarminWatchScreen>(
      GarminService(
          {.baseUrl = profile.watchLinkBase, .idToken = profile.idToken, .http = &profile.http}),
      std::move(custID), services.clock, services.timers);
}

}  // namespace ov
