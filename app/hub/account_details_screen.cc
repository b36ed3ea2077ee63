/*
 * Shows one genome's hub and opens its tiles. The model loads the state and signals changes, and
 * each render rebuilds the chips, the map of report screen builders and the tile grids from that
 * state. A click on a tile goes through the open-tile signal to a screen pushed on the navigator.
 * The same builders are handed to the chat, the genome explorer and the genome links, so they may
 * run after the hub is gone. Work starts when the hub is first mapped and ends once, at
 * destruction.
 */
#include "app/hub/account_details_screen.h"

#include <glibmm/main.h>

#include <algorithm>
#include <utility>

#include "app/almanix/nutrition_access_page.h"
#include "app/genome_explorer/genome_links.h"
#include "app/hub/account_details_open_url.h"
#include "app/hub/account_details_routes.h"
#include "app/hub/genome_explorer_route.h"
#include "app/hub/legacy_report_screens.h"
#include "app/imputation/data_request_context.h"
#include "app/imputation/imputation_request_screen.h"
#include "app/imputation/imputed_data_download_screen.h"
#include "app/l10n/app_language.h"
#include "app/l10n/app_localizations.h"
#include "app/legacy_reports/pdf/deliver_report_pdf.h"
#include "app/pgx_wizard/pgx_wizard_screen.h"
#include "app/pinnacor/pinnacor_report_screen.h"
#include "app/profile/profile_routes.h"
#include "app/services/app_services.h"
#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "app/trait_reports/trait_report_screen.h"
#include "app/watch_link/watch_link_route.h"
#include "app/widgets/hub_tile_card.h"
#include "app/widgets/not_available_page.h"
#include "platform/desktop/clipboard.h"
#include "platform/text/case_mapping.h"
#include "ui/chip.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

Gtk::Widget* notAvailable(const std::string& title) {
  return Gtk::manage(new NotAvailablePage(title));
}

// The text is dropped silently when no snackbar host is found for the widget.
void tell(Gtk::Widget& context, const std::string& text) {
  if (auto* host = ui::SnackbarHost::of(context))
    host->show(text);
}

}  // namespace

// The routes parameter is moved into routes_ before the model is built, so the model's hooks read
// the member and not the emptied parameter. This holds only while routes_ is declared before
// model_. The model's callbacks also capture this, which is why dispose() stops the model.
AccountDetailsScreen::AccountDetailsScreen(HubArguments arguments, AppServices& services,
                                           HubRoutes routes,
                                           std::unique_ptr<GenomeHubBackend> backend)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      routes_(std::move(routes)),
      model_(std::move(arguments),
             backend ? std::move(backend) : std::make_unique<CloudGenomeHubBackend>(services.cloud),
             services.settings,
             {.texts = [this]() -> const AppLocalizations& { return AppLocalizations::of(*this); },
              .chatConfigured =
                  [this] { return routes_.reportChatConfigured && routes_.reportChatConfigured(); },
              .loadReportChatStatus = routes_.loadReportChatStatus,
              .copyText = [](const std::string& text) { desktop::copyText(text); }}),
      statusBanner_({0, 0, 0, 12}, &services.statusBanner) {
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  // The names "loading", "page" and "none" are the keys by which render() picks the visible child,
  // so they have to change together.
  body_.add(loading_, "loading");
  pageWidth_.set_margin_top(16);
  pageWidth_.set_margin_bottom(16);
  pageWidth_.set_margin_start(16);
  pageWidth_.set_margin_end(16);
  // The grid is laid out again for the width it gets, so its width asks nothing of the window.
  scroll_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
  page_.pack_start(statusBanner_, false, false);
  page_.pack_start(chips_, false, false);
  page_.pack_start(sectionsBox_, false, false);
  storeBanner_.set_margin_top(32);
  storeBanner_.set_margin_bottom(32);
  page_.pack_start(storeBanner_, false, false);
  pageWidth_.add(page_);
  scroll_.add(pageWidth_);
  body_.add(scroll_, "page");
  body_.add(noDetails_, "none");
  show_all();
  // The hub is the first listener of its own signal: a tile click opens the target here, and
  // listeners added through signal_open_tile() hear it afterwards.
  openTile_.connect(sigc::track_obj([this](const HubTile& tile) { open(tile); }, *this));
  model_.signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  model_.signal_message().connect(
      sigc::track_obj([this](const std::string& text) { showMessage(text); }, *this));
  model_.signal_jumps().connect(
      sigc::track_obj([this](const HubJumps& jumps) { scheduleJumps(jumps); }, *this));
  // A closed page is destroyed at once but may be freed later; the hub ends at the first.
  g_signal_connect(gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<AccountDetailsScreen*>(self)->dispose();
                   }),
                   this);
}

