/*
 * Draws the home screen from the view model's state and opens other screens from it. The
 * constructor builds a fixed frame, and the first delivery of texts draws it and then starts the
 * model. Later changes of state, language or width lead to render(), which updates the notice, the
 * banner card and the tiles in place. Taps go through optional routes, with a placeholder page
 * where a route is missing. Chat and forums first ask the model in a task, and upload progress
 * arrives through a listener that the destructor removes.
 */
#include "app/home/home_screen.h"

#include <gdkmm/pixbuf.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

#include "app/home/home_banner.h"
#include "app/l10n/localization_scope.h"
#include "app/upload/upload_launcher.h"
#include "app/widgets/account_sync_notice.h"
#include "app/widgets/home_banners.h"
#include "app/widgets/not_available_page.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/date_format.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

// A date that cannot be parsed or formatted gives empty text, so a bad creationTime does not keep
// the genome hub from opening.
std::string genomeDateText(const std::string& creationTime, const std::string& locale) {
  auto parsed = text::parseIsoDateTime(creationTime);
  if (!parsed)
    return {};
  try {
    return text::formatDateSkeleton(parsed->instant, "yMMMd", locale);
  } catch (const std::exception&) {
    return {};
  }
}

// The activity record listens to this window's returns to the foreground, the first time a
// home screen starts it.
HomeDependencies withActivityHook(HomeDependencies deps, Gtk::Widget& screen) {
  if (!deps.startActivityRecord)
    return deps;
  // The capture copies the old callback before the assignment replaces it, so the wrapper does not
  // call itself. The window is looked up only when the callback runs, because the screen is not
  // yet inside a window while it is being constructed. The screen is held by reference, so the
  // callback must not run after the screen is gone.
  deps.startActivityRecord = [start = deps.startActivityRecord, tracker = deps.activity, &screen] {
    // The tracker is shared by successive home screens; a second source would report each return
    // to the foreground twice.
    if (tracker != nullptr && !tracker->hasResumeSource())
      tracker->setResumeSource(HomeScreen::windowResumeSource(screen));
    start();
  };
  return deps;
}

// Gives a managed widget in each case: when the picture cannot be loaded, an empty box of the same
// 100 px size keeps the layout unchanged.
Gtk::Widget* productPicture(const assets::AssetBundle* assets) {
  try {
    if (assets == nullptr)
      throw std::runtime_error("no asset bundle");
    auto pixbuf =
        Gdk::Pixbuf::create_from_file(assets->path("assets/images/checkout_image.png").string());
    // Cropped to fill the square.
    double scale = 100.0 / std::min(pixbuf->get_width(), pixbuf->get_height());
    // A 400x300 picture scales to 133x100, and the crop below takes off 16 px on the left and 17
    // on the right. The lower bound of 100 matters because truncation could give 99, and the crop
    // would then reach outside the picture.
    int w = std::max(100, int(pixbuf->get_width() * scale));
    int h = std::max(100, int(pixbuf->get_height() * scale));
    auto scaled = pixbuf->scale_simple(w, h, Gdk::INTERP_BILINEAR);
    auto square = Gdk::Pixbuf::create_subpixbuf(scaled, (w - 100) / 2, (h - 100) / 2, 100, 100);
    return Gtk::make_managed<Gtk::Image>(square);
  } catch (const std::exception& e) {
    log::debugOnly(std::string("Home picture: ") + e.what());
  } catch (const Glib::Error& e) {
    // Glib::Error is not a std::exception in this glibmm API, so it needs its own handler.
    log::debugOnly("Home picture: " + std::string(e.what()));
  }
  auto* empty = Gtk::make_managed<Gtk::Box>();
  empty->set_size_request(100, 100);
  return empty;
}

// The phases in which no resume offer is wanted. Reconnecting is one of them, so a dropped
// connection does not bring the offer up.
bool uploadRunning(upload::WgsUploadPhase phase) {
  using upload::WgsUploadPhase;
  return phase == WgsUploadPhase::starting || phase == WgsUploadPhase::uploading ||
         phase == WgsUploadPhase::reconnecting || phase == WgsUploadPhase::finalizing;
}

}  // namespace

