/*
 * Builds the shared services as members of one object and wires them to each other by reference.
 * Settings, clock, preference store and launcher come first, then the cloud client, then the
 * services that use them, and last services_, the bundle handed to screens. Many callbacks capture
 * this and reach members only when they are called, which lets them name services_ before it
 * exists. The constructor body finishes with the screen factories that need the complete bundle.
 * Because so much points into the root, it has to stay at one address for its whole life.
 */
#include "app/app_root.h"

#include "app/almanix/almanix_services.h"
#include "app/forums/editor/post_editor_routes.h"
#include "app/forums/forums_routes.h"
#include "app/forums/moderation/forum_moderation_routes.h"
#include "app/forums/services/forums_cloud.h"
#include "app/forums/terms/forum_terms_routes.h"
#include "app/genome_explorer/genome_explorer_services.h"
#include "app/group_chat/group_chat_context.h"
#include "app/group_chat/room/room_route.h"
#include "app/group_chat/services/encryption_service.h"
#include "app/home/home_cloud.h"
#include "app/hub/genome_explorer_route.h"
#include "app/imputation/data_request_context.h"
#include "app/l10n/preferences_language_store.h"
#include "app/legacy_reports/in_app_web_page.h"
#include "app/models/amplify_config.h"
#include "app/pathway_patterns/pathway_pattern_services.h"
#include "app/pgx_wizard/common_pgx_alerts_service.h"
#include "app/pgx_wizard/pgx_file_source.h"
#include "app/pgx_wizard/pgx_wizard_context.h"
#include "app/profile/chat_profile_cloud.h"
#include "app/profile/profile_context.h"
#include "app/services/active_reports.h"
#include "app/services/activity_service.h"
#include "app/services/forum_switch.h"
#include "app/services/pending_account_sync.h"
#include "app/services/report_file_transport.h"
#include "app/trait_reports/trait_report_backend.h"
#include "app/twin_chat/report_chat_setup.h"
#include "app/upload/upload_launcher.h"
#include "app/upload/wgs_upload_backend.h"
#include "app/upload/wgs_upload_service.h"
#include "app/watch_link/garmin_service.h"
#include "app/widgets/status_banner.h"
#include "engine/method_channel.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/install_paths.h"
#include "platform/desktop/app_version.h"
#include "platform/desktop/launcher.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "ui/navigator.h"

