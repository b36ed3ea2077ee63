#include "app/account_details_screen.h"

#include <glibmm/main.h>

#include <algorithm>
#include <iostream>
#include <utility>

#include "app/l10n/app_localizations.h"
#include "app/legacy_report_screens.h"
#include "app/widgets/hub_tile_card.h"
#include "app/widgets/not_available_page.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "platform/async/errors.h"
#include "platform/desktop/clipboard.h"
#include "ui/chip.h"
#include "ui/css.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

// Toolkit diagnostics reach standard output in every build.
void debugPrint(const std::string& line) {
  std::cout << line << std::endl;
}

std::string upper(const std::string& text) {
  std::string result = text;
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

}  // namespace

async::Task<std::string> CloudGenomeHubBackend::userEmail() {
  CloudGenomeListBackend list;
  auto emailTask = list.userEmail();
  co_return co_await emailTask;
}

async::Task<GenomeHubBackend::DetailsAnswer> CloudGenomeHubBackend::getAccountDetails(
    std::string custID) {
  const cloud::GraphQLRequest request =
      cloud::ModelRequests::get(AccountDetails::schema(), AccountDetailsModelIdentifier(custID));
  auto responseTask = cloud::CloudClient::instance().api().query(request);
  const cloud::GraphQLResponse response = co_await responseTask;
  DetailsAnswer answer;
  for (const auto& error : response.errors)
    answer.errors.push_back(json::Json{{"message", error.message}, {"errorType", error.errorType}});
  if (answer.errors.empty()) {
    const auto model = cloud::decodeModel(AccountDetails::classType(), request, response);
    if (const auto* details = dynamic_cast<const AccountDetails*>(model.get()))
      answer.details = *details;
  }
  co_return answer;
}

async::Task<bool> CloudGenomeHubBackend::totpEnabled() {
  auto preferenceTask = cloud::CloudClient::instance().auth().fetchMfaPreference();
  const cloud::MfaPreference preference = co_await preferenceTask;
  co_return preference.enabled.count(cloud::MfaType::totp) > 0;
}

AccountDetailsScreen::AccountDetailsScreen(HubArguments arguments,
                                           std::unique_ptr<GenomeHubBackend> backend)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      arguments_(std::move(arguments)),
      backend_(backend ? std::move(backend) : std::make_unique<CloudGenomeHubBackend>()) {
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  body_.add(loading_, "loading");
  page_.set_margin_top(16);
  page_.set_margin_bottom(16);
  page_.set_margin_start(16);
  page_.set_margin_end(16);
  page_.set_halign(Gtk::ALIGN_FILL);
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  page_.pack_start(chips_, false, false);
  page_.pack_start(sectionsBox_, false, false);
  scroll_.add(page_);
  body_.add(scroll_, "page");
  body_.add(noDetails_, "none");
  show_all();
  // Screens of the tiles that are not built yet open the shared page that says so.
  openTile_.connect(sigc::track_obj(
      [this](const HubTile& tile) {
        auto* navigator = ui::Navigator::of(*this);
        if (navigator == nullptr)
          return;
        Gtk::Widget* screen = nullptr;
        auto config = sections_.legacyScreens.find(tile.target.panel);
        if (tile.target.kind == HubTarget::Kind::legacyReport &&
            config != sections_.legacyScreens.end())
          screen = makeLegacyReportScreen(config->second, arguments_.custID);
        navigator->push(screen ? *screen : *Gtk::manage(new NotAvailablePage(tile.title)));
      },
      *this));
}

AccountDetailsScreen::~AccountDetailsScreen() = default;

void AccountDetailsScreen::on_map() {
  Gtk::Box::on_map();
  if (started_)
    return;
  started_ = true;
  const AppLocalizations& texts = AppLocalizations::of(*this);
  appBar_.setTitle(texts.idTitle());
  appBar_.setSubtitle(arguments_.custID);
  appBar_.addAction("content_copy", texts.idCopyTooltip(), [this] { copyCustId(); });
  noDetails_.set_text(texts.idNoDetails());
  render();
  scope_.spawn(initPreferences());
}

void AccountDetailsScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  if (!started_ || details_.empty() || columns() == shownColumns_)
    return;
  Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
}

int AccountDetailsScreen::columns() const {
  // The section gets the page's width: the window less the insets, at most 1000.
  const int width = std::min(get_allocated_width() - 32, 1000);
  return hubSectionColumns(width);
}

async::Task<void> AccountDetailsScreen::initPreferences() {
  auto emailTask = fetchUserEmail();
  co_await emailTask;
  auto detailsTask = fetchAccountDetails();
  co_await detailsTask;
  auto mfaTask = loadMfaPreference();
  co_await mfaTask;
  render();
}