// Must be called once the widget is inside a window; before that the result is an empty function.
ActivityTracker::ResumeSource HomeScreen::windowResumeSource(Gtk::Widget& widget) {
  auto* window = dynamic_cast<Gtk::Window*>(widget.get_toplevel());
  if (window == nullptr)
    return {};
  return [window](std::function<void()> onResume) {
    // The property changes on losing focus as well as on gaining it, hence the test inside. The
    // connection belongs to the window and not to the screen, so onResume can still be called
    // after the screen has closed.
    window->property_is_active().signal_changed().connect([window, onResume = std::move(onResume)] {
      if (window->is_active())
        onResume();
    });
  };
}

// assets_ and chatPolicyAccepted_ are copied from the dependencies before these are moved into the
// model. Members are initialised in the order of their declaration, so both must stay declared
// ahead of model_.
HomeScreen::HomeScreen(HomeDependencies dependencies, HomeRoutes routes,
                       StatusBannerSource* statusBanner)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      routes_(std::move(routes)),
      assets_(dependencies.assets),
      chatPolicyAccepted_(dependencies.chatPolicyAccepted),
      model_(std::make_unique<HomeViewModel>(withActivityHook(std::move(dependencies), *this))),
      appBar_("Orvanta"),
      statusBanner_({12, 12, 12, 0}, statusBanner) {
  appBar_.setBackground(ui::palette::kWhite);
  appBar_.setCenteredTitle(true);
  ui::setWidgetCss(appBar_.titleLabel(), "font-weight: bold; color: black;");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  body_.add(loading_, "loading");
  // Widths follow the window, so the content must not hold the window at its old width.
  scroller_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.pack_start(statusBanner_, Gtk::PACK_SHRINK);
  column_.pack_start(dynamic_, Gtk::PACK_SHRINK);
  dynamic_.pack_start(noticeSlot_, Gtk::PACK_SHRINK);
  Gtk::Widget* picture = productPicture(assets_);
  picture->set_margin_top(20);
  picture->set_margin_bottom(20);
  picture->set_halign(Gtk::ALIGN_CENTER);
  dynamic_.pack_start(*picture, Gtk::PACK_SHRINK);
  // The tile column is not here yet: buildTiles appends it below this slot when content is first
  // drawn.
  dynamic_.pack_start(bannerSlot_, Gtk::PACK_SHRINK);
  scroller_.add(column_);
  body_.add(scroller_, "content");
  show_all();
  // A Gtk stack switches only to a child that is itself visible, so this has to follow show_all.
  body_.set_visible_child("loading");

  // track_obj ties the lambda to this object, so the connection ends with the screen and no signal
  // reaches a destroyed one.
  model_->signalChanged().connect(sigc::track_obj([this] { render(); }, *this));
  LocalizationScope::watch(*this, [this](const AppLocalizations& texts) {
    bool first = texts_ == nullptr;
    // Only the address is kept, so the texts must stay alive until the next delivery replaces
    // them.
    texts_ = &texts;
    // This callback runs again on a language change; without the clearing, each run would add
    // another profile button.
    appBar_.clearActions();
    appBar_.addAction(
        "person", texts.homeProfile(),
        [this] {
          if (routes_.profileScreen)
            push(routes_.profileScreen());
          else
            pushNotAvailable(texts_->homeProfile());
        },
        ui::palette::kTeal);
    render();
    // A later change of language only redraws. Starting again would repeat the model's loading and
    // the resume offer.
    if (first) {
      model_->start();
      offerUploadResume();
    }
  });
  if (routes_.uploads != nullptr) {
    uploadListener_ = routes_.uploads->service().addListener([this] { showUploadProgress(); });
  }
}

// The listener holds a plain pointer to this screen, so it must be removed before the screen goes.
// The uploads object therefore has to outlive the screen.
HomeScreen::~HomeScreen() {
  if (routes_.uploads != nullptr)
    routes_.uploads->service().removeListener(uploadListener_);
}

// Before the window is realized its width is not usable, so the screen's own allocation stands in
// for it.
double HomeScreen::windowWidth() const {
  if (const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
      window && window->get_realized())
    return window->get_allocated_width();
  return get_allocated_width();
}

void HomeScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  int width = int(windowWidth());
  // Only a change of width redraws. The new width is stored before the redraw is queued, so the
  // allocation that the redraw itself causes does not queue another one. Without texts nothing is
  // stored, and a later allocation is still seen as a change.
  if (width != renderedWidth_ && texts_ != nullptr) {
    renderedWidth_ = width;
    // Layout that follows the width is rebuilt after this allocation, not inside it.
    Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
  }
}