AccountDetailsScreen::~AccountDetailsScreen() {
  dispose();
}

// Runs from the destroy signal and again from the destructor, so the flag makes the second call do
// nothing. Resetting alive_ turns off the return actions and report actions that others still
// hold; after that the model stops and pages still being opened in the browser are cancelled.
void AccountDetailsScreen::dispose() {
  if (disposed_)
    return;
  disposed_ = true;
  // A target that another hub has set since stays.
  services_.genomeLinks.clearTarget(model_.arguments().custID);
  alive_.reset();
  model_.stop();
  scope_.cancelAll();
}

// A widget can be mapped more than once, but the titles, the copy action, the store banner and the
// model's start belong to the first time. Without the started_ check a second map would add
// another copy action and start the model again.
void AccountDetailsScreen::on_map() {
  Gtk::Box::on_map();
  if (started_)
    return;
  started_ = true;
  const AppLocalizations& texts = AppLocalizations::of(*this);
  appBar_.setTitle(texts.idTitle());
  appBar_.setSubtitle(model_.arguments().custID);
  appBar_.addAction("content_copy", texts.idCopyTooltip(), [this] { model_.copyCustId(); });
  buildStoreBanner(texts);
  model_.start();
}

// Renders again only when the new width changes the number of columns. The render waits for idle
// because replacing children during an allocation would disturb the layout pass that is under way.
// It stores the new count in shownColumns_, so the allocations that follow find nothing to do and
// no loop arises.
void AccountDetailsScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  if (!started_ || !model_.state().details || columns() == shownColumns_)
    return;
  Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
}

int AccountDetailsScreen::columns() const {
  // The section gets the page's width: the window less the insets, at most 1000.
  const int width = std::min(get_allocated_width() - 32, 1000);
  return hubSectionColumns(width);
}

void AccountDetailsScreen::showMessage(const std::string& text) {
  tell(*this, text);
}

// Called once, from the first map, since the button can hold only one child. The address is asked
// of the model at each click and not stored here.
void AccountDetailsScreen::buildStoreBanner(const AppLocalizations& texts) {
  using namespace ui::palette;
  storeBanner_.set_relief(Gtk::RELIEF_NONE);
  storeBanner_.set_name("hub-store-banner");
  ui::setWidgetCss(storeBanner_, "border-radius: 14px; padding: 16px; background: " + kTeal.css() +
                                     "; border: none;");
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 14));
  row->pack_start(*Gtk::manage(new ui::Icon("storefront", 28, kWhite)), false, false);
  auto* lines = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* title = Gtk::manage(new Gtk::Label(texts.idStoreTitle()));
  title->set_xalign(0);
  ui::setWidgetCss(*title, "color: white; font-size: 17px; font-weight: 600;");
  auto* subtitle = Gtk::manage(new Gtk::Label(texts.idStoreSubtitle()));
  subtitle->set_xalign(0);
  subtitle->set_line_wrap(true);
  ui::setWidgetCss(*subtitle, "color: " + kWhite.css() + "; font-size: 13px;");
  lines->pack_start(*title, false, false);
  lines->pack_start(*subtitle, false, false);
  lines->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*lines, true, true);
  row->pack_end(*Gtk::manage(new ui::Icon("open_in_new", 22, kWhite)), false, false);
  storeBanner_.add(*row);
  storeBanner_.show_all();
  storeBanner_.signal_clicked().connect(sigc::track_obj(
      [this] { scope_.spawn(openUrl(services_.launcher, *this, model_.storeBannerUrl())); },
      *this));
}

// Takes over the screen in every case. Without a navigator no parent would ever own it, so it is
// deleted here and the caller must not touch it after the call.
void AccountDetailsScreen::push(Gtk::Widget& screen, HubTarget::OnReturn onReturn) {
  auto* navigator = ui::Navigator::of(*this);
  if (navigator == nullptr) {
    delete &screen;
    return;
  }
  if (onReturn == HubTarget::OnReturn::nothing) {
    navigator->push(screen);
    return;
  }
  // The navigator may keep this callback longer than the hub lives, so it holds only a weak
  // pointer and checks it before using this. The screen's result is ignored; the model learns just
  // which return action to run.
  navigator->push(screen, [this, alive = std::weak_ptr<int>(alive_), onReturn](const std::any&) {
    if (alive.expired())
      return;
    model_.returnedFrom(onReturn);
  });
}