async::Task<void> AccountDetailsScreen::fetchUserEmail() {
  try {
    auto emailTask = backend_->userEmail();
    email_ = co_await emailTask;
    debugPrint("User email fetched: " + *email_);
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& error) {
    debugPrint(std::string("Error fetching user email: ") + error.what());
    email_.reset();
  }
  render();
}

async::Task<void> AccountDetailsScreen::fetchAccountDetails() {
  isLoading_ = true;
  render();
  debugPrint("Fetching AccountDetails for custID: " + arguments_.custID);
  try {
    auto detailsTask = backend_->getAccountDetails(arguments_.custID);
    GenomeHubBackend::DetailsAnswer answer = co_await detailsTask;
    const AppLocalizations& texts = AppLocalizations::of(*this);
    if (!answer.errors.empty()) {
      debugPrint("Errors fetching AccountDetails: " + answer.errors.dump());
      showMessage(texts.idLoadFailed());
    } else if (!answer.details) {
      debugPrint("No AccountDetails found for custID: " + arguments_.custID);
      showMessage(texts.idNotFound());
    } else {
      debugPrint("Successfully fetched AccountDetails for custID: " + arguments_.custID);
      details_ = {std::move(*answer.details)};
    }
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& error) {
    debugPrint(std::string("Unexpected error fetching account details: ") + error.what());
    showMessage(AppLocalizations::of(*this).idUnexpectedError());
  }
  isLoading_ = false;
  render();
}

async::Task<void> AccountDetailsScreen::loadMfaPreference() {
  try {
    auto totpTask = backend_->totpEnabled();
    totpEnabled_ = co_await totpTask;
    render();
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception&) {
    // Left as it was; nothing is shown.
  }
}

void AccountDetailsScreen::showMessage(const std::string& text) {
  if (auto* host = ui::SnackbarHost::of(*this))
    host->show(text);
}

void AccountDetailsScreen::copyCustId() {
  desktop::copyText(arguments_.custID);
  showMessage(AppLocalizations::of(*this).idCopied());
}

void AccountDetailsScreen::render() {
  if (!started_)
    return;
  if (isLoading_) {
    body_.set_visible_child("loading");
    return;
  }
  if (details_.empty()) {
    body_.set_visible_child("none");
    return;
  }
  const AppLocalizations& texts = AppLocalizations::of(*this);
  for (Gtk::Widget* chip : chips_.get_children())
    delete chip;
  const auto addChip = [&](const char* icon, const std::string& text) {
    auto* chip = Gtk::manage(new ui::Chip(icon, text));
    chips_.add(*chip);
  };
  addChip("science", arguments_.accountType);
  if (arguments_.accountType == "Microarray") {
    if (details_.front().imputed() == true)
      addChip("check_circle", texts.idImputed());
    else
      addChip("hourglass_empty", texts.idNotImputed());
  }
  GenomeListTexts genders;
  genders.genderMale = texts.genderMale();
  genders.genderFemale = texts.genderFemale();
  addChip("person", genderLabel(arguments_.gender, genders));
  addChip("calendar_today", texts.idCreated(arguments_.creationDate));
  chips_.show_all();
  renderSections(texts);
  body_.set_visible_child("page");
}

void AccountDetailsScreen::renderSections(const AppLocalizations& texts) {
  HubInputs inputs{.custID = arguments_.custID,
                   .accountType = arguments_.accountType,
                   .gender = arguments_.gender,
                   .record = details_.front(),
                   .email = email_,
                   .totpEnabled = totpEnabled_,
                   .betaHormoneReady = betaHormoneReady_};
  sections_ = buildHubSections(inputs, texts);
  for (Gtk::Widget* child : sectionsBox_.get_children())
    delete child;
  shownColumns_ = columns();
  const std::string* titles[] = {&texts.idSectionYourReports(), &texts.idSectionFreeReports(),
                                 &texts.idSectionTools(), &texts.idSectionYourData()};
  for (std::size_t s = 0; s < sections_.tiles.size(); ++s) {
    const auto& tiles = sections_.tiles[s];
    if (tiles.empty())
      continue;
    auto* title = Gtk::manage(new Gtk::Label(upper(*titles[s])));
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
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const HubTile& tile = tiles[i];
      HubTileLook look{tile.title, tile.icon,     tile.subtitle,
                       tile.badge, tile.external, tile.locked};
      auto* card = Gtk::manage(
          new HubTileCard(look, sigc::track_obj([this, tile] { openTile_.emit(tile); }, *this)));
      card->set_hexpand(true);
      grid->attach(*card, static_cast<int>(i) % shownColumns_, static_cast<int>(i) / shownColumns_);
    }
    // Empty cells keep a lone last tile as wide as the tiles above it.
    for (int c = static_cast<int>(tiles.size()); c < shownColumns_; ++c)
      grid->attach(*Gtk::manage(new Gtk::Box()), c, 0);
    sectionsBox_.pack_start(*grid, false, false);
  }
  sectionsBox_.show_all();
}

}  // namespace ov
