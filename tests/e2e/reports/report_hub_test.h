#pragma once
// Signed in as the demo login against the dev cloud, in a real window under Xvfb: opens a
// genome from the genome list and a report tile of its hub, as a person would.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>
#include <typeinfo>

#include "app/app_root.h"
#include "app/genome_list/accounts_screen.h"
#include "app/home/home_screen.h"
#include "app/hub/account_details_screen.h"
#include "app/l10n/app_language.h"
#include "app/legacy_reports/legacy_report_screen.h"
#include "app/models/amplify_config.h"
#include "app/my_app.h"
#include "app/startup/version_gate.h"
#include "app/widgets/hub_tile_card.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/loaded_home.h"
#include "tests/support/freed_watch.h"
#include "tests/support/keyring_session.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/ui_harness.h"
#include "ui/navigator.h"
#include "ui/sortable_table.h"
#include "ui/toolkit.h"

namespace ov {

using namespace std::chrono_literals;

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

// Every hub test runs against the test keyring and holds the session bus.
inline const auto* const kReportHubKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
inline const auto* const kReportHubBus =
    ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

class ReportHubTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  void SetUp() override {
    AppLanguage::chosen().setValue(std::string("en"));
    settings_ = std::make_unique<settings::InstallationSettings>(
        testing::DevCloud::installation(installationExtra()));
    root_ =
        std::make_unique<AppRoot>(*settings_, AppRoot::Platform{.preferences = &prefs_.store()});
    cloud().configure(amplifyConfig);
  }

  void TearDown() override {
    if (cloud().auth().isSignedIn()) {
      run(cloud().auth().signOut());
    }
    AppLanguage::chosen().setValue(std::nullopt);
  }

  cloud::CloudClient& cloud() { return root_->cloud(); }

  // Installation settings of the test beyond the dev cloud's endpoints.
  virtual nlohmann::ordered_json installationExtra() const {
    return nlohmann::ordered_json::object();
  }

  ui::Navigator& navigator() { return *navigator_; }

  // Waits for a page of the type on top, however long it takes (UiHarness::pumpUntil).
  template <class Screen>
  Screen* waitForTop(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    Screen* screen = nullptr;
    ui.pumpUntil(
        [&] {
          screen = dynamic_cast<Screen*>(navigator().top());
          return screen != nullptr;
        },
        file, line);
    return screen;
  }

  // Waits for a widget that shows the text, however long it takes.
  void waitForText(const std::string& text, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
    ui.pumpUntil([&] { return ui.findByText(text) != nullptr; }, file, line);
  }

  void signIn(const std::string& login = "demo@orvanta.test",
              const std::string& secret = "OrvantaDemo#2026") {
    auto* app = Gtk::make_managed<MyApp>(
        VersionGateResult{.blocked = false, .version = "1.0.0", .build = 1}, root_->services());
    ui.show(*app);
    Gtk::Widget* email = ui.findByName("sign-in-email");
    Gtk::Widget* password = ui.findByName("sign-in-password");
    ASSERT_TRUE(email && password);
    ui.type(*email, login);
    ui.type(*password, secret);
    ASSERT_TRUE(ui.click(*ui.findByName("sign-in-main")));
    HomeScreen* home = testing::waitForLoadedHome(ui);
    navigator_ = ui::Navigator::of(*home);
    ASSERT_NE(navigator_, nullptr);
  }

  // Opens the genome list from the home screen's tile. A model change can make the home's tiles
  // again between finding the tile and clicking it, and the click is lost: the tile is found and
  // clicked again. Whether a click took is the tile's own clicked signal, emitted while the click
  // is sent, so a click that took is never followed by another and a lost one is known at once.
  void openAccounts(const std::string& tile = "Accounts") {
    bool took = false;
    while (!took) {
      Gtk::Button* button = nullptr;
      ui.pumpUntil([&] {
        for (Gtk::Widget* label : ui.findAll({.text = tile})) {
          button = dynamic_cast<Gtk::Button*>(label->get_ancestor(GTK_TYPE_BUTTON));
          if (button != nullptr)
            return true;
        }
        return false;
      });
      const test::FreedWatch watch(*button);
      sigc::connection clicked = button->signal_clicked().connect([&] { took = true; });
      ui.click(*button);
      if (!watch.freed())
        clicked.disconnect();
    }
    ui.pumpUntil([&] { return dynamic_cast<AccountsScreen*>(navigator().top()) != nullptr; });
  }

  // Opens the genome's hub from the genome list of `genomes` rows, as Enter on its row does.
  void openGenome(const std::string& custID, std::size_t genomes = 3) {
    waitForTop<AccountsScreen>();
    ui::SortableTable* table = nullptr;
    ui.pumpUntil([&] {
      table = ui.findFirst<ui::SortableTable>();
      return table != nullptr && table->rowCount() == genomes;
    });
    for (std::size_t row = 0; row < table->rowCount(); ++row) {
      if (table->shownText(row, 0) == custID) {
        table->view().row_activated(Gtk::TreePath(std::to_string(row)),
                                    *table->view().get_column(0));
        waitForTop<AccountDetailsScreen>();
        return;
      }
    }
    FAIL() << custID << " is not in the genome list";
  }

  // Opens a report tile of the hub; the screen it opens comes on top.
  template <class Screen = LegacyReportScreen>
  void openTile(const std::string& title) {
    HubTileCard* card = nullptr;
    ui.pumpUntil([&] {
      for (Gtk::Widget* widget : ui.findAll({})) {
        auto* tile = dynamic_cast<HubTileCard*>(widget);
        if (tile != nullptr && tile->look().title == title) {
          card = tile;
          return true;
        }
      }
      return false;
    });
    card->clicked();  // the tile may lie below the window's fold
    waitForTop<Screen>();
  }

  // The type and texts of the page on top, for a failure's message.
  std::string describeTop() {
    const Gtk::Widget* top = navigator().top();
    if (top == nullptr) {
      return "nothing";
    }
    return std::string(typeid(*top).name()) + " " + test::UiHarness::textOf(*top);
  }

  testing::ScratchPreferences prefs_;
  std::unique_ptr<settings::InstallationSettings> settings_;
  std::unique_ptr<AppRoot> root_;
  test::UiHarness ui{1280, 1000};
  ui::Navigator* navigator_ = nullptr;
};

}  // namespace ov
