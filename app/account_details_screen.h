#pragma once

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <sigc++/signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account_details_sections.h"
#include "app/genome_list_model.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/json/json.h"
#include "ui/app_bar.h"
#include "ui/loading_indicator.h"
#include "ui/wrap_box.h"

namespace ov {

class AppLocalizations;

// What the genome hub reads from the cloud.
class GenomeHubBackend {
 public:
  struct DetailsAnswer {
    std::optional<AccountDetails> details;
    json::Json errors = json::Json::array();
  };

  virtual ~GenomeHubBackend() = default;
  virtual async::Task<std::string> userEmail() = 0;
  virtual async::Task<DetailsAnswer> getAccountDetails(std::string custID) = 0;
  // TOTP is among the user's enabled multi-factor methods.
  virtual async::Task<bool> totpEnabled() = 0;
};

class CloudGenomeHubBackend : public GenomeHubBackend {
 public:
  async::Task<std::string> userEmail() override;
  async::Task<DetailsAnswer> getAccountDetails(std::string custID) override;
  async::Task<bool> totpEnabled() override;
};

// The hub of one genome: what it is, and a tile for every report, tool and data download.
class AccountDetailsScreen : public Gtk::Box {
 public:
  // The backend defaults to the process-wide cloud client.
  explicit AccountDetailsScreen(HubArguments arguments,
                                std::unique_ptr<GenomeHubBackend> backend = nullptr);
  ~AccountDetailsScreen() override;

  bool isLoading() const { return isLoading_; }
  const HubSections& sections() const { return sections_; }
  // A tile was tapped; whoever shows the hub opens its target.
  sigc::signal<void(HubTile)>& signal_open_tile() { return openTile_; }

  // The start-up sequence's steps, also run again on return from the screens that change them.
  async::Task<void> fetchAccountDetails();
  async::Task<void> loadMfaPreference();

 protected:
  void on_map() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  async::Task<void> initPreferences();
  async::Task<void> fetchUserEmail();
  void render();
  void renderSections(const AppLocalizations& texts);
  void showMessage(const std::string& text);
  void copyCustId();
  int columns() const;

  HubArguments arguments_;
  std::unique_ptr<GenomeHubBackend> backend_;
  std::vector<AccountDetails> details_;
  bool isLoading_ = true;
  std::optional<std::string> email_;
  bool totpEnabled_ = false;
  bool betaHormoneReady_ = false;
  bool started_ = false;
  int shownColumns_ = 0;
  HubSections sections_;

  ui::AppBar appBar_;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  ui::WrapBox chips_;
  Gtk::Box sectionsBox_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Label noDetails_;
  sigc::signal<void(HubTile)> openTile_;
  async::TaskScope scope_{"AccountDetails"};
};

}  // namespace ov
