/*
 * Owns the forum, vote and moderation services and hands them to the screens through one shared
 * context.
 */
#pragma once

#include <memory>
#include <string>

#include "app/forums/services/forums_context.h"

namespace ov {

namespace cloud {
class CloudClient;
}
namespace async {
class Clock;
}
namespace settings {
class InstallationSettings;
}

// The forum services on the cloud client, as the composition root owns them.
class ForumsServices {
 public:
  ForumsServices(cloud::CloudClient& cloud, async::Clock& clock,
                 const settings::InstallationSettings& settings, std::string appVersion,
                 ModerationService& admin, ChatUserProfileService& profiles);
  ~ForumsServices();
  // Not copyable, since the context refers to this object's own services.
  ForumsServices(const ForumsServices&) = delete;
  ForumsServices& operator=(const ForumsServices&) = delete;

  ForumsContext& context() { return context_; }

 private:
  std::unique_ptr<ForumService> forum_;
  std::unique_ptr<VoteService> votes_;
  std::unique_ptr<ForumModerationService> moderation_;
  // Must stay below the three services: it is built from references to them and destroyed first.
  ForumsContext context_;
};

}  // namespace ov