Gtk::Widget* AccountDetailsScreen::imputationRequest() {
  return Gtk::make_managed<ImputationRequestScreen>(model_.arguments().custID,
                                                    services_.dataRequests);
}

// The panel names the report the chat is asked about: the ask action passes its report's key,
// while the chat tile and the chat jump pass none. An empty hook gives the not-available page, so
// the result can be pushed in that case too.
Gtk::Widget* AccountDetailsScreen::reportChat(const std::optional<std::string>& panel) {
  const auto& route = routes_.reportChat;
  if (!route)
    return notAvailable(AppLocalizations::of(*this).toolAskAboutReports());
  return route(model_.arguments().custID, reportScreens_, panel);
}

void AccountDetailsScreen::open(const HubTile& tile) {
  const HubTarget& target = tile.target;
  // An unlocked tile with a filed screen opens the same builder that the chat and the explorer
  // use. A locked tile skips the map even if another tile filed the same key. Its kind then
  // decides below, where the report kinds have no case of their own and end in the not-available
  // page.
  if (!tile.locked) {
    const auto filed = reportScreens_.find(target.panel);
    if (filed != reportScreens_.end()) {
      push(*filed->second());
      return;
    }
  }
  switch (target.kind) {
    case HubTarget::Kind::imputationRequest:
      push(*imputationRequest(), target.onReturn);
      return;
    case HubTarget::Kind::uploadedDataDownload:
      push(*Gtk::make_managed<ImputedDataDownloadScreen>(
          DataDownloadArguments::uploadedData(model_.arguments().custID,
                                              services_.dataRequests.supportAddress),
          services_.dataRequests));
      return;
    case HubTarget::Kind::imputedDataDownload:
      push(*Gtk::make_managed<ImputedDataDownloadScreen>(
          DataDownloadArguments::imputedData(model_.arguments().custID), services_.dataRequests));
      return;
    case HubTarget::Kind::reportChat:
      push(*reportChat(std::nullopt));
      return;
    case HubTarget::Kind::genomeExplorer:
      // The explorer needs the loaded account record, so without details the tile opens the
      // not-available page. With them, the configured hook goes first and the built-in explorer is
      // used when the hook is empty.
      if (const auto& record = model_.state().details) {
        const HubArguments& hub = model_.arguments();
        const GenomeLinkTarget explored{hub.custID, hub.accountType, *record, reportScreens_,
                                        hub.gender};
        push(routes_.genomeExplorer ? *routes_.genomeExplorer(explored)
                                    : *makeGenomeExplorer(services_, explored));
      } else {
        push(*notAvailable(tile.title));
      }
      return;
    case HubTarget::Kind::partnerFormula:
      scope_.spawn(openUrl(services_.launcher, *this, model_.partnerFormulaUrl()));
      return;
    case HubTarget::Kind::profile:
      push(*makeProfileScreen(services_), target.onReturn);
      return;
    case HubTarget::Kind::garminWatch:
      push(*makeGarminWatchScreen(services_, model_.arguments().custID), target.onReturn);
      return;
    default:
      push(*notAvailable(tile.title), target.onReturn);
      return;
  }
}