// Can be called at any time: before the first texts it does nothing, and a failed drawing is
// logged while the screen stays open for the next attempt.
void HomeScreen::render() {
  if (texts_ == nullptr)
    return;
  try {
    renderNow();
  } catch (const std::exception& e) {
    // A screen that cannot be drawn is a fault worth a line in every build.
    log::debugPrint(std::string("Home screen could not be drawn: ") + e.what());
  }
}

void HomeScreen::renderNow() {
  double width = windowWidth();
  // Set ahead of the loading test, so the title follows width and language while the spinner page
  // is still up.
  appBar_.setTitle(homeTitle(width, texts_->homeDashboardTitle()));
  if (model_->state().loading) {
    body_.set_visible_child("loading");
    return;
  }
  // The content is filled before the stack switches to it, so the page does not appear empty.
  renderContent();
  body_.set_visible_child("content");
}

namespace {

// Replaces what the slot shows; a control of the old content that had the focus hands it to the
// first control of the new one.
void replaceContent(Gtk::Box& slot, Gtk::Widget* content) {
  auto* window = dynamic_cast<Gtk::Window*>(slot.get_toplevel());
  Gtk::Widget* focused = window ? window->get_focus() : nullptr;
  // Has to be noted before the old children are discarded, since the window loses its focus widget
  // along with them.
  const bool hadFocus = focused != nullptr && focused->is_ancestor(slot);
  for (Gtk::Widget* child : slot.get_children())
    ui::discardChild(slot, *child);
  // A null content just empties the slot.
  if (content == nullptr)
    return;
  slot.pack_start(*content, Gtk::PACK_SHRINK);
  content->show_all();
  if (hadFocus)
    content->child_focus(Gtk::DIR_TAB_FORWARD);
}

}  // namespace

void HomeScreen::renderContent() {
  // Updated in place: a keyboard or screen-reader user keeps the control they moved to.
  const HomeState& state = model_->state();
  const double width = windowWidth();
  renderNotice(state, width);
  renderBanner(width);
  renderTiles(state);
}

// Rebuilds the notice only when something it shows has changed, by comparing the inputs with those
// of the notice on screen. The texts pointer is one of the inputs, so a language change counts
// too.
void HomeScreen::renderNotice(const HomeState& state, double width) {
  NoticeInputs inputs{state.syncReason,
                      state.pendingUpload ? std::optional(std::pair(state.pendingUpload->kind,
                                                                    state.pendingUpload->at))
                                          : std::nullopt,
                      state.rechecking, state.email, texts_};
  if (!state.syncReason) {
    if (noticeShown_)
      replaceContent(noticeSlot_, nullptr);
    // Forgetting the inputs makes the same notice be built again if its reason returns.
    noticeShown_.reset();
    return;
  }
  if (noticeShown_ != inputs) {
    noticeShown_ = inputs;
    replaceContent(noticeSlot_,
                   Gtk::make_managed<AccountSyncNotice>(
                       *state.syncReason, state.pendingUpload, [this] { model_->recheckSync(); },
                       state.rechecking, state.email, *texts_));
  }
  // Applied even when the notice is kept, since the width is not among its inputs: a 1000 px
  // window gives 800, and a 1200 px window stops at 900 instead of 960.
  noticeSlot_.setWidth(int(std::min(0.8 * width, 900.0)));
}

void HomeScreen::renderBanner(double width) {
  const auto [texts, target] = bannerChoice();
  const BannerOpens opens = target;
  // The tap target is fixed when the card is built, and only the texts are compared. Two targets
  // must therefore not share the same texts, or a kept card would open the old one.
  if (bannerShown_ != texts) {
    bannerShown_ = texts;
    replaceContent(bannerSlot_, Gtk::make_managed<HomeBannerCard>(texts, [this, opens] {
                     if (opens == BannerOpens::almanix)
                       openAlmanix();
                     else
                       openGenomeCard(opens == BannerOpens::pathway);
                   }));
  }
  bannerSlot_.setWidth(int(HomeMenuGrid::forWindowWidth(width).width));
}

