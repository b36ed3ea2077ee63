#pragma once

namespace ov {

namespace assets {
class AssetBundle;
}
namespace async {
class Clock;
class TimerSource;
}  // namespace async
namespace pdf {
class FontProvider;
}
namespace cloud {
class CloudClient;
}
namespace desktop {
class Launcher;
}
namespace prefs {
class AsyncPreferences;
class Preferences;
}  // namespace prefs
namespace settings {
class InstallationSettings;
}
namespace upload {
class UploadLauncher;
class WgsUploadService;
}  // namespace upload
class ActiveReports;
class LanguageStore;
class S3DataService;
class StatusBannerSource;
struct DataRequestContext;
struct PathwayPatternServices;
struct PgxWizardContext;
struct AlmanixContext;
class ActivityTracker;
class ForumAccess;
class GenomeExplorerServices;
class GenomeLinks;
class PendingAccountSync;
class TraitReportBackend;
class ReportChatSetup;
struct ProfileContext;
struct GroupChatContext;
struct ForumsContext;

// The services that screens and services of the application share. The composition root
// (app/app_root.h) makes each once and hands this down through constructors; tests make their own.
// Include the header of each service you use.
struct AppServices {
  const settings::InstallationSettings& settings;
  cloud::CloudClient& cloud;
  async::Clock& clock;
  // The user's preferences store, its one asynchronous face (every feature that writes without
  // blocking uses this one, so all changes land in the one file), and the desktop's way to open
  // web addresses and files.
  prefs::Preferences& preferences;
  prefs::AsyncPreferences& asyncPreferences;
  // Where the user's language choice is kept (in those preferences).
  LanguageStore& languageStore;
  const desktop::Launcher& launcher;
  ActivityTracker& activity;
  // The service announcement shown on the home screen and the genome hub.
  StatusBannerSource& statusBanner;
  ForumAccess& forumAccess;
  PendingAccountSync& pendingSync;
  // The report jobs in progress ("active_reports"): one list for every screen that starts one.
  ActiveReports& activeReports;
  // The customer's report files: signed downloads from the private reports bucket.
  const S3DataService& reportFiles;
  // The report-request operations and result files of the trait reports.
  TraitReportBackend& traitReports;
  // The supplement reference: its data, term detection, pages and recent choices.
  const AlmanixContext& almanix;
  // The files shipped with the program, and the fonts that PDFs are set in.
  const assets::AssetBundle& assets;
  pdf::FontProvider& pdfFonts;
  // The one whole-genome upload (kept across restarts) and the way screens open its views.
  upload::WgsUploadService& wgsUpload;
  const upload::UploadLauncher& uploads;
  // One-shot waits of screens that poll server jobs.
  async::TimerSource& timers;
  // What the imputation and data-download screens use.
  const DataRequestContext& dataRequests;
  // The genome explorer's reference, positions, findings loader and recent results.
  GenomeExplorerServices& genomeExplorer;
  // The genome whose reports are open, for the genome links of every report.
  GenomeLinks& genomeLinks;
  // The pathway pattern's reference and each genome's variant effects, kept for the session.
  PathwayPatternServices& pathwayPatterns;
  // The report chat's base address, its status cache and what its screens share.
  ReportChatSetup& reportChat;
  // What the pharmacogenomics wizard uses, with the one cache of common alert definitions.
  const PgxWizardContext& pgx;
  // The chat profiles, notification preferences and the watch link's client settings.
  ProfileContext& profile;
  // The group chats' key cache and the routes between the chat screens.
  GroupChatContext& groupChat;
  // The forum, vote and forum moderation services and what the forum screens share.
  ForumsContext& forums;
};

}  // namespace ov