namespace ov {
namespace {

// The desktop's URL-launcher plug-in, on the engine's "orvanta/url_launcher" channel.
desktop::Launcher urlLauncher() {
  // The channel is captured by the closure itself, so it lives as long as the launcher holds that
  // function.
  return desktop::Launcher([channel = engine::MethodChannel("orvanta/url_launcher")](
                               const std::string& method, const nlohmann::ordered_json& args,
                               std::function<void(engine::MethodResult)> reply) {
    channel.invokeMethod(method, args, std::move(reply));
  });
}

}  // namespace

// Sets only the clock; the null fields left in Platform make the other constructor choose the
// root's own preferences, launcher and status banner.
AppRoot::AppRoot(settings::InstallationSettings settings, async::Clock* clock)
    : AppRoot(std::move(settings), Platform{.clock = clock}) {}

// Members are initialised in the order the header declares them, whatever the order here, so
// moving a declaration can make an initializer use a member that is not built yet. For example,
// forums_ dereferences moderation_ and chatProfiles_, and store_ dereferences ownStore_. When the
// caller supplies preferences, ownStore_ stays null and store_ refers to the caller's object,
// which must then outlive the root; the clock, launcher and status banner follow the same rule.
// The settings argument is moved from at once, so later initializers read settings_.
AppRoot::AppRoot(settings::InstallationSettings settings, Platform platform)
    : settings_(std::move(settings)),
      clock_(platform.clock != nullptr ? *platform.clock : systemClock_),
      ownStore_(platform.preferences != nullptr
                    ? nullptr
                    : std::make_unique<prefs::Preferences>(prefs::Preferences::userFile())),
      store_(platform.preferences != nullptr ? *platform.preferences : *ownStore_),
      urlLauncher_(urlLauncher()),
      launcher_(platform.launcher != nullptr ? *platform.launcher : urlLauncher_),
      cloud_(cloud::CloudClient::Dependencies{
          .settings = settings_, .store = keyring_, .clock = &clock_}),
      reportFileTransport_(
          std::make_unique<ReportFileTransport>(cloud_, settings_.reportsBucket())),
      reportFiles_(std::make_unique<S3DataService>(*reportFileTransport_)),
      activity_(cloudActivityTracker(cloud_, clock_)),
      ownStatusBanner_(
          platform.statusBanner != nullptr ? nullptr : std::make_unique<StatusBannerSource>([this] {
            // Runs when the source asks for the record, not while the root is being built, so the
            // cloud client may be configured in between.
            return fetchAppConfigData(cloud_, "GetStatusBanner", "status_banner");
          })),
      statusBanner_(platform.statusBanner != nullptr ? *platform.statusBanner : *ownStatusBanner_),
      forumAccess_(cloudForumAccess(cloud_, clock_, settings_)),
      pendingSync_(cloudPendingAccountSync(cloud_, store_, clock_)),
      preferences_(store_),
      languageStore_(std::make_unique<PreferencesLanguageStore>(preferences_)),
      activeReports_(std::make_unique<ActiveReports>(preferences_)),
      traitReports_(std::make_unique<CloudTraitReportBackend>(cloud_, *reportFiles_)),
      assets_(assets::programAssetsDir()),
      pdfFonts_(assets::programAssetsDir() / "fonts"),
      almanix_(std::make_unique<AlmanixServices>(assets_, store_, settings_, launcher_)),
      wgsUploadBackend_(std::make_unique<upload::CloudWgsUploadBackend>(cloud_)),
      wgsUpload_(std::make_unique<upload::WgsUploadService>(*wgsUploadBackend_, store_, clock_)),
      wgsFilePicker_(std::make_unique<upload::GtkWgsFilePicker>()),
      uploads_(std::make_unique<upload::UploadLauncher>(upload::UploadLauncher::Dependencies{
          *wgsUpload_, *wgsFilePicker_,
          [this](const std::string& kind) {
            // Nobody awaits this mark, so the scope holds the task. uploadMarks_ is declared after
            // pendingSync_ and before uploads_, which means that it is destroyed after the
            // launcher that spawns into it and before the service its tasks use.
            uploadMarks_.spawn(pendingSync_->markUploadStarted(kind));
          },
          [this](const std::string& url) {
            // The inner lambda captures nothing and takes what it needs as parameters. A coroutine
            // frame keeps its parameters but not the closure, and this closure is a temporary that
            // is gone once spawn returns. The url is therefore passed by value, while launcher_
            // may go by reference because it outlives the scope.
            uploadMarks_.spawn(
                [](const desktop::Launcher& launcher, std::string url) -> async::Task<void> {
                  auto opening = launcher.openUri(url);
                  // A refused opening is only logged; the user gets no message from here.
                  if (!co_await opening)
                    log::debugOnly("Could not open " + url);
                }(launcher_, url));
          },
          settings_.webSiteHost()})),
      dataRequests_(std::make_unique<DataRequestContext>(
          DataRequestContext{.send = cloudGraphQLSend(cloud_),
                             .timers = timers_,
                             .activeReports = *activeReports_,
                             .supportAddress = settings_.supportAddress(),
                             .launcher = launcher_,
                             .openInApp = inAppWebPages(launcher_)})),
      genomeExplorer_(
          std::make_unique<GenomeExplorerServices>(cloud_, clock_, assets_, *reportFiles_)),
      genomeLinks_(
          std::make_unique<GenomeLinks>([this](Gtk::Widget& context, const GenomeLinkTarget& target,
                                               const GenomeLinkFocus& focus) {
            // A widget that is not inside a navigator gives null, and the link then opens nothing.
            // services_ is not built yet when this closure is made, so it must not be called
            // during construction.
            if (ui::Navigator* navigator = ui::Navigator::of(context))
              navigator->push(*makeGenomeExplorer(services_, target, focus));
          })),
      pathwayPatterns_(std::make_unique<PathwayPatternServices>(
          assets_,
          [this](cloud::GraphQLRequest request) { return cloud_.api().query(std::move(request)); },
          [this]() -> cloud::AuthClient* {
            // Asked anew on each call, since the owner may configure the client after the root is
            // built. Null tells the caller that there is no sign-in to use, and auth() is not
            // touched in that case.
            return cloud_.isConfigured() ? &cloud_.auth() : nullptr;
          })),
      reportChat_(std::make_unique<ReportChatSetup>(ReportChatSetup::Dependencies{
          amplifyConfig, cloud_, clock_, timers_, preferences_, almanix_->context(), settings_,
          almanix_->context().openExternal})),
      pgxFiles_(std::make_unique<ReportFilePgxSource>(*reportFiles_)),
      commonPgxAlerts_(std::make_unique<CommonPgxAlertsService>(*pgxFiles_, clock_)),
      pgx_(std::make_unique<PgxWizardContext>(PgxWizardContext{
          .files = *pgxFiles_,
          .commonAlerts = *commonPgxAlerts_,
          .supportAddress = settings_.supportAddress(),
          .legacyReportsOrigin = "https://" + settings_.publicReportsHost(),
          .canOpenUrl = [this](std::string url) { return launcher_.canOpenUri(std::move(url)); },
          .openUrl = [this](std::string url) { return launcher_.openUri(std::move(url)); }})),
      chatProfiles_(
          std::make_unique<ChatUserProfileService>(chatProfileDependencies(cloud_, clock_))),
      notifications_(std::make_unique<NotificationService>([this](cloud::GraphQLRequest request) {
        // The request is taken by value and moved on, so it is not copied a second time. The api
        // is fetched from cloud_ at the call and not held from construction.
        return cloud_.api().query(std::move(request));
      })),
      profile_(std::make_unique<ProfileContext>(
          ProfileContext{*chatProfiles_, *notifications_, settings_,
                         GarminService::baseUrlFor(settings_.watchLinkHost()), profileHttp_,
                         [this]() -> async::Task<std::string> {
                           // This coroutine reaches cloud_ through the closure's this, and the
                           // frame refers to the closure without keeping it alive. The
                           // ProfileContext that holds the closure must therefore stay until the
                           // token has arrived.
                           auto token = cloud_.auth().idToken();
                           co_return co_await token;
                         }})),
      encryption_(std::make_unique<EncryptionService>([this](cloud::GraphQLRequest request) {
        return cloud_.api().query(std::move(request));
      })),
      moderation_(std::make_unique<ModerationService>(ModerationService::Dependencies{
          [this](cloud::GraphQLRequest request) { return cloud_.api().query(std::move(request)); },
          [this]() -> async::Task<cloud::AuthSession> {
            // Without a configured client the answer is an empty session, given before auth() is
            // touched, so the moderation service gets a value and not an exception from here.
            if (!cloud_.isConfigured())
              co_return cloud::AuthSession{};
            auto fetching = cloud_.auth().fetchAuthSession(true);
            co_return co_await fetching;
          },
          &clock_})),
      groupsBackend_(std::make_unique<ChatGroupsBackend>([this](cloud::GraphQLRequest request) {
        return cloud_.api().query(std::move(request));
      })),
      groupChat_(std::make_unique<GroupChatContext>(
          GroupChatContext{*encryption_, {}, {}, *moderation_, *groupsBackend_})),
      forums_(std::make_unique<ForumsServices>(cloud_, clock_, settings_,
                                               std::string(desktop::appVersion()), *moderation_,
                                               *chatProfiles_)),
      services_{settings_,
                cloud_,
                clock_,
                store_,
                preferences_,
                *languageStore_,
                launcher_,
                *activity_,
                statusBanner_,
                *forumAccess_,
                *pendingSync_,
                *activeReports_,
                *reportFiles_,
                *traitReports_,
                almanix_->context(),
                assets_,
                pdfFonts_,
                *wgsUpload_,
                *uploads_,
                timers_,
                *dataRequests_,
                *genomeExplorer_,
                *genomeLinks_,
                *pathwayPatterns_,
                *reportChat_,
                *pgx_,
                *profile_,
                *groupChat_,
                forums_->context()} {
  // groupChat_ was built with its two screen factories empty, because both need services_, which
  // is the last member to be initialised. They are filled here, before the constructor returns and
  // anyone can ask for a screen.
  groupChat_->roomScreen = chatRoomRoute(services_);
  // The queue screen is given a factory of its own, so that opening a post from the queue builds
  // the post's screen with the full services and not just those of the forums.
  groupChat_->forumQueue = [this] {
    return makeForumModerationScreen(services_.forums, [this](const ForumPost& post) {
      return makeForumPostScreen(services_, services_.forums, post);
    });
  };
  // A shorthand for the assignments below only. The closures capture this and go through services_
  // again, so none of them holds on to this local reference.
  ForumScreenHooks& forumScreens = services_.forums.screens;
  // The forum home is passed as a factory, so it is built only if the terms screen calls for it.
  // The three values in braces are positional and must keep the order of the options they fill.
  forumScreens.termsScreen = [this](const ForumTermsArguments& arguments) {
    return makeForumTermsScreen(
        services_.forums, settings_.webSiteHost(),
        {arguments.askAge, arguments.initialName, arguments.renameOnly},
        [this] { return makeForumsHomeScreen(services_, services_.forums); });
  };
  // The editor screens also get services_.almanix, which belongs to another part of the bundle.
  // That is why these hooks are set here, where both are at hand, for new posts and for edits
  // alike.
  forumScreens.newPostScreen = [this](const ForumCategory& category) {
    return makeNewPostScreen(services_.forums, services_.almanix, category);
  };
  forumScreens.editPostScreen = [this](const ForumPost& post) {
    return makeEditPostScreen(services_.forums, services_.almanix, post);
  };
}

// Defined here because the header only forward-declares many of the types held by unique_ptr, and
// deleting them needs their full definitions. Members go in reverse order of declaration:
// services_ first, then the services, with the cloud client, store and clock after those that
// refer to them.
AppRoot::~AppRoot() = default;

}  // namespace ov
