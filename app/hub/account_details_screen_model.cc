/*
 * Reads the user's address, the account record, the state of one beta report and the MFA
 * preference from the backend, and turns them into the chips, sections, messages and jumps a view
 * shows. start() spawns initPreferences(), whose steps write into state_ and call update();
 * update() derives the visible parts through rebuild() and emits them. The coroutines run in
 * scope_, so stop() cancels them together, and returnedFrom() runs single steps again there. A
 * view has to connect its signals before start(), because that call already emits the first
 * change.
 */
#include "app/hub/account_details_screen_model.h"

#include <exception>
#include <utility>

#include "app/l10n/app_localizations.h"
#include "app/legacy_reports/legacy_reports_beta.h"
#include "app/services/store_links.h"
#include "platform/async/errors.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/log/redact.h"
#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

const log::Logger kLog{"GenomeHub"};

// Written in every build, so never with an address, a token or a whole id in it.
void debugPrint(const std::string& line) {
  // Callers shorten ids and redact the address themselves, but pass exception texts and error
  // dumps as they come; this pass over the finished line is what covers those.
  kLog.print(log::redact(line));
}

// The type, gender and date come from the hub's arguments, the imputation state from the loaded
// record. A "Microarray" account gets four chips, another type three.
std::vector<HubChip> chipsFor(const HubArguments& arguments, const AccountDetails& record,
                              const AppLocalizations& texts) {
  std::vector<HubChip> chips{{"science", arguments.accountType}};
  if (arguments.accountType == "Microarray") {
    // imputed() may be absent; comparing with true puts absent together with false, so an unknown
    // state shows the hourglass.
    if (record.imputed() == true)
      chips.push_back({"check_circle", texts.idImputed()});
    else
      chips.push_back({"hourglass_empty", texts.idNotImputed()});
  }
  GenomeListTexts genders;
  genders.genderMale = texts.genderMale();
  genders.genderFemale = texts.genderFemale();
  chips.push_back({"person", genderLabel(arguments.gender, genders)});
  chips.push_back({"calendar_today", texts.idCreated(arguments.creationDate)});
  return chips;
}

}  // namespace

// The backend is owned, while the settings are kept by reference and must outlive the model. No
// read begins before start().
AccountDetailsScreenModel::AccountDetailsScreenModel(HubArguments arguments,
                                                     std::unique_ptr<GenomeHubBackend> backend,
                                                     const settings::InstallationSettings& settings,
                                                     AccountDetailsScreenHooks hooks)
    : arguments_(std::move(arguments)),
      backend_(std::move(backend)),
      settings_(settings),
      hooks_(std::move(hooks)) {}

AccountDetailsScreenModel::~AccountDetailsScreenModel() {
  stop();
}

void AccountDetailsScreenModel::start() {
  if (started_ || stopped_)
    return;
  // Set before the spawn, so a second call cannot run the sequence twice. After stop() the check
  // above turns start() away for good, as neither flag is ever reset.
  started_ = true;
  update();
  scope_.spawn(initPreferences());
}

void AccountDetailsScreenModel::stop() {
  // Set before the cancel, so returnedFrom() can add no new work to a scope that is closing.
  stopped_ = true;
  scope_.cancelAll();
}

// Asked anew on each call, so a later build can gain or lose the chat tile.
bool AccountDetailsScreenModel::chatConfigured() const {
  return hooks_.chatConfigured && hooks_.chatConfigured();
}

std::string AccountDetailsScreenModel::storeBannerUrl() const {
  return storeUrl(arguments_.custID, "app_account_store_banner", std::nullopt, settings_);
}

std::string AccountDetailsScreenModel::partnerFormulaUrl() const {
  return "https://" + settings_.partnerFormulaHost() + "/custom/" + arguments_.custID;
}

void AccountDetailsScreenModel::returnedFrom(HubTarget::OnReturn onReturn) {
  if (stopped_)
    return;
  switch (onReturn) {
    case HubTarget::OnReturn::reloadDetails:
      // This is the record step alone, not the whole sequence. It sets isLoading, so the page
      // gives way to the loading body until the answer is in.
      scope_.spawn(fetchAccountDetails());
      return;
    case HubTarget::OnReturn::reloadMfaPreference:
      scope_.spawn(loadMfaPreference());
      return;
    case HubTarget::OnReturn::nothing:
      return;
  }
}

void AccountDetailsScreenModel::copyCustId() {
  if (stopped_)
    return;
  hooks_.copyText(arguments_.custID);
  tell(hooks_.texts().idCopied());
}

// The steps run one after another because checkBetaHormoneReport() needs the address that
// fetchUserEmail() stores. Each step handles its own failures, so a failed one does not hold up
// the next; a cancellation passes through and ends the sequence.
async::Task<void> AccountDetailsScreenModel::initPreferences() {
  auto emailTask = fetchUserEmail();
  co_await emailTask;
  auto detailsTask = fetchAccountDetails();
  co_await detailsTask;
  auto betaTask = checkBetaHormoneReport();
  co_await betaTask;
  auto mfaTask = loadMfaPreference();
  co_await mfaTask;
  update();
}

