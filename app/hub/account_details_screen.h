#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <sigc++/signal.h>

#include <memory>
#include <optional>
#include <string>

#include "app/genome_explorer/genome_link_target.h"
#include "app/genome_list/genome_list_model.h"
#include "app/hub/account_details_backend.h"
#include "app/hub/account_details_routes.h"
#include "app/hub/account_details_screen_model.h"
#include "app/hub/account_details_sections.h"
#include "app/widgets/status_banner.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"
#include "ui/loading_indicator.h"
#include "ui/wrap_box.h"

namespace ov {

class AppLocalizations;
struct AppServices;

// The hub of one genome: what it is, and a tile for every report, tool and data download.
class AccountDetailsScreen : public Gtk::Box {
 public:
  // The backend defaults to the reads through the services' cloud client.
  AccountDetailsScreen(HubArguments arguments, AppServices& services, HubRoutes routes = {},
                       std::unique_ptr<GenomeHubBackend> backend = nullptr);
  ~AccountDetailsScreen() override;

  bool isLoading() const { return model_.state().isLoading; }
  bool betaHormoneReady() const { return model_.state().betaHormoneReady; }
  const HubSections& sections() const { return model_.state().sections; }
  // The report screens of the last build by panel key, as handed to the chat and the explorer.
  const ReportScreens& reportScreens() const { return reportScreens_; }
  // A tile was tapped; whoever shows the hub opens its target.
  sigc::signal<void(HubTile)>& signal_open_tile() { return openTile_; }

 protected:
  void on_map() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The hub is closed: it leaves the genome link target and stops its work.
  void dispose();
  void render();
  void renderChips(const AccountDetailsScreenState& state);
  void renderSections(const AccountDetailsScreenState& state);
  void buildReportScreens(const AccountDetailsScreenState& state);
  void scheduleJumps(const HubJumps& jumps);
  void open(const HubTile& tile);
  // Shows a screen above the hub; the return action runs when it closes while the hub lives.
  void push(Gtk::Widget& screen, HubTarget::OnReturn onReturn = HubTarget::OnReturn::nothing);
  Gtk::Widget* reportChat(const std::optional<std::string>& panel);
  Gtk::Widget* imputationRequest();
  void showMessage(const std::string& text);
  void buildStoreBanner(const AppLocalizations& texts);
  int columns() const;

  AppServices& services_;
  HubRoutes routes_;
  AccountDetailsScreenModel model_;
  bool started_ = false;
  bool disposed_ = false;
  int shownColumns_ = 0;
  ReportScreens reportScreens_;
  // Expires with the hub; return actions handed to the page stack check it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  ui::AppBar appBar_;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  Gtk::ScrolledWindow scroll_;
  ui::BoundedWidth pageWidth_{1.0, 1000};
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  StatusBanner statusBanner_;
  ui::WrapBox chips_;
  Gtk::Box sectionsBox_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button storeBanner_;
  Gtk::Label noDetails_;
  sigc::signal<void(HubTile)> openTile_;
  // Pages opened in the browser.
  async::TaskScope scope_{"AccountDetailsLinks"};
};

}  // namespace ov
