#pragma once

#include "app/profile/chat_user_profile_service.h"

namespace ov {

namespace cloud {
class CloudClient;
}
namespace async {
class Clock;
}

// The chat profile service's links to the cloud client: attributes and tokens of the signed-in
// user, GraphQL, and the avatar bucket.
ChatUserProfileService::Dependencies chatProfileDependencies(cloud::CloudClient& cloud,
                                                             async::Clock& clock);

}  // namespace ov
