// The sign-in screen and the home screen in the languages with the longest texts, at the
// window's start size: every text fits where it is shown. The pictures are written to the test
// artifacts for a person to look at.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <set>
#include <string>

#include "app/app_root.h"
#include "app/authenticator/authenticator.h"
#include "app/home/home_layout.h"
#include "app/home/home_screen.h"
#include "app/l10n/app_language.h"
#include "app/l10n/localization_scope.h"
#include "app/my_app.h"
#include "app/widgets/status_banner.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/fake_clock.h"
#include "platform/settings/installation_settings.h"
#include "tests/app/l10n_screens/text_fit.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"
#include "ui/toolkit.h"
#include "ui/wrap_box.h"

namespace ov {
namespace {

using test::UiHarness;

std::string describe(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& fault : faults)
    out += "\n  " + fault;
  return out;
}

class LocalizedScreensTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  void SetUp() override { AppLanguage::chosen().setValue(GetParam()); }
  void TearDown() override { AppLanguage::chosen().setValue(std::nullopt); }

  // Unconfigured: the sign-in flow has no back end.
  testing::ScratchPreferences prefs_;
  AppRoot root_{{}, AppRoot::Platform{.preferences = &prefs_.store()}};
};

TEST_P(LocalizedScreensTest, SignInStepsFit) {
  UiHarness ui(1280, 720);
  auto* app = Gtk::make_managed<MyApp>(
      VersionGateResult{.blocked = false, .version = "1.0.0", .build = 1}, root_.services());
  ui.show(*app);
  ASSERT_NE(ui.findByName("sign-in-email"), nullptr);
  ui.settle();
  EXPECT_EQ(describe(test::textsThatDoNotFit(ui.window())), "") << "sign-in";
  ui.screenshot("sign_in_" + GetParam() + ".png");

  for (AuthStep step : {AuthStep::signUp, AuthStep::resetPassword, AuthStep::confirmSignUp,
                        AuthStep::confirmResetPassword}) {
    app->authenticator()->state().changeStep(step);
    ui.settle();
    EXPECT_EQ(describe(test::textsThatDoNotFit(ui.window())), "")
        << "step " << static_cast<int>(step);
  }
}

class LocalizedHomeTest : public LocalizedScreensTest {
 protected:
  StatusBannerSource banner_{[]() -> async::Task<std::optional<json::Json>> {
    co_return json::Json{
        {"getAppConfig",
         {{"id", "status_banner"}, {"message", "This is the local dev cloud: demo data only."}}}};
  }};

  HomeDependencies deps() {
    HomeDependencies d;
    d.readEmail = []() -> async::Task<std::optional<std::string>> {
      co_return std::string("tester@orvanta.example");
    };
    // The login is still being linked: the notice with the longest texts.
    d.readAccount = [](std::string) -> async::Task<AccountRead> {
      AccountRead read;
      read.errors = {{"Not Authorized to access getAccount on type Query", "Unauthorized"}};
      co_return read;
    };
    d.isCurrentUserAdmin = []() -> async::Task<bool> { co_return true; };
    d.watchEnabledFor = [](const std::string&) { return true; };
    d.countAlmanix = []() -> std::size_t { return 267; };
    d.pendingSync = &pendingSync;
    d.forumAccess = &forum;
    d.clock = &clock;
    d.settings = &settings;
    d.assets = &assets;
    return d;
  }

  testing::ScratchPreferences preferences;
  assets::AssetBundle assets{testing::sourceDir() / "assets"};
  async::FakeClock clock;
  PendingAccountSync pendingSync{preferences.store(), clock,
                                 []() -> async::Task<std::optional<std::set<std::string>>> {
                                   co_return std::set<std::string>{};
                                 }};
  // A tester and administrator with the watch link: every tile is shown.
  const settings::InstallationSettings settings =
      settings::InstallationSettings::fromJson({{"testers", {"tester@orvanta.example"}}});
  ForumAccess forum{
      clock, []() -> async::Task<std::optional<json::Json>> { co_return std::nullopt; }, settings};
};

TEST_P(LocalizedHomeTest, HomeScreenFits) {
  UiHarness ui(1280, 720);
  auto* home = Gtk::make_managed<HomeScreen>(deps(), HomeRoutes{}, &banner_);
  auto* shell = Gtk::make_managed<ui::Shell>(*home);
  LocalizationScope scope(*shell, {GetParam()});
  ui.show(*shell);
  ui.pumpUntil([&] {
    return !home->model().state().loading && home->model().state().syncReason.has_value();
  });
  ui.pumpUntil(
      [&] { return ui.findByText("This is the local dev cloud: demo data only.") != nullptr; });
  ui.settle();
  EXPECT_EQ(describe(test::textsThatDoNotFit(ui.window())), "");
  ui.screenshot("home_" + GetParam() + ".png");

  // Seven square tiles in six columns of the grid's 80 % of the window: two rows.
  ui::WrapBox* grid = nullptr;
  for (Gtk::Widget* widget : ui.findAll({})) {
    if (auto* box = dynamic_cast<ui::WrapBox*>(widget); box && box->get_children().size() == 7)
      grid = box;
  }
  ASSERT_NE(grid, nullptr);
  const HomeMenuGrid layout = HomeMenuGrid::forWindowWidth(1280);
  EXPECT_LE(grid->get_allocated_width(), int(layout.width));
  std::set<int> rows;
  for (Gtk::Widget* tile : grid->get_children()) {
    EXPECT_EQ(tile->get_allocated_width(), int(layout.tileSide));
    EXPECT_EQ(tile->get_allocated_height(), int(layout.tileSide));
    rows.insert(tile->get_allocation().get_y());
  }
  EXPECT_EQ(rows.size(), 2u);

  // The tiles, scrolled into view.
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(grid->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  ASSERT_NE(scroller, nullptr);
  auto adjustment = scroller->get_vadjustment();
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  ui.settle();
  ui.screenshot("home_" + GetParam() + "_tiles.png");
}

TEST(TextFitTest, FindsCutTextsAndTextsOutsideTheirFrame) {
  ui::initToolkit();
  UiHarness ui(400, 300);
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* cut = Gtk::make_managed<Gtk::Label>("A text longer than five characters");
  cut->set_ellipsize(Pango::ELLIPSIZE_END);
  cut->set_max_width_chars(5);
  cut->set_halign(Gtk::ALIGN_START);
  root->pack_start(*cut, Gtk::PACK_SHRINK);
  auto* frame = Gtk::make_managed<Gtk::Layout>();
  frame->set_size_request(50, 40);
  frame->set_halign(Gtk::ALIGN_START);
  frame->put(*Gtk::make_managed<Gtk::Label>("Another text wider than its frame"), 0, 0);
  root->pack_start(*frame, Gtk::PACK_SHRINK);
  root->pack_start(*Gtk::make_managed<Gtk::Label>("Fits"), Gtk::PACK_SHRINK);
  ui.show(*root);
  std::vector<std::string> faults = test::textsThatDoNotFit(ui.window());
  ASSERT_EQ(faults.size(), 2u) << describe(faults);
  EXPECT_EQ(faults[0], "\"A text longer than five characters\": cut with an ellipsis");
  EXPECT_EQ(faults[1], "\"Another text wider than its frame\": sideways out of a gtkmm__GtkLayout");
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizedScreensTest, ::testing::Values("en", "de", "fi", "ru"),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Languages, LocalizedHomeTest, ::testing::Values("en", "de", "fi", "ru"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ov