std::pair<HomeBannerCard::Texts, HomeScreen::BannerOpens> HomeScreen::bannerChoice() const {
  const HomeState& state = model_->state();
  std::size_t genomes = state.genomes.size();
  // A missing callback counts as a chat that is not configured.
  bool chatOn = routes_.reportChatConfigured && routes_.reportChatConfigured();
  bool choice = bannerOffersGenomeChoice(genomes);
  switch (chooseHomeBanner(genomes, chatOn)) {
    case HomeBanner::almanix:
      // Until the count is known the headline carries no number; with 137 entries it shows 130.
      return {{texts_->homeAlmanixKicker(),
               state.almanixCount
                   ? texts_->homeAlmanixHeadlineCount(almanixCountText(*state.almanixCount))
                   : texts_->homeAlmanixHeadline(),
               texts_->homeAlmanixBody(), texts_->homeAlmanixButton()},
              BannerOpens::almanix};
    case HomeBanner::reportChat:
      return {{texts_->homeChatKicker(), texts_->homeChatHeadline(), texts_->homeChatBody(),
               choice ? texts_->homePathwayChoose() : texts_->homeChatAsk()},
              BannerOpens::chat};
    case HomeBanner::pathwayPattern:
      // The pathway texts are returned after the switch, so the function returns a value on each
      // path.
      break;
  }
  return {{texts_->homePathwayKicker(), texts_->homePathwayHeadline(), texts_->homePathwayBody(),
           choice ? texts_->homePathwayChoose() : texts_->homePathwaySee()},
          BannerOpens::pathway};
}

// Uses the genomes as they are at the moment of the tap, which may differ from those the card was
// built for. The two flags passed on are opposites: the pathway card sets the first and the chat
// card the second, while the accounts tile sets neither.
void HomeScreen::openGenomeCard(bool pathway) {
  const auto& genomes = model_->state().genomes;
  if (genomeCardTarget(genomes.size()) == GenomeCardTarget::genomeList) {
    if (routes_.accountsScreen)
      push(routes_.accountsScreen(pathway, !pathway));
    else
      pushNotAvailable(texts_->navAccounts());
    return;
  }
  // The list branch has already taken zero and two or more genomes, so exactly one row is left and
  // front() is valid.
  const GenomeRow& row = genomes.front();
  if (!routes_.genomeHub) {
    pushNotAvailable(texts_->idTitle());
    return;
  }
  push(routes_.genomeHub(
      rowText(row, "custID"), rowText(row, "account_type"), rowText(row, "gender"),
      genomeDateText(rowText(row, "creationTime"), texts_->localeName()), pathway, !pathway));
}

// Appends one tile to both the wrap box and tiles_. Its position there is what renderTiles uses to
// find its text and visibility, so the order of calls matters. The text itself is left empty until
// then.
void HomeScreen::addTile(const std::string& icon, bool moderation, std::function<void()> action) {
  ui::Rgba colour = moderation ? ui::palette::kOrangeDark : ui::palette::kTeal;
  ui::Rgba background = moderation ? ui::palette::kOrangePale : ui::palette::kWhite;
  Tile tile;
  tile.button = Gtk::make_managed<Gtk::Button>();
  tile.button->set_name("home-tile-" + icon);
  ui::setWidgetCss(*tile.button,
                   "background: " + background.css() + "; border: 2px solid " + colour.css() +
                       "; border-radius: 15px; box-shadow: 0 1px 3px rgba(0,0,0,0.12);");
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  content->set_valign(Gtk::ALIGN_CENTER);
  content->pack_start(*Gtk::make_managed<ui::Icon>(icon, 40, colour), Gtk::PACK_SHRINK);
  tile.text = Gtk::make_managed<Gtk::Label>();
  tile.text->set_justify(Gtk::JUSTIFY_CENTER);
  tile.text->set_line_wrap(true);
  // A compound word longer than the tile breaks inside instead of widening it.
  tile.text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  tile.text->set_lines(2);
  tile.text->set_ellipsize(Pango::ELLIPSIZE_END);
  // Keeps the label's natural width tiny, so the requested side and not the text decides how wide
  // the tile is.
  tile.text->set_max_width_chars(1);
  ui::setWidgetCss(*tile.text, "font-size: 16px; font-weight: 500; color: " + colour.css() + ";");
  content->pack_start(*tile.text, Gtk::PACK_SHRINK);
  // Only the upload tile gets a second label, recognised by its icon name; renaming the icon would
  // lose the progress text.
  if (icon == "cloud_upload") {
    uploadSubtitle_ = Gtk::make_managed<Gtk::Label>();
    ui::setWidgetCss(*uploadSubtitle_, "font-size: 13px; color: " + colour.css() + ";");
    // Keeps the show_all below from revealing the label; showUploadProgress alone decides when it
    // is seen.
    uploadSubtitle_->set_no_show_all(true);
    content->pack_start(*uploadSubtitle_, Gtk::PACK_SHRINK);
  }
  tile.button->add(*content);
  tile.button->signal_clicked().connect(std::move(action));
  tileBox_->add(*tile.button);
  tile.button->show_all();
  tiles_.push_back(tile);
}

