// The imputation and data-download screens in a real window: their states, one step of each by
// keyboard, the overwrite question, what a screen reader reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cmath>
#include <iostream>

#include "app/imputation/data_request_context.h"
#include "app/imputation/imputation_request_screen.h"
#include "app/imputation/imputed_data_download_screen.h"
#include "app/services/active_reports.h"
#include "platform/async/fake_timers.h"
#include "tests/app/imputation/fake_graphql.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/scripted_launcher.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using test::Role;
using test::UiHarness;
constexpr const char* kGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then the three are
// weighted by how bright they look. Black gives 0 and white 1, while a middle grey of 0.5 gives
// about 0.21, not half.
double luminance(const Gdk::RGBA& c) {
  auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.get_red()) + 0.7152 * channel(c.get_green()) +
         0.0722 * channel(c.get_blue());
}

// The WCAG contrast ratio. The lighter colour is put on top of the fraction, so the order of the
// arguments does not matter. It runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on
// white.
double contrast(const Gdk::RGBA& a, const Gdk::RGBA& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A translucent colour as it shows on an opaque one.
Gdk::RGBA over(const Gdk::RGBA& top, const Gdk::RGBA& below) {
  // Each channel is mixed by the upper colour's alpha: black at 0.6 over white gives 0 * 0.6 + 1 *
  // 0.4 = 0.4. The result is opaque, which luminance() needs because it ignores alpha.
  const double a = top.get_alpha();
  Gdk::RGBA result;
  result.set_rgba(top.get_red() * a + below.get_red() * (1 - a),
                  top.get_green() * a + below.get_green() * (1 - a),
                  top.get_blue() * a + below.get_blue() * (1 - a), 1.0);
  return result;
}

// Asks the style for the background of the normal state, whatever state the widget is in. An alpha
// of 0 means that the widget paints none and what lies behind it shows through.
Gdk::RGBA backgroundOf(Gtk::Widget& widget) {
  GdkRGBA* rgba = nullptr;
  gtk_style_context_get(widget.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                        "background-color", &rgba, nullptr);
  Gdk::RGBA result(rgba, true);
  return result;
}

class ImputationScreensTest : public ::testing::Test {
 protected:
  // The toolkit has to be up before a fixture is built, since its members already include the
  // window harness.
  static void SetUpTestSuite() { ui::initToolkit(); }

  // The theme setting belongs to the whole process and not to one window. Without this the dark
  // test would colour the tests that run after it.
  void TearDown() override {
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  // Puts a screen into a shell and a window, waits until its first look-up has ended and the
  // layout has come to rest, then returns it. The pointer is for looking only: the widgets are
  // managed and belong to their containers.
  template <class Screen>
  Screen* show(Screen* screen) {
    shell_ = Gtk::make_managed<ui::Shell>(*screen);
    // Done before the window is shown, so that even the first message runs on the test's own
    // timers.
    shell_->snackbars().useTimers(snackbarTimers_);
    ui.show(*shell_);
    ui.pumpUntil([&] { return !screen->model().state().loading; });
    ui.settle();
    return screen;
  }

  ImputationRequestScreen* openImputation() {
    return show(Gtk::make_managed<ImputationRequestScreen>(kGenome, context_));
  }
  ImputedDataDownloadScreen* openDownload(DataDownloadArguments arguments) {
    return show(Gtk::make_managed<ImputedDataDownloadScreen>(std::move(arguments), context_));
  }

  // Every push button a screen reader reaches has a name; the texts are there.
  void expectReadable(const std::vector<std::string>& texts) {
    const auto nodes = ui.accessibleNodes();
    // The full list of roles and names is collected for the failure text, since a missing name
    // alone says little about where it is missing.
    std::string all;
    for (const auto& n : nodes)
      all += n.role + " '" + n.name + "'\n";
    for (const auto& node : nodes) {
      if (node.role == "push button") {
        EXPECT_FALSE(node.name.empty()) << all;
      }
    }
    // A text counts as present whether it is read as a label or as the name of a button, so
    // callers can mix both in one list.
    for (const std::string& text : texts)
      EXPECT_TRUE(UiHarness::hasAccessible(nodes, "label", text) ||
                  UiHarness::hasAccessible(nodes, "push button", text))
          << text << " in\n"
          << all;
  }

  // Every shown label keeps 4.5:1 against what is painted behind it (its nearest ancestor with
  // a background: the page, the card, a button).
  void expectContrast(Gtk::Widget& page) {
    // The page is where the climb below ends. It has to be opaque, or the colour found there would
    // not be the one really seen.
    EXPECT_EQ(backgroundOf(page).get_alpha(), 1.0);
    int labels = 0;
    for (Gtk::Widget* w : ui.findAll({.role = Role::label})) {
      auto* label = dynamic_cast<Gtk::Label*>(w);
      if (label == nullptr || label->get_text().empty())
        continue;
      ++labels;
      Gtk::Widget* painted = label;
      // Climbs from the label past ancestors that paint nothing. Text on a button is thus measured
      // against the button, and text on a bare box against the card or page around it.
      while (painted != &page && backgroundOf(*painted).get_alpha() == 0)
        painted = painted->get_parent();
      const Gdk::RGBA background = backgroundOf(*painted);
      // The text colour may be translucent, as dimmed labels are, so it is first blended with the
      // background. 4.5:1 is the WCAG AA minimum for normal text.
      EXPECT_GE(contrast(over(label->get_style_context()->get_color(), background), background),
                4.5)
          << label->get_text();
    }
    // Guards against an empty success: if no labels were found, the loop would have checked
    // nothing.
    EXPECT_GT(labels, 3);
  }

  std::string snackbar() { return shell_->snackbars().currentText(); }

  // Declared before the harness and therefore destroyed after it, so the preferences, API, timers
  // and context outlive the screens that use them.
  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
  test::FakeGraphQL api_;
  async::FakeTimers timers_;
  test::ScriptedLauncher browser_;
  // Everything the screens reach outside themselves is replaced here. Opening inside the
  // application always answers false, so a download can succeed only through the scripted
  // launcher.
  DataRequestContext context_{.send = api_.send(),
                              .timers = timers_,
                              .activeReports = reports_,
                              .supportAddress = "help@orvanta.test",
                              .launcher = browser_.launcher,
                              .openInApp = [](Gtk::Widget&, std::string) { return answer(false); }};
  // Static, so the coroutine keeps no pointer to the fixture.
  static async::Task<bool> answer(bool yes) { co_return yes; }

  // A message stays until the test moves its time on, so it is read however busy the machine is.
  async::FakeTimers snackbarTimers_;
  // The size matters to the tests: the height of the loading picture is worked out from the width
  // of 900.
  UiHarness ui{900, 800};
  ui::Shell* shell_ = nullptr;
};

TEST_F(ImputationScreensTest, ImputationIsRequestedByKeyboard) {
  auto* screen = openImputation();
  EXPECT_NE(ui.findByText("Genome Imputation"), nullptr);
  EXPECT_NE(ui.findByText("Impute Your Genome"), nullptr);
  Gtk::Widget* button = ui.findByText("Request Imputation", Role::button);
  ASSERT_NE(button, nullptr);
  // The button has the focus as soon as the screen opens, so Return works below without any step
  // to reach it.
  EXPECT_TRUE(button->has_focus());
  expectReadable({"Impute Your Genome", "Request Imputation"});
  std::cout << "screenshot " << ui.screenshot("imputation_idle.png") << "\n";

  ui.pressKey(GDK_KEY_Return);
  // First the request must have gone out, then the card must have changed. Two separate waits show
  // which of the two is missing when the test hangs or fails.
  ui.pumpUntil([&] { return api_.creations() == 1; });
  ui.pumpUntil([&] { return ui.findByText("Imputation Requested") != nullptr; });
  EXPECT_EQ(ui.findByText("Request Imputation", Role::button), nullptr);
  // Still on show however long the waits took, because nothing moves snackbarTimers_.
  EXPECT_EQ(snackbar(), "Imputation requested. This usually takes about an hour.");
  // The still loading picture in the card: a fifth of the window wide and tall.
  Gtk::Widget* picture = ui.findByName("loading-indicator");
  ASSERT_NE(picture, nullptr);
  ui.settle();
  // A fifth of the window's width, 900 / 5 = 180. The height of 800 would give 160.
  EXPECT_EQ(picture->get_allocated_height(), 180);
  std::cout << "screenshot " << ui.screenshot("imputation_requested.png") << "\n";

  // The dev cloud's answer five seconds later is shown.
  api_.requests.back()["status"] = "failed";
  api_.requests.back()["last_error"] = "Call rate below 97%";
  // Reaches the first look-up after a creation. The message has timers of its own and is not moved
  // on by this.
  timers_.advance(std::chrono::seconds(5));
  ui.pumpUntil([&] { return ui.findByText("Try Again", Role::button) != nullptr; });
  EXPECT_NE(ui.findByText("Reason: Call rate below 97%"), nullptr);
  expectReadable({"Imputation Request Failed", "Reason: Call rate below 97%", "Try Again"});
  EXPECT_EQ(screen->model().status(), "failed");
  std::cout << "screenshot " << ui.screenshot("imputation_failed.png") << "\n";
}

TEST_F(ImputationScreensTest, ReadyDownloadOpensByKeyboard) {
  // The type has to be the one the imputed-data screen asks for, as the fake returns only records
  // whose type and genome match. Status and link together make the download ready.
  api_.requests = {{{"report_custID", "k1"},
                    {"reportType", "imputed_data_download"},
                    {"custID", kGenome},
                    {"status", "completed"},
                    {"request_createdAt", "2026-12-01"},
                    {"baseTableS3Key", "https://bucket.example/d.tsv.gz?sig=1"}}};
  openDownload(DataDownloadArguments::imputedData(kGenome));
  EXPECT_NE(ui.findByText("Imputed Data Download"), nullptr);
  EXPECT_NE(ui.findByText("Download Ready"), nullptr);
  EXPECT_NE(ui.findByText("Your imputed data is ready to download. The download link expires 7 "
                          "days after it was issued."),
            nullptr);
  Gtk::Widget* button = ui.findByText("Download Imputed Data", Role::button);
  ASSERT_NE(button, nullptr);
  expectReadable({"Download Ready", "Download Imputed Data",
                  "This download is for informational purposes only and contains sensitive "
                  "genetic data. Ensure you have enabled MFA to access this feature."});
  std::cout << "screenshot " << ui.screenshot("download_ready.png") << "\n";
  // Here the focus is set by hand, so the test covers the key press and not where the focus
  // starts.
  button->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return !browser_.opened().empty(); });
  // The whole list is compared: the launcher is asked once whether it can open the address, then
  // opens it once.
  EXPECT_EQ(browser_.calls,
            (std::vector<std::string>{"canLaunch https://bucket.example/d.tsv.gz?sig=1",
                                      "launch https://bucket.example/d.tsv.gz?sig=1"}));
}

