#include "app/app_root.h"

#include "app/home/home_cloud.h"
#include "app/services/activity_service.h"
#include "app/services/forum_switch.h"
#include "app/services/pending_account_sync.h"
#include "platform/prefs/preferences.h"

namespace ov {

namespace {

async::Clock& clockOf(const cloud::CloudClient::Dependencies& dependencies,
                      async::SystemClock& fallback) {
  return dependencies.clock != nullptr ? *dependencies.clock : fallback;
}

}  // namespace

AppRoot::AppRoot(cloud::CloudClient::Dependencies cloud)
    : clock_(clockOf(cloud, systemClock_)),
      cloud_([&] {
        cloud.clock = &clock_;
        return cloud;
      }()),
      activity_(cloudActivityTracker(cloud_, clock_)),
      forumAccess_(cloudForumAccess(cloud_, clock_)),
      // The language choice still reads the user's store through the platform's accessor: one
      // store object per file, so the two never overwrite each other's entries.
      pendingSync_(cloudPendingAccountSync(cloud_, prefs::Preferences::instance(), clock_)),
      services_{cloud_, clock_, *activity_, *forumAccess_, *pendingSync_} {}

AppRoot::~AppRoot() = default;

}  // namespace ov
