/*
 * Connects the forum services to the cloud client by handing them small functions for sending
 * requests, finding the user and checking for an administrator. Each service sees only these
 * functions, and the context then refers to the finished services.
 */
#include "app/forums/services/forums_cloud.h"

#include <utility>

#include "app/forums/model/forum_terms_text.h"
#include "cloud/api/cloud_client.h"
#include "platform/settings/installation_settings.h"

namespace ov {

namespace {

// The function keeps a reference, so the client must outlive each service that holds one.
std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> sender(
    cloud::CloudClient& cloud) {
  return [&cloud](cloud::GraphQLRequest request) { return cloud.api().query(std::move(request)); };
}

// The signed-in user's claims; none when nobody is signed in.
async::Task<std::optional<cloud::IdTokenClaims>> signedInClaims(cloud::CloudClient& cloud) {
  // The configuration is tested first, so an unconfigured client is not asked for its sign-in
  // state.
  if (!cloud.isConfigured() || !cloud.auth().isSignedIn())
    co_return std::nullopt;
  auto reading = cloud.auth().idTokenClaims();
  co_return co_await reading;
}

}  // namespace

// The client, clock, administrator check and profiles are not owned and must outlive this object.
// The terms text is built once, here, and is the text acceptPolicy later hashes.
ForumsServices::ForumsServices(cloud::CloudClient& cloud, async::Clock& clock,
                               const settings::InstallationSettings& settings,
                               std::string appVersion, ModerationService& admin,
                               ChatUserProfileService& profiles)
    : forum_(std::make_unique<ForumService>(ForumService::Dependencies{
          .send = sender(cloud),
          .currentUser = [&cloud]() -> async::Task<std::optional<ForumSignedInUser>> {
            auto reading = signedInClaims(cloud);
            std::optional<cloud::IdTokenClaims> claims = co_await reading;
            if (!claims)
              co_return std::nullopt;
            // The forum gets both the subject id and the user name.
            co_return ForumSignedInUser{claims->sub, claims->username};
          },
          .userAttributes = [&cloud] { return cloud.auth().fetchUserAttributes(); },
          .isAdmin = [&admin] { return admin.isCurrentUserAdmin(); },
          .termsText = forumTermsText(settings.webSiteHost()),
          .appVersion = std::move(appVersion),
          .clock = &clock})),
      votes_(std::make_unique<VoteService>(VoteService::Dependencies{
          .send = sender(cloud),
          .currentUsername = [&cloud]() -> async::Task<std::optional<std::string>> {
            auto reading = signedInClaims(cloud);
            std::optional<cloud::IdTokenClaims> claims = co_await reading;
            if (!claims)
              co_return std::nullopt;
            // The vote service knows its user by the user name alone, not by the subject id.
            co_return claims->username;
          }})),
      moderation_(std::make_unique<ForumModerationService>(ForumModerationService::Dependencies{
          .send = sender(cloud),
          .userAttributes = [&cloud] { return cloud.auth().fetchUserAttributes(); },
          .clock = &clock})),
      context_{*forum_, *votes_, *moderation_, admin, profiles} {}

ForumsServices::~ForumsServices() = default;

}  // namespace ov