TEST_F(ImputationScreensTest, CompletedWithoutALinkAsksBeforeANewDownload) {
  // There is no link in this record, so the screen offers a new download although the request is
  // completed.
  api_.requests = {{{"report_custID", "k1"},
                    {"reportType", "normal_data_download"},
                    {"custID", kGenome},
                    {"status", "completed"},
                    {"request_createdAt", "2026-12-01"}}};
  // The screen is kept because the end of the action is read from its model further down.
  auto* screen = openDownload(DataDownloadArguments::uploadedData(kGenome, "help@orvanta.test"));
  EXPECT_NE(ui.findByText("Start Uploaded Data Download"), nullptr);
  Gtk::Widget* initiate = ui.findByText("Initiate Download", Role::button);
  ASSERT_NE(initiate, nullptr);
  initiate->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  // The dialog is found by its widget name, which stays the same when its texts change.
  ui.pumpUntil([&] { return ui.findByName("overwrite-download-dialog") != nullptr; });
  ui.settle();
  EXPECT_NE(ui.findByText("Overwrite Existing Download Request?"), nullptr);
  EXPECT_NE(ui.findByText("A completed uploaded data download request exists. Do you want to "
                          "generate a new one?"),
            nullptr);
  expectReadable({"Overwrite Existing Download Request?", "Cancel", "Generate New"});
  std::cout << "screenshot " << ui.screenshot("download_overwrite_question.png") << "\n";
  // The focus is on Cancel: Return keeps the request.
  ui.pressKey(GDK_KEY_Return);
  // Closing the dialog comes first and the model takes in the answer afterwards, so both are
  // waited for. Only then does a count of zero creations mean that none was sent.
  ui.pumpUntil([&] { return ui.findByName("overwrite-download-dialog") == nullptr; });
  ui.pumpUntil([&] { return !screen->model().state().inProgress; });
  EXPECT_EQ(api_.creations(), 0);
  EXPECT_NE(ui.findByText("Initiate Download", Role::button), nullptr);
}

