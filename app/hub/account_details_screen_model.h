#pragma once

#include <sigc++/signal.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/genome_list/genome_list_model.h"
#include "app/hub/account_details_backend.h"
#include "app/hub/account_details_sections.h"
#include "app/models/account_details.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

class AppLocalizations;
namespace settings {
class InstallationSettings;
}

// One information chip above the tiles.
struct HubChip {
  std::string icon;
  std::string text;

  bool operator==(const HubChip&) const = default;
};

// What the genome hub shows.
struct AccountDetailsScreenState {
  enum class Body { loading, page, noDetails };

  bool isLoading = true;
  // The loaded record; a failed reload keeps the one before.
  std::optional<AccountDetails> details;
  std::optional<std::string> email;
  bool totpEnabled = false;
  bool betaHormoneReady = false;
  // Built anew on every change while the record is shown; empty otherwise.
  std::vector<HubChip> chips;
  HubSections sections;
  // Section titles in the order of HubSection, as the catalogue words them.
  std::array<std::string, 4> sectionTitles;
  std::string noDetails;

  Body body() const {
    if (isLoading)
      return Body::loading;
    return details ? Body::page : Body::noDetails;
  }
};

// What the hub takes from the rest of the application besides its cloud reads.
struct AccountDetailsScreenHooks {
  // The catalogue in effect; asked at every build.
  std::function<const AppLocalizations&()> texts;
  // Empty: the report chat is not configured.
  std::function<bool()> chatConfigured;
  // Empty: there is no chat status to load.
  std::function<async::Task<void>()> loadReportChatStatus;
  std::function<void(const std::string& text)> copyText;
};

// The genome hub without its widgets: the start-up sequence against the backend, the record and
// the preferences it reads, the chips and sections they give, its messages and what returning
// from an opened screen reloads.
class AccountDetailsScreenModel {
 public:
  AccountDetailsScreenModel(HubArguments arguments, std::unique_ptr<GenomeHubBackend> backend,
                            const settings::InstallationSettings& settings,
                            AccountDetailsScreenHooks hooks);
  ~AccountDetailsScreenModel();
  AccountDetailsScreenModel(const AccountDetailsScreenModel&) = delete;
  AccountDetailsScreenModel& operator=(const AccountDetailsScreenModel&) = delete;

  const HubArguments& arguments() const { return arguments_; }
  const AccountDetailsScreenState& state() const { return state_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  // A transient message for the bottom of the window.
  sigc::signal<void(const std::string&)>& signal_message() { return message_; }
  // The one-time jumps a build asks for, told right after the change that built it.
  sigc::signal<void(const HubJumps&)>& signal_jumps() { return jumps_; }

  // Starts the start-up sequence; later calls do nothing.
  void start();
  // The hub is closed: its work stops and nothing more is told.
  void stop();

  // A screen opened from the hub has closed.
  void returnedFrom(HubTarget::OnReturn onReturn);
  void copyCustId();
  std::string storeBannerUrl() const;
  std::string partnerFormulaUrl() const;
  bool chatConfigured() const;

 private:
  // The start-up sequence and its steps; the record and the MFA preference are read again on
  // return from the screens that change them.
  async::Task<void> initPreferences();
  async::Task<void> fetchUserEmail();
  async::Task<void> fetchAccountDetails();
  async::Task<void> checkBetaHormoneReport();
  async::Task<void> loadMfaPreference();
  async::Task<void> loadChatStatus();
  // Builds what follows from the state and tells the view.
  void update();
  void rebuild(const AppLocalizations& texts);
  void tell(const std::string& text);

  HubArguments arguments_;
  std::unique_ptr<GenomeHubBackend> backend_;
  const settings::InstallationSettings& settings_;
  AccountDetailsScreenHooks hooks_;
  AccountDetailsScreenState state_;
  HubJumpMarkers jumpMarkers_;
  bool started_ = false;
  bool stopped_ = false;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> message_;
  sigc::signal<void(const HubJumps&)> jumps_;
  async::TaskScope scope_{"AccountDetails"};
};

}  // namespace ov