// Refills the map from the current state, so state.details has to be set. The builders outlive
// this call and perhaps the hub: they keep their own copies of ids, titles, configs and the
// record, refer to services that have to outlive them, and reach the hub itself only through
// whileAlive.
void AccountDetailsScreen::buildReportScreens(const AccountDetailsScreenState& state) {
  reportScreens_.clear();
  const HubSections& sections = state.sections;
  const HubArguments& hub = model_.arguments();
  const AccountDetails& record = *state.details;
  const std::weak_ptr<int> alive = alive_;
  // Wraps an action that uses the hub so that it does nothing once alive_ has been reset. Any new
  // action that captures this and goes into a builder needs the same wrapper.
  const auto whileAlive = [alive](std::function<void()> action) {
    return [alive, action = std::move(action)] {
      if (!alive.expired())
        action();
    };
  };
  for (const auto& section : sections.tiles) {
    for (const HubTile& tile : section) {
      const std::string& key = tile.target.panel;
      // Only unlocked tiles whose key is listed in reportKeys get a builder. When two such tiles
      // share a key, the later one replaces the earlier.
      if (tile.locked || key.empty() ||
          std::find(sections.reportKeys.begin(), sections.reportKeys.end(), key) ==
              sections.reportKeys.end())
        continue;
      if (tile.target.kind == HubTarget::Kind::legacyLinksPage) {
        // Nutrition has a page of its own and is handled before the lookup below, so on this path
        // it needs no entry in legacyScreens.
        if (key == "nutrition") {
          reportScreens_[key] = [&almanix = services_.almanix, custID = hub.custID,
                                 record]() -> Gtk::Widget* {
            return Gtk::make_managed<NutritionAccessPage>(almanix, custID, record);
          };
          continue;
        }
        // Here at() throws when the key has no config, so each other links-page tile needs an
        // entry in legacyScreens. The lookup runs while the map is being built, not when the
        // screen is opened.
        reportScreens_[key] = [config = sections.legacyScreens.at(key), custID = hub.custID,
                               title = tile.title, &services = services_] {
          Gtk::Widget* page =
              makeLegacyLinksPage(config, custID, LegacyReportServices::of(services));
          return page ? page : notAvailable(title);
        };
        continue;
      }
      if (tile.target.kind == HubTarget::Kind::pinnacorReport) {
        reportScreens_[key] = [custID = hub.custID, accountType = hub.accountType,
                               &services = services_] {
          return Gtk::make_managed<PinnacorReportScreen>(custID, accountType,
                                                         traitReportContext(services));
        };
        continue;
      }
      if (tile.target.kind == HubTarget::Kind::hormoneReport) {
        reportScreens_[key] = [custID = hub.custID, accountType = hub.accountType,
                               email = state.email, &services = services_] {
          return Gtk::make_managed<HormoneReportScreen>(custID, accountType, email,
                                                        hormoneReportContext(services));
        };
        continue;
      }
      if (tile.target.kind == HubTarget::Kind::pgxWizard) {
        reportScreens_[key] = [custID = hub.custID, &pgx = services_.pgx] {
          return Gtk::make_managed<PgxWizardScreen>(custID, "PGx Search", false, pgx);
        };
        continue;
      }
      const bool trait = tile.target.kind == HubTarget::Kind::histamineReport ||
                         tile.target.kind == HubTarget::Kind::skincareReport;
      if (trait) {
        const TraitKind kind = tile.target.kind == HubTarget::Kind::histamineReport
                                   ? TraitKind::histamine
                                   : TraitKind::skincare;
        reportScreens_[key] = [kind, custID = hub.custID, accountType = hub.accountType,
                               &services = services_] {
          return Gtk::make_managed<TraitReportScreen>(kind, custID, accountType,
                                                      traitReportContext(services));
        };
        continue;
      }
      // What is left is either a legacy report with a config or a tile that gets the not-available
      // page. The iterator is read further down only because this check has ruled out end().
      const auto config = sections.legacyScreens.find(key);
      if (tile.target.kind != HubTarget::Kind::legacyReport ||
          config == sections.legacyScreens.end()) {
        // Screens not built yet open the page that says so.
        reportScreens_[key] = [title = tile.title] { return notAvailable(title); };
        continue;
      }
      // The config's flags decide which actions are set. Those that push onto the hub's navigator
      // are wrapped in whileAlive; the classic nutrition page uses only its own copies and the
      // service, so it needs no wrapper.
      LegacyScreenActions actions;
      if (config->second.imputationAction) {
        actions.onImpute =
            whileAlive([this] { push(*imputationRequest(), HubTarget::OnReturn::reloadDetails); });
      }
      if (config->second.askAction)
        actions.onAsk = whileAlive([this, key] { push(*reportChat(key)); });
      if (key == "nutrition") {
        actions.classicPage = [&almanix = services_.almanix, custID = hub.custID,
                               record]() -> Gtk::Widget* {
          return Gtk::make_managed<NutritionAccessPage>(almanix, custID, record);
        };
      }
      if (config->second.pgxAction) {
        actions.onOpenPgxPanel = whileAlive([this] {
          push(*Gtk::make_managed<PgxWizardScreen>(model_.arguments().custID, "PGx Search", false,
                                                   services_.pgx));
        });
      }
      reportScreens_[key] = [config = config->second, custID = hub.custID, actions,
                             title = tile.title, &services = services_] {
        Gtk::Widget* screen =
            makeLegacyReportScreen(config, custID, LegacyReportServices::of(services), actions);
        return screen ? screen : notAvailable(title);
      };
    }
  }
}

// The pathway key has to be in the map from the last render already, since at() throws otherwise.
// The builder is copied, so a render that refills the map before idle does no harm. Both jumps run
// at the same idle priority in the order they are added: with both set, the pathway report is
// pushed first and the chat lands above it.
void AccountDetailsScreen::scheduleJumps(const HubJumps& jumps) {
  if (jumps.pathwayKey) {
    const ReportScreenBuilder builder = reportScreens_.at(*jumps.pathwayKey);
    Glib::signal_idle().connect_once(sigc::track_obj([this, builder] { push(*builder()); }, *this));
  }
  if (jumps.chat)
    Glib::signal_idle().connect_once(
        sigc::track_obj([this] { push(*reportChat(std::nullopt)); }, *this));
}