TEST_F(ImputationScreensTest, DarkThemeKeepsEveryTextReadable) {
  // Set before the screens are built, so they are styled dark from the start. TearDown() switches
  // it back.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  // A failed uploaded download is chosen because it shows the failure line, a coloured text the
  // other states lack.
  api_.requests = {{{"report_custID", "k1"},
                    {"reportType", "normal_data_download"},
                    {"custID", kGenome},
                    {"status", "failed"},
                    {"request_createdAt", "2026-12-01"}}};
  auto* download = openDownload(DataDownloadArguments::uploadedData(kGenome, "help@orvanta.test"));
  EXPECT_NE(ui.findByText("Your data file isn't available yet. Please contact help@orvanta.test."),
            nullptr);
  expectContrast(*download);
  std::cout << "screenshot " << ui.screenshot("download_failed_dark.png") << "\n";

  // The list is replaced between the two screens. The second look-up asks for the type
  // "imputation", which the first record would not have matched.
  api_.requests = {{{"report_custID", "k2"},
                    {"reportType", "imputation"},
                    {"custID", kGenome},
                    {"status", "ineligible"},
                    {"last_error", "Whole-genome data needs no imputation"},
                    {"request_createdAt", "2026-12-01"}}};
  auto* imputation = openImputation();
  EXPECT_NE(ui.findByText("Reason: Whole-genome data needs no imputation"), nullptr);
  // The ineligible card adds the reason line, so that text is measured against the dark card too.
  expectContrast(*imputation);
  std::cout << "screenshot " << ui.screenshot("imputation_ineligible_dark.png") << "\n";
}

TEST_F(ImputationScreensTest, LayoutOfTheRequest) {
  openImputation();
  // Makes sure the loaded card is on show, so that the audit does not measure an empty or loading
  // page.
  ASSERT_NE(ui.findByText("Request Imputation", Role::button), nullptr);
  ui.auditLayout();
}

}  // namespace
}  // namespace ov
