#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/authenticator/form_width_box.h"
#include "app/home/home_layout.h"
#include "app/home/home_view_model.h"
#include "app/l10n/app_localizations.h"
#include "app/services/activity_service.h"
#include "app/widgets/home_banners.h"
#include "app/widgets/status_banner.h"
#include "ui/app_bar.h"
#include "ui/loading_indicator.h"

namespace ov {

namespace upload {
class UploadLauncher;
}
namespace ui {
class WrapBox;
}

// What the genome cards and the genomes tile open; until the genome list and the hub are
// provided, those routes lead to the page that says the area is not available yet.
struct HomeRoutes {
  // The genome list; the flags show its pathway or report-chat hint.
  std::function<Gtk::Widget*(bool showPathwayHint, bool showChatHint)> accountsScreen;
  // The hub of one genome: custID, account type, gender, creation date for display and the two
  // jump flags (pathway, chat).
  std::function<Gtk::Widget*(const std::string& custID, const std::string& accountType,
                             const std::string& gender, const std::string& created,
                             bool openPathway, bool openChat)>
      genomeHub;
  // Whether the report chat is configured (its card replaces the pathway card).
  std::function<bool()> reportChatConfigured;
  // The Almanix reference index.
  std::function<Gtk::Widget*()> almanixScreen;
  // The whole-genome upload: the upload tile's screens and progress, and the offer to resume a
  // kept upload. None: the tile opens the page that says the area is not available yet.
  const upload::UploadLauncher* uploads = nullptr;
  // The own profile (the person button) and the watch link (its tile, without a genome).
  std::function<Gtk::Widget*()> profileScreen;
  std::function<Gtk::Widget*()> watchScreen;
  // The group chats: the chat groups, the chat policy (asking the age or not) with the check of a
  // stored age declaration, and the moderation dashboard.
  std::function<Gtk::Widget*()> chatScreen;
  std::function<Gtk::Widget*(bool askAge)> chatPolicyScreen;
  std::function<async::Task<bool>()> hasAgeDeclaration;
  std::function<Gtk::Widget*()> moderationScreen;
  // The forums home screen, once the forum switch lets the user in.
  std::function<Gtk::Widget*()> forumsScreen;
};

// The dashboard shown once signed in: status banner, sync notice, product picture, one
// promotional card and the tiles that open the other areas.
class HomeScreen : public Gtk::Box {
 public:
  // `routes` builds the screens the tiles open; a route left empty opens nothing. Without a
  // status banner source the screen shows no announcement.
  explicit HomeScreen(HomeDependencies dependencies, HomeRoutes routes = {},
                      StatusBannerSource* statusBanner = nullptr);
  ~HomeScreen() override;

  HomeViewModel& model() { return *model_; }

  // The foreground returns of the window the widget is in ("returned to the foreground" is the
  // window becoming active again).
  static ActivityTracker::ResumeSource windowResumeSource(Gtk::Widget& widget);

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void render();
  void renderNow();
  void renderContent();
  void renderNotice(const HomeState& state, double width);
  void renderBanner(double width);
  enum class BannerOpens { almanix, chat, pathway };
  std::pair<HomeBannerCard::Texts, BannerOpens> bannerChoice() const;
  void buildTiles();
  void addTile(const std::string& icon, bool moderation, std::function<void()> action);
  void renderTiles(const HomeState& state);
  void openGenomeCard(bool pathway);
  void push(Gtk::Widget* screen);
  void pushNotAvailable(const std::string& title);
  void openAlmanix();
  async::Task<void> openChat();
  async::Task<void> openForums();
  void showSnackbar(const std::string& text, bool orange);
  void openUpload();
  void showUploadProgress();
  void offerUploadResume();
  double windowWidth() const;

  HomeRoutes routes_;
  const assets::AssetBundle* assets_;
  std::function<bool()> chatPolicyAccepted_;
  std::unique_ptr<HomeViewModel> model_;
  const AppLocalizations* texts_ = nullptr;
  int renderedWidth_ = 0;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  StatusBanner statusBanner_;
  Gtk::Box dynamic_{Gtk::ORIENTATION_VERTICAL};
  // Of set widths: their wrapped texts would otherwise widen the notice and the banner to the
  // window.
  FormWidthBox noticeSlot_;
  FormWidthBox bannerSlot_;
  // What the shown notice and banner were made from: made again only when that changes.
  using NoticeInputs = std::tuple<std::optional<AccountSyncReason>,
                                  std::optional<std::pair<std::string, async::Clock::WallTime>>,
                                  bool, std::optional<std::string>, const AppLocalizations*>;
  std::optional<NoticeInputs> noticeShown_;
  std::optional<HomeBannerCard::Texts> bannerShown_;
  // The tiles, made once in their order; the model shows, hides and names them.
  struct Tile {
    Gtk::Button* button;
    Gtk::Label* text;
  };
  FormWidthBox* tileColumn_ = nullptr;
  ui::WrapBox* tileBox_ = nullptr;
  std::vector<Tile> tiles_;
  Gtk::Label* uploadSubtitle_ = nullptr;  // on the upload tile
  int uploadListener_ = 0;
  async::TaskScope scope_{"HomeScreen"};
};

}  // namespace ov