// Runs once, from the first renderTiles; later renders reuse these widgets. The addTile calls must
// stay in the same order as the table in renderTiles.
void HomeScreen::buildTiles() {
  tileColumn_ = Gtk::make_managed<FormWidthBox>();
  tileColumn_->set_margin_top(30);
  tileColumn_->set_margin_bottom(30);
  tileBox_ = Gtk::make_managed<ui::WrapBox>(int(HomeMenuGrid::kGap), int(HomeMenuGrid::kGap),
                                            ui::WrapAlignment::center);
  tileColumn_->pack_start(*tileBox_, Gtk::PACK_SHRINK);
  dynamic_.pack_start(*tileColumn_, Gtk::PACK_SHRINK);
  tileColumn_->show_all();
  addTile("manage_accounts", false, [this] {
    if (routes_.accountsScreen)
      push(routes_.accountsScreen(false, false));
    else
      pushNotAvailable(texts_->navAccounts());
  });
  addTile("cloud_upload", false, [this] { openUpload(); });
  addTile("menu_book", false, [this] { openAlmanix(); });
  // Chat and forums need an answer from the model before a screen can open, so these two taps
  // start a task instead of pushing at once.
  addTile("chat_bubble", false, [this] { scope_.spawn(openChat()); });
  addTile("forum", false, [this] { scope_.spawn(openForums()); });
  addTile("watch", false, [this] {
    if (routes_.watchScreen)
      push(routes_.watchScreen());
    else
      pushNotAvailable(texts_->homeTileGarmin());
  });
  addTile("admin_panel_settings", true, [this] {
    if (routes_.moderationScreen)
      push(routes_.moderationScreen());
    else
      pushNotAvailable(texts_->homeTileModeration());
  });
}

void HomeScreen::renderTiles(const HomeState& state) {
  if (tileBox_ == nullptr)
    buildTiles();
  HomeMenuGrid grid = HomeMenuGrid::forWindowWidth(windowWidth());
  // Exactly W wide: given more, the wrap box would lay every tile out in one run.
  tileColumn_->setWidth(int(grid.width));
  // Rounded down so that a full row still fits. A 500 px window gives a 400 px grid with three
  // columns and a side of 122.67; at 122 px, three tiles and two gaps take 398 px.
  const int side = int(grid.tileSide);
  // One entry for each addTile call in buildTiles, in the same order. The loop runs over tiles_
  // and indexes this table, so a tile added there needs its entry here.
  const struct {
    std::string text;
    bool shown;
  } tiles[] = {
      {texts_->navAccounts(), true},
      {texts_->uploadDnaTitle(), true},
      {"Almanix", true},
      {texts_->homeTileChat(), model_->chatTileShown()},
      {texts_->homeTileForums(), model_->forumsTileShown()},
      {texts_->homeTileGarmin(), state.watchEnabled},
      {texts_->homeTileModeration(), state.isAdmin},
  };
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    Tile& tile = tiles_[i];
    tile.button->set_size_request(side, side);
    // Setting a label's text queues a new layout, so labels that have not changed are left alone.
    if (tile.text->get_text() != tiles[i].text)
      tile.text->set_text(tiles[i].text);
    tile.button->set_visible(tiles[i].shown);
  }
  // On the first render the upload tile has only just been made, and progress reported earlier
  // found no label to write to.
  showUploadProgress();
}

// When no navigator is found above this screen, the new screen is not shown.
void HomeScreen::push(Gtk::Widget* screen) {
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->push(*screen);
}

void HomeScreen::openAlmanix() {
  if (routes_.almanixScreen)
    push(routes_.almanixScreen());
  else
    pushNotAvailable("Almanix");
}

void HomeScreen::openUpload() {
  if (routes_.uploads != nullptr)
    routes_.uploads->openFromTile(*this);
  else
    pushNotAvailable(texts_->uploadDnaTitle());
}

void HomeScreen::showUploadProgress() {
  // The upload listener is registered in the constructor, so it can fire before the tiles exist.
  if (uploadSubtitle_ == nullptr)
    return;
  // Progress is a fraction: 0.426 shows as 43%. When no upload is active the label is hidden and
  // its old text stays in place.
  const bool active = routes_.uploads != nullptr && routes_.uploads->active();
  if (active)
    uploadSubtitle_->set_text(
        std::to_string(std::lround(routes_.uploads->service().progress() * 100)) + "%");
  uploadSubtitle_->set_visible(active);
}