// Changes signalled before the first map or after disposal are ignored. The page body is valid
// only with details present, because renderSections() reads them unchecked. The page becomes
// visible last, after its chips and sections have been filled.
void AccountDetailsScreen::render() {
  if (!started_ || disposed_)
    return;
  const AccountDetailsScreenState& state = model_.state();
  noDetails_.set_text(state.noDetails);
  switch (state.body()) {
    case AccountDetailsScreenState::Body::loading:
      body_.set_visible_child("loading");
      return;
    case AccountDetailsScreenState::Body::noDetails:
      body_.set_visible_child("none");
      return;
    case AccountDetailsScreenState::Body::page:
      break;
  }
  renderChips(state);
  renderSections(state);
  body_.set_visible_child("page");
}

void AccountDetailsScreen::renderChips(const AccountDetailsScreenState& state) {
  // get_children() returns a separate list, so chips can be removed while the loop runs.
  for (Gtk::Widget* chip : chips_.get_children())
    ui::discardChild(chips_, *chip);
  for (const HubChip& chip : state.chips)
    chips_.add(*Gtk::manage(new ui::Chip(chip.icon, chip.text)));
  chips_.show_all();
}

void AccountDetailsScreen::renderSections(const AccountDetailsScreenState& state) {
  const HubArguments& hub = model_.arguments();
  // The builders come first because the genome link target set next is given this map; in the
  // other order links would get the screens of the previous render.
  buildReportScreens(state);
  services_.genomeLinks.setTarget(
      GenomeLinkTarget{hub.custID, hub.accountType, *state.details, reportScreens_, hub.gender});
  for (Gtk::Widget* child : sectionsBox_.get_children())
    ui::discardChild(sectionsBox_, *child);
  // Stored before the grids are built, so all sections share one count and on_size_allocate()
  // compares later widths with what is really shown.
  shownColumns_ = columns();
  const std::string& locked = AppLocalizations::of(*this).a11yLocked();
  const HubSections& sections = state.sections;
  // Titles and tile lists are matched by index, so an empty section is skipped here and not
  // removed from the lists; removing it would shift the titles after it.
  for (std::size_t s = 0; s < sections.tiles.size(); ++s) {
    const auto& tiles = sections.tiles[s];
    if (tiles.empty())
      continue;
    auto* title = Gtk::manage(
        new Gtk::Label(text::upperCase(state.sectionTitles[s], AppLanguage::codeOf(*this))));
    title->set_xalign(0);
    title->set_margin_top(28);
    title->set_margin_start(4);
    title->set_margin_bottom(10);
    ui::setWidgetCss(*title, "font-size: 12px; font-weight: bold; letter-spacing: 1px; color: " +
                                 ui::palette::kTealDark.css() + ";");
    sectionsBox_.pack_start(*title, false, false);
    auto* grid = Gtk::manage(new Gtk::Grid());
    grid->set_column_homogeneous(true);
    grid->set_row_spacing(12);
    grid->set_column_spacing(12);
    for (int c = 0; c < shownColumns_; ++c)
      grid->insert_column(c);
    // Empty cells keep a lone last tile as wide as the tiles above it.
    for (int c = static_cast<int>(tiles.size()); c < shownColumns_; ++c)
      grid->attach(*Gtk::manage(new Gtk::Box()), c, 0);
    // A grid lists its children last attached first: attached from the last tile, screen
    // readers meet them in reading order.
    for (std::size_t i = tiles.size(); i-- > 0;) {
      const HubTile& tile = tiles[i];
      HubTileLook look{tile.title,    tile.icon,   tile.subtitle, tile.badge,
                       tile.external, tile.locked, locked};
      // The card keeps its own copy of the tile, so a click does not depend on the state it was
      // rendered from.
      auto* card = Gtk::manage(
          new HubTileCard(look, sigc::track_obj([this, tile] { openTile_.emit(tile); }, *this)));
      card->set_hexpand(true);
      // Tiles fill row by row: with 3 columns, tile 4 goes to column 4 % 3 = 1 of row 4 / 3 = 1.
      // The column count has to be at least 1, or this divides by zero.
      grid->attach(*card, static_cast<int>(i) % shownColumns_, static_cast<int>(i) / shownColumns_);
    }
    sectionsBox_.pack_start(*grid, false, false);
  }
  sectionsBox_.show_all();
}

}  // namespace ov