async::Task<void> AccountDetailsScreenModel::fetchUserEmail() {
  try {
    auto emailTask = backend_->userEmail();
    state_.email = co_await emailTask;
    debugPrint("User email fetched: " + log::redactEmails(*state_.email));
    // Spawned, not awaited, so the record does not wait for the chat status.
    if (hooks_.loadReportChatStatus)
      scope_.spawn(loadChatStatus());
  } catch (const std::exception& error) {
    // Has to stand first in the handler: a cancellation must leave here, not be logged as a failed
    // read and followed by update().
    async::rethrowIfCancelled();
    debugPrint(std::string("Error fetching user email: ") + error.what());
    state_.email.reset();
  }
  update();
}

async::Task<void> AccountDetailsScreenModel::fetchAccountDetails() {
  state_.isLoading = true;
  update();
  debugPrint("Fetching AccountDetails for custID: " + log::shortenId(arguments_.custID));
  try {
    auto detailsTask = backend_->getAccountDetails(arguments_.custID);
    GenomeHubBackend::DetailsAnswer answer = co_await detailsTask;
    // Tested before the details, so an answer carrying both errors and a record counts as failed
    // and its record is dropped.
    if (!answer.errors.empty()) {
      debugPrint("Errors fetching AccountDetails: " + answer.errors.dump());
      tell(hooks_.texts().idLoadFailed());
    } else if (!answer.details) {
      debugPrint("No AccountDetails found for custID: " + log::shortenId(arguments_.custID));
      tell(hooks_.texts().idNotFound());
    } else {
      debugPrint("Successfully fetched AccountDetails for custID: " +
                 log::shortenId(arguments_.custID));
      state_.details = std::move(*answer.details);
    }
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    debugPrint(std::string("Unexpected error fetching account details: ") + error.what());
    tell(hooks_.texts().idUnexpectedError());
  }
  // Reached after success and failure alike. body() then gives the page if any record is held, an
  // earlier one included, and noDetails otherwise.
  state_.isLoading = false;
  update();
}

async::Task<void> AccountDetailsScreenModel::loadMfaPreference() {
  try {
    auto totpTask = backend_->totpEnabled();
    // Assigned only when the read succeeds. The value decides whether buildHubSections() offers
    // downloads or a locked tile.
    state_.totpEnabled = co_await totpTask;
    update();
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    // Left as it was; nothing is shown.
  }
}

async::Task<void> AccountDetailsScreenModel::loadChatStatus() {
  try {
    auto statusTask = hooks_.loadReportChatStatus();
    co_await statusTask;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    // The status load reports its own failures.
  }
  // Also runs after a failed load, so the sections are built again with whatever chatConfigured()
  // now says.
  update();
}

async::Task<void> AccountDetailsScreenModel::checkBetaHormoneReport() {
  if (!LegacyReportsBeta::isEnabledFor(state_.email, settings_))
    co_return;
  try {
    // The server keys the request by the whole genome id (only log lines shorten it).
    const std::string requestKey = "hormone_" + arguments_.custID;
    auto requestTask = backend_->getReportRequest(requestKey);
    const std::optional<json::Json> data = co_await requestTask;
    // An empty answer counts as not completed, and data that is not JSON throws into the handler
    // below. The flag is only ever raised, so a later failure cannot take the tile away.
    if (data && reportRequestCompleted(*data)) {
      state_.betaHormoneReady = true;
      update();
    }
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    debugPrint(std::string("Beta hormone report check failed: ") + error.what());
  }
}

void AccountDetailsScreenModel::tell(const std::string& text) {
  message_.emit(text);
}

void AccountDetailsScreenModel::update() {
  rebuild(hooks_.texts());
  changed_.emit();
  // planHubJumps() marks the pathway jump as used even when it finds no report. Planning while the
  // record is loading, with empty sections, would spend the jump before the page exists.
  if (state_.body() != AccountDetailsScreenState::Body::page)
    return;
  const HubJumps jumps = planHubJumps(state_.sections, arguments_.openPathway, arguments_.openChat,
                                      chatConfigured(), jumpMarkers_);
  if (jumps.pathwayKey || jumps.chat)
    jumps_.emit(jumps);
}

void AccountDetailsScreenModel::rebuild(const AppLocalizations& texts) {
  state_.sectionTitles = {texts.idSectionYourReports(), texts.idSectionFreeReports(),
                          texts.idSectionTools(), texts.idSectionYourData()};
  state_.noDetails = texts.idNoDetails();
  // The titles and the empty-page text above are needed in every body; chips and tiles belong to a
  // shown record and are cleared, so none stay behind during a reload. Past this check
  // state_.details holds a value.
  if (state_.body() != AccountDetailsScreenState::Body::page) {
    state_.chips.clear();
    state_.sections = {};
    return;
  }
  const AccountDetails& record = *state_.details;
  state_.chips = chipsFor(arguments_, record, texts);
  const HubInputs inputs{
      .custID = arguments_.custID,
      .accountType = arguments_.accountType,
      .gender = arguments_.gender,
      .record = record,
      .email = state_.email,
      .totpEnabled = state_.totpEnabled,
      .betaHormoneReady = state_.betaHormoneReady,
      .chatConfigured = chatConfigured(),
      .watchLinkEnabled = settings_.watchLinkTesters().contains(state_.email),
      .reportBetaEnabled = LegacyReportsBeta::isEnabledFor(state_.email, settings_)};
  state_.sections = buildHubSections(inputs, texts);
}

}  // namespace ov