void HomeScreen::offerUploadResume() {
  if (routes_.uploads == nullptr)
    return;
  upload::WgsUploadService& service = routes_.uploads->service();
  // Must come before job() is read, so that a job saved earlier can be offered.
  service.loadSavedJob();
  const upload::WgsUploadJob* job = service.job();
  // Nothing is offered without a job, or while the job is already running.
  if (job == nullptr || uploadRunning(service.phase()))
    return;
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  if (host == nullptr)
    return;
  const std::string percent = std::to_string(std::lround(service.progress() * 100));
  ui::Snackbar snackbar{.text = texts_->homeResumeUpload(job->fileName, percent),
                        .duration = std::chrono::seconds(15)};
  snackbar.action = ui::SnackbarAction{texts_->commonResume(), [this, &service] {
                                         // Started without waiting, so the upload screen opens at
                                         // once and shows the resumed job.
                                         scope_.spawn(service.resume());
                                         if (routes_.uploads != nullptr)
                                           routes_.uploads->openScreen(*this);
                                       }};
  // The offer goes as soon as the upload runs, however it was started.
  auto handle = std::make_shared<ui::SnackbarHandle>();
  // The two callbacks below need each other's results: the listener closes a snackbar that has not
  // been shown yet, and the closing callback removes a listener whose id is known only after it is
  // added. Shared objects let both values be filled in afterwards and live as long as either
  // callback does.
  auto listener = std::make_shared<int>(0);
  *listener = service.addListener([&service, handle] {
    if (uploadRunning(service.phase()))
      handle->close();
  });
  *handle = host->show(std::move(snackbar), [&service, listener](ui::SnackbarClosedReason) {
    // Runs when the snackbar closes, whatever the reason, so the service does not keep a listener
    // for an offer that is gone.
    service.removeListener(*listener);
  });
}

void HomeScreen::pushNotAvailable(const std::string& title) {
  push(Gtk::make_managed<NotAvailablePage>(title));
}

void HomeScreen::showSnackbar(const std::string& text, bool orange) {
  // Without a host above this screen the message is dropped.
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this)) {
    ui::Snackbar snackbar{.text = text, .duration = std::chrono::seconds(3)};
    if (orange)
      snackbar.background = ui::palette::kOrange;
    host->show(std::move(snackbar));
  }
}

async::Task<void> HomeScreen::openChat() {
  std::string failure;
  try {
    // A missing callback counts as a policy not yet accepted.
    const bool accepted = chatPolicyAccepted_ && chatPolicyAccepted_();
    auto open = model_->openChat(accepted);
    ChatRoute route = co_await open;
    // Each later branch also requires its screen's route, so an allowed chat without a screen ends
    // at the placeholder page in the last branch.
    if (route == ChatRoute::closed) {
      showSnackbar(texts_->homeChatBeta(), true);
    } else if (route == ChatRoute::chat && routes_.chatScreen) {
      push(routes_.chatScreen());
    } else if (route == ChatRoute::policy && routes_.chatPolicyScreen) {
      // Without a callback to ask, the declaration counts as missing and the policy screen is
      // opened with true.
      bool declared = false;
      if (routes_.hasAgeDeclaration) {
        auto asking = routes_.hasAgeDeclaration();
        declared = co_await asking;
      }
      push(routes_.chatPolicyScreen(!declared));
    } else {
      pushNotAvailable(texts_->homeTileChat());
    }
    // Success leaves here, so the lines after the handler run only for a failure.
    co_return;
  } catch (const std::exception& e) {
    // Lets a cancelled task end without showing the user an error message.
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error checking chat access: " + failure);
  showSnackbar(texts_->homeChatError(), false);
}

async::Task<void> HomeScreen::openForums() {
  std::string failure;
  try {
    auto open = model_->openForums();
    bool allowed = co_await open;
    // Access is tested before the route, so a refused user sees the beta message even when there
    // is no forum screen.
    if (!allowed)
      showSnackbar(texts_->homeForumsBeta(), true);
    else if (routes_.forumsScreen)
      push(routes_.forumsScreen());
    else
      pushNotAvailable(texts_->homeTileForums());
    co_return;
  } catch (const std::exception& e) {
    // As in openChat, cancellation passes through, and only real failures reach the log line and
    // the snackbar below.
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error checking forums access: " + failure);
  showSnackbar(texts_->homeForumsError(), false);
}

}  // namespace ov
