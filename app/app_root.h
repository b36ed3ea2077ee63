#pragma once

#include <memory>

#include "app/services/app_services.h"
#include "cloud/api/cloud_client.h"
#include "pdf/font_provider.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/clock.h"
#include "platform/async/task_scope.h"
#include "platform/async/timer_source.h"
#include "platform/desktop/launcher.h"
#include "platform/http/client.h"
#include "platform/prefs/async_preferences.h"
#include "platform/prefs/preferences.h"
#include "platform/secure_store/secure_store.h"
#include "platform/settings/installation_settings.h"

namespace ov {

class AlmanixServices;
struct PathwayPatternServices;
class ReportChatSetup;
namespace upload {
class CloudWgsUploadBackend;
class GtkWgsFilePicker;
class UploadLauncher;
class WgsUploadService;
}  // namespace upload
struct DataRequestContext;
class PreferencesLanguageStore;
class PgxFileSource;
class CommonPgxAlertsService;
struct PgxWizardContext;
class ChatUserProfileService;
class NotificationService;
struct ProfileContext;
class EncryptionService;
class ModerationService;
class ChatGroupsBackend;
class ReportFileTransport;
struct GroupChatContext;
class ForumsServices;
class StatusBannerSource;
class GenomeLinks;

// The composition root: owns the one instance of each shared service and hands them out as
// AppServices. main builds one for the process; tests build their own.
class AppRoot {
 public:
  // What the root is built on besides its settings; each one left null is the program's own
  // (for the preferences: a store the root opens on the user's file; for the status banner: the
  // record read through the root's cloud client).
  struct Platform {
    async::Clock* clock = nullptr;
    prefs::Preferences* preferences = nullptr;
    const desktop::Launcher* launcher = nullptr;
    StatusBannerSource* statusBanner = nullptr;
  };

  // The services of an installation with these settings, on `clock` (the system clock when
  // null). Whoever owns the root configures the cloud client, or leaves it unconfigured.
  explicit AppRoot(settings::InstallationSettings settings = {}, async::Clock* clock = nullptr);
  AppRoot(settings::InstallationSettings settings, Platform platform);
  ~AppRoot();
  AppRoot(const AppRoot&) = delete;
  AppRoot& operator=(const AppRoot&) = delete;

  AppServices& services() { return services_; }
  cloud::CloudClient& cloud() { return cloud_; }

 private:
  settings::InstallationSettings settings_;
  async::SystemClock systemClock_;
  async::Clock& clock_;
  std::unique_ptr<prefs::Preferences> ownStore_;
  prefs::Preferences& store_;
  desktop::Launcher urlLauncher_;
  const desktop::Launcher& launcher_;
  // The desktop keyring under the application's schema: where the session is kept.
  secure_store::SecureStore keyring_;
  cloud::CloudClient cloud_;
  std::unique_ptr<ReportFileTransport> reportFileTransport_;
  std::unique_ptr<S3DataService> reportFiles_;
  std::unique_ptr<ActivityTracker> activity_;
  std::unique_ptr<StatusBannerSource> ownStatusBanner_;
  StatusBannerSource& statusBanner_;
  std::unique_ptr<ForumAccess> forumAccess_;
  std::unique_ptr<PendingAccountSync> pendingSync_;
  prefs::AsyncPreferences preferences_;
  std::unique_ptr<PreferencesLanguageStore> languageStore_;
  std::unique_ptr<ActiveReports> activeReports_;
  std::unique_ptr<TraitReportBackend> traitReports_;
  assets::AssetBundle assets_;
  pdf::FontProvider pdfFonts_;
  std::unique_ptr<AlmanixServices> almanix_;
  std::unique_ptr<upload::CloudWgsUploadBackend> wgsUploadBackend_;
  std::unique_ptr<upload::WgsUploadService> wgsUpload_;
  std::unique_ptr<upload::GtkWgsFilePicker> wgsFilePicker_;
  async::TaskScope uploadMarks_{"AppRoot uploads"};
  std::unique_ptr<upload::UploadLauncher> uploads_;
  async::MainLoopTimers timers_;
  std::unique_ptr<DataRequestContext> dataRequests_;
  std::unique_ptr<GenomeExplorerServices> genomeExplorer_;
  std::unique_ptr<GenomeLinks> genomeLinks_;
  std::unique_ptr<PathwayPatternServices> pathwayPatterns_;
  std::unique_ptr<ReportChatSetup> reportChat_;
  std::unique_ptr<PgxFileSource> pgxFiles_;
  std::unique_ptr<CommonPgxAlertsService> commonPgxAlerts_;
  std::unique_ptr<PgxWizardContext> pgx_;
  http::Client profileHttp_;
  std::unique_ptr<ChatUserProfileService> chatProfiles_;
  std::unique_ptr<NotificationService> notifications_;
  std::unique_ptr<ProfileContext> profile_;
  std::unique_ptr<EncryptionService> encryption_;
  std::unique_ptr<ModerationService> moderation_;
  std::unique_ptr<ChatGroupsBackend> groupsBackend_;
  std::unique_ptr<GroupChatContext> groupChat_;
  std::unique_ptr<ForumsServices> forums_;
  AppServices services_;
};

}  // namespace ov
