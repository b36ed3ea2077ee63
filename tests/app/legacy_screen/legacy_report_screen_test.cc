#include "app/legacy_reports/legacy_report_screen.h"

#include <glibmm/error.h>
#include <gtest/gtest.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/genome_explorer/genome_link_suppress.h"
#include "app/l10n/localization_scope.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "cloud/api/api_exception.h"
#include "cloud/storage/storage_exception.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/completer.h"
#include "platform/async/fake_timers.h"
#include "platform/async/sleep.h"
#include "platform/http/http_error.h"
#include "tests/app/legacy_screen/fake_report_source.h"
#include "tests/app/legacy_screen/report_fixtures.h"
#include "tests/support/comma_decimal_locale.h"
#include "tests/support/fake_report_files.h"
#include "tests/support/scripted_launcher.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_harness.h"
#include "ui/app_bar.h"
#include "ui/shell.h"

namespace ov {
namespace {

using test::FakeReportSource;
using test::reportWithRows;
using test::UiHarness;
using Outcome = FakeReportSource::Outcome;

TEST(ReportMetaLineTest, VariantLabelAndDate) {
  struct Case {
    std::string variant;
    std::optional<std::string> generatedAt;
    std::string source;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"", "2025-03-05T09:30:00Z", "generator", " · generated Mar 5, 2025"},
      {"wgs", std::nullopt, "generator", "From your whole-genome sequencing data"},
      {"microarray", "2025-03-05T09:30:00Z", "generator",
       "From your DNA test data · generated Mar 5, 2025"},
      {"imputed", std::nullopt, "generator", "From your imputed (expanded) DNA data"},
      {"v2", std::nullopt, "generator", "v2"},
      {"microarray", "2025-03-05T09:30:00Z", "sample", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reportMetaLine(reportWithRows(1, 0, c.variant, c.source, c.generatedAt), "UTC"),
              c.line)
        << c.variant;
  }
}

// A report screen in a window with its shell, and a view that lists the rows it is given.
class ReportScreenTest : public ::testing::Test {
 protected:
  LegacyReportScreenOptions options(std::shared_ptr<const LegacyReportSource> source) {
    LegacyReportScreenOptions o;
    o.title = "Omnivex Nutrition Report";
    o.source = std::move(source);
    o.searchHint = "Search genes, supplements or foods";
    o.viewBuilder = [this](Gtk::Widget&, const LegacyReport& report, const ReportQuery& query) {
      queries.push_back(query.text());
      auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
      box->set_name("panel-view");
      for (const LegacyFinding& row : report.allFindings()) {
        if (query.matches({row.gene, row.rsid})) {
          box->pack_start(*Gtk::manage(new HighlightedText(row.gene + " " + row.rsid, query)),
                          Gtk::PACK_SHRINK);
        }
      }
      return box;
    };
    return o;
  }

  void open(LegacyReportScreenOptions o) {
    screen = Gtk::manage(new LegacyReportScreen(std::move(o), launcher.launcher));
    shell = Gtk::manage(new ui::Shell(*screen));
    shell->snackbars().useTimers(snackbarTimers);
    ui.show(*shell);
  }

  void waitFor(const std::string& text, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) {
    ui.pumpUntil([&] { return ui.findByText(text) != nullptr; }, file, line);
  }
  bool click(const std::string& text) {
    Gtk::Widget* widget = ui.findByText(text);
    return widget != nullptr && ui.click(*widget);
  }
  std::string metaLine() {
    Gtk::Widget* line = ui.findByName("meta-line");
    return line == nullptr ? "<none>" : UiHarness::textOf(*line);
  }

  test::ScriptedLauncher launcher;
  // A message stays until the test moves its time on, so it is read however busy the machine is.
  async::FakeTimers snackbarTimers;
  UiHarness ui;
  LegacyReportScreen* screen = nullptr;
  ui::Shell* shell = nullptr;
  std::vector<std::string> queries;
};

TEST_F(ReportScreenTest, MetaLineOfAnEmptyVariantBeginsWithTheSeparator) {
  // Noon UTC is March 5 in every zone the test machines use.
  open(options(std::make_shared<FakeReportSource>(
      std::deque<Outcome>{reportWithRows(3, 0, "", "generator", "2025-03-05T12:00:00Z")})));
  ui.pumpUntil([&] { return ui.findByName("meta-line") != nullptr; });
  EXPECT_EQ(metaLine(), " · generated Mar 5, 2025");
  EXPECT_NE(ui.findByText(
                "For scientific and educational information only. It does not diagnose, treat or "
                "prevent any condition. Talk to your doctor before starting, stopping or changing "
                "any treatment."),
            nullptr);
}

TEST_F(ReportScreenTest, WholeGenomeReportWithoutDate) {
  open(options(std::make_shared<FakeReportSource>(
      std::deque<Outcome>{reportWithRows(3, 0, "wgs", "generator", std::nullopt, 3)})));
  ui.pumpUntil([&] { return ui.findByName("meta-line") != nullptr; });
  EXPECT_EQ(metaLine(), "From your whole-genome sequencing data");
  EXPECT_NE(ui.findByText("References (3)"), nullptr);
  auto* references = dynamic_cast<Gtk::Expander*>(ui.findByName("references"));
  ASSERT_NE(references, nullptr);
  EXPECT_FALSE(references->get_expanded());
  references->set_expanded(true);
  waitFor("#1 https://pubmed.example/1");
  EXPECT_NE(ui.findByText("#3 https://pubmed.example/3"), nullptr);
  // A reference's address opens in the browser.
  ASSERT_TRUE(click("#1 https://pubmed.example/1"));
  ui.pumpUntil([&] { return !launcher.opened().empty(); });
  EXPECT_EQ(launcher.opened(), std::vector<std::string>{"https://pubmed.example/1"});
}

TEST_F(ReportScreenTest, ImputationPromptOnlyForChipReportsWithTheAction) {
  struct Case {
    std::string variant;
    bool withAction;
    bool shown;
  };
  for (const Case& c : std::vector<Case>{
           {"microarray", true, true}, {"imputed", true, false}, {"microarray", false, false}}) {
    UiHarness local;
    auto o = options(
        std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(40, 12, c.variant)}));
    int requested = 0;
    if (c.withAction) {
      o.onRequestImputation = [&] { ++requested; };
    }
    auto* page = Gtk::manage(new LegacyReportScreen(std::move(o), launcher.launcher));
    local.show(*Gtk::manage(new ui::Shell(*page)));
    local.pumpUntil([&] { return local.findByName("panel-view") != nullptr; });
    Gtk::Widget* headline =
        local.findByText("Your DNA chip didn't read 12 of the 40 SNPs in this report");
    EXPECT_EQ(headline != nullptr, c.shown) << c.variant << " " << c.withAction;
    if (headline != nullptr) {
      ASSERT_TRUE(local.click(*local.findByText("Request imputation")));
      local.pumpUntil([&] { return requested == 1; });
    }
  }
}

TEST_F(ReportScreenTest, DownloadFailureShowsTheErrorAndTryAgainReloads) {
  testing::FakeReportFiles fake;
  const S3DataService files(fake);
  const std::string key = CustomerLegacyReportSource::storageKey("nutrition", "microarray", "c-1");
  fake.answer = testing::FakeReportFiles::filesAnswer(
      json::Json::array({{{"key", key}, {"url", "https://files.example/report"}}}));
  fake.files["https://files.example/report"] = http::Response{403, "Forbidden", {}, ""};

  open(options(std::make_shared<CustomerLegacyReportSource>(
      files, "c-1", "nutrition", std::vector<std::string>{"microarray"})));
  waitFor("We couldn't load this report");
  EXPECT_NE(ui.findByText("Exception: Could not download report: HTTP 403"), nullptr);
  EXPECT_EQ(ui.findByText("Print / PDF"), nullptr);

  json::Json doc = {{"schema", LegacyReport::kSchema},
                    {"panel", "nutrition"},
                    {"variant", "microarray"},
                    {"custID", "c-1"},
                    {"sections", json::Json::array()}};
  fake.files["https://files.example/report"] = http::Response{200, "OK", {}, doc.dump()};
  ASSERT_TRUE(click("Try again"));
  ui.pumpUntil([&] { return ui.findByName("meta-line") != nullptr; });
  EXPECT_EQ(metaLine(), "From your DNA test data");
  EXPECT_EQ(fake.gets.size(), 2u);
}

// A source whose download fails with something other than a std::exception (GLib's errors are not).
class GlibFailingSource : public LegacyReportSource {
 public:
  async::Task<std::optional<LegacyReport>> load() const override {
    auto pause = async::sleepFor(std::chrono::milliseconds(5));
    co_await pause;
    throw Glib::Error(g_quark_from_static_string("test"), 1, "stream closed");
  }
};

// Whatever fails, the person sees a card that says so; the spinner never stays for good.
TEST_F(ReportScreenTest, FailuresOfAnyKindEndInACardNotASpinner) {
  auto failingView =
      options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0)}));
  failingView.viewBuilder = [](Gtk::Widget&, const LegacyReport&,
                               const ReportQuery&) -> Gtk::Widget* {
    throw Glib::Error(g_quark_from_static_string("test"), 1, "not a std::exception");
  };
  struct Case {
    LegacyReportScreenOptions options;
    std::string title;
    std::string message;
  };
  Case cases[] = {
      {options(std::make_shared<GlibFailingSource>()), "We couldn't load this report",
       "Something went wrong while loading this report. Please try again."},
      {failingView, "We couldn't show this report",
       "Something went wrong while showing this report. Please try again."},
  };
  for (Case& c : cases) {
    open(std::move(c.options));
    waitFor(c.title);
    EXPECT_NE(ui.findByText(c.message), nullptr) << c.title;
    EXPECT_EQ(ui.findFirst<Gtk::Spinner>(), nullptr) << c.title;
  }
}

// GTK sets LC_NUMERIC from the environment (LANG=de_DE.UTF-8); the screen's styles still parse.
TEST_F(ReportScreenTest, OpensUnderCommaDecimalLocale) {
  testing::CommaDecimalLocale german;
  if (!german.active())
    GTEST_SKIP() << testing::CommaDecimalLocale::kMissing;
  auto o = options(
      std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0, "microarray")}));
  o.viewBuilder = [](Gtk::Widget&, const LegacyReport& report, const ReportQuery& query) {
    auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
    box->set_name("panel-view");
    for (const LegacyFinding& row : report.allFindings())
      box->pack_start(*Gtk::manage(new HighlightedText(row.gene, query, {.size = 13.5})),
                      Gtk::PACK_SHRINK);
    return box;
  };
  open(std::move(o));
  ui.pumpUntil([&] { return ui.findByName("panel-view") != nullptr; });
  EXPECT_EQ(metaLine(), "From your DNA test data");
  EXPECT_EQ(ui.findByText("We couldn't show this report"), nullptr);
}

TEST_F(ReportScreenTest, PrintIsOfferedOnlyForAReportItsViewCouldShow) {
  for (const bool malformed : {false, true}) {
    SCOPED_TRACE(malformed ? "malformed" : "well formed");
    UiHarness local;
    auto o = options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0)}));
    if (malformed) {
      o.viewBuilder = [](Gtk::Widget&, const LegacyReport&, const ReportQuery&) -> Gtk::Widget* {
        throw json::TypeError("The field \"rows\" is not a list");
      };
    }
    o.pdfBuilder = [](LegacyReport, pdf::PageFormat) -> async::Task<std::string> {
      co_return "%PDF";
    };
    auto* page = Gtk::manage(new LegacyReportScreen(std::move(o), launcher.launcher));
    local.show(*Gtk::manage(new ui::Shell(*page)));
    local.pumpUntil([&] { return local.findByName("meta-line") != nullptr; });
    EXPECT_EQ(local.findByText("We couldn't show this report") != nullptr, malformed);
    EXPECT_EQ(local.findByText("Print / PDF") != nullptr, !malformed);
  }
}

// A source whose load fails with the given failure.
class FailingSource : public LegacyReportSource {
 public:
  explicit FailingSource(std::function<void()> fail) : fail_(std::move(fail)) {}
  async::Task<std::optional<LegacyReport>> load() const override {
    auto pause = async::sleepFor(std::chrono::milliseconds(5));
    co_await pause;
    fail_();
    co_return std::nullopt;
  }

 private:
  std::function<void()> fail_;
};

TEST_F(ReportScreenTest, AServiceThatWasNotReachedIsToldInTheUsersWords) {
  const std::string unreachable =
      "Could not reach the server. Check your connection and try again.";
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string shown;
  };
  const Case cases[] = {
      {"no connection to the API",
       [] {
         throw cloud::ApiException(cloud::ApiException::Kind::network, "A network error occurred.");
       },
       unreachable},
      {"no connection to the store",
       [] {
         throw cloud::StorageException(cloud::StorageException::Kind::network,
                                       "A network error occurred.");
       },
       unreachable},
      {"a time-out", [] { throw http::HttpError(http::HttpError::Kind::Timeout, "GET timed out"); },
       unreachable},
      {"an answer of the service",
       [] { throw cloud::ApiException(cloud::ApiException::Kind::httpStatus, "HTTP 500", 500); },
       "Exception: HTTP 500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(options(std::make_shared<FailingSource>(c.fail)));
    waitFor("We couldn't load this report");
    EXPECT_NE(ui.findByText(c.shown), nullptr);
    for (const std::string& text : ui.texts())
      EXPECT_EQ(text.find("network error"), std::string::npos) << text;
  }
}

TEST_F(ReportScreenTest, NotReadyWithoutSampleHasNoButtons) {
  open(options(std::make_shared<FakeReportSource>(std::deque<Outcome>{std::nullopt})));
  waitFor("The visual report isn't ready for this account yet");
  EXPECT_NE(ui.findByText("Your original report is still available below. The new visual "
                          "version is being rolled out panel by panel."),
            nullptr);
  EXPECT_EQ(ui.findByText("View a sample report"), nullptr);
  EXPECT_EQ(ui.findByText("Try again"), nullptr);
  EXPECT_EQ(ui.findByName("older-reports-card"), nullptr);
}

TEST_F(ReportScreenTest, SampleShowsBannerWithoutMetaLineAndSuppressesGenomeLinks) {
  auto source = std::make_shared<FakeReportSource>(std::deque<Outcome>{std::nullopt});
  auto sample = std::make_shared<FakeReportSource>(
      std::deque<Outcome>{reportWithRows(4, 1, "microarray", "sample", "2025-03-05T12:00:00Z")});
  auto o = options(source);
  o.sampleSource = sample;
  o.onRequestImputation = [] {};
  o.pdfBuilder = [](LegacyReport, pdf::PageFormat) -> async::Task<std::string> {
    co_return "%PDF";
  };
  int classicBuilt = 0;
  o.classicReportBuilder = [&](Gtk::Widget&) {
    ++classicBuilt;
    return Gtk::manage(new Gtk::Label("Older reports page"));
  };
  open(std::move(o));
  waitFor("View a sample report");
  EXPECT_NE(ui.findByName("older-reports-card"), nullptr);
  ASSERT_TRUE(click("View a sample report"));
  waitFor("Sample report: real panel content with made-up genotypes. It is not anyone's DNA.");
  EXPECT_EQ(ui.findByName("meta-line"), nullptr);
  EXPECT_EQ(ui.findByText("Your DNA chip didn't read 1 of the 4 SNPs in this report"), nullptr);
  EXPECT_NE(ui.findByText("Print / PDF"), nullptr);
  Gtk::Widget* view = ui.findByName("panel-view");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(GenomeLinkSuppress::of(*view));
  EXPECT_EQ(source->loads, 1);
  EXPECT_EQ(sample->loads, 1);

  ASSERT_TRUE(click("Open"));
  waitFor("Older reports page");
  EXPECT_EQ(classicBuilt, 1);
}

TEST_F(ReportScreenTest, CustomerReportViewIsNotSuppressedAndSearchRebuildsIt) {
  auto source = std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(12, 0)});
  open(options(source));
  ui.pumpUntil([&] { return ui.findByName("panel-view") != nullptr; });
  EXPECT_FALSE(GenomeLinkSuppress::of(*ui.findByName("panel-view")));
  Gtk::Widget* field = ui.findByName("report-search-field");
  ASSERT_NE(field, nullptr);
  queries.clear();
  ui.type(*field, "g1");
  ui.pumpUntil([&] { return queries.size() == 2; });
  EXPECT_EQ(queries, (std::vector<std::string>{"g", "g1"}));
  // G1, G10 and G11 match; the search field keeps its place and the report is not reloaded.
  auto* view = static_cast<Gtk::Box*>(ui.findByName("panel-view"));
  EXPECT_EQ(view->get_children().size(), 3u);
  EXPECT_EQ(source->loads, 1);
  EXPECT_EQ(UiHarness::textOf(*field), "g1");
}

TEST_F(ReportScreenTest, AnOpenReportLetsTheWindowNarrowTo360) {
  open(options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(12, 0)})));
  ui.pumpUntil([&] { return ui.findByName("panel-view") != nullptr; });
  ui.settle();
  int minimum = 0;
  int natural = 0;
  ui.window().get_preferred_width(minimum, natural);
  EXPECT_LE(minimum, 360);
  ASSERT_TRUE(ui.resize(360, 700));
  EXPECT_NE(ui.findByName("report-search-field"), nullptr);
}

// With "Print / PDF" and "Ask about this report" beside it, a report's bar held the window at
// 376 px (404 px in German) and cut the title to "…". Where there is no room the actions keep
// their icons and their names, and the title keeps its words.
class NarrowReportTest : public ReportScreenTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(NarrowReportTest, AReportWithItsActionsNarrowsTo360WithItsTitleReadable) {
  auto o = options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0)}));
  o.onAskAboutReport = [] {};
  o.pdfBuilder = [](LegacyReport, pdf::PageFormat) -> async::Task<std::string> {
    co_return "%PDF";
  };
  auto* root = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  LocalizationScope scope(*root, {GetParam()});
  shell = Gtk::manage(new ui::Shell(*root));
  ui.show(*shell);
  screen = Gtk::manage(new LegacyReportScreen(std::move(o), launcher.launcher));
  shell->navigator().push(*screen);
  ui.pumpUntil([&] { return ui.findByName("panel-view") != nullptr; });
  ui.settle();
  auto* bar = ui.findFirst<ui::AppBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->labelsFolded());
  EXPECT_TRUE(ui.resize(360, 700)) << ui.window().get_allocated_width();
  ui.pumpUntil([&] { return bar->labelsFolded(); });
  ui.settle();
  EXPECT_EQ(ui.window().get_allocated_width(), 360);
  ui.pumpUntil([&] { return bar->titleLabel().get_allocated_width() >= 150; });
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Print / PDF"));
  EXPECT_TRUE(UiHarness::hasAccessible(
      nodes, "push button",
      std::string(GetParam()) == "de" ? "Fragen zu diesem Bericht" : "Ask about this report"));
  std::cout << "screenshot " << ui.screenshot(std::string("report_bar_360_") + GetParam() + ".png")
            << "\n";
  // Wide again, the labels come back.
  ASSERT_TRUE(ui.resize(1000, 700));
  ui.pumpUntil([&] { return !bar->labelsFolded(); });
}

INSTANTIATE_TEST_SUITE_P(Languages, NarrowReportTest, ::testing::Values("en", "de"));

TEST_F(ReportScreenTest, PrintTwiceMakesOnePdf) {
  testing::TempDir downloads;
  int builds = 0;
  // The first build runs until the test lets it end: the spinner stays while the test looks.
  async::Completer<bool> built;
  auto o = options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0)}));
  o.pdfBuilder = [&builds, built](LegacyReport report,
                                  pdf::PageFormat) mutable -> async::Task<std::string> {
    ++builds;
    auto finishing = built.wait();
    co_await finishing;
    co_return "%PDF-1.4 " + report.panel();
  };
  o.deliver = [&downloads](PdfBuild build, std::string fileName) {
    desktop::UserFolders folders{.downloads = downloads.path(), .appData = downloads.path()};
    return deliverReportPdf(std::move(build), std::move(fileName), folders,
                            [](const std::filesystem::path&) -> async::Task<void> { co_return; });
  };
  open(std::move(o));
  waitFor("Print / PDF");
  ASSERT_TRUE(click("Print / PDF"));
  ui.pumpUntil([&] { return ui.findByName("pdf-saving") != nullptr; });
  EXPECT_EQ(ui.findByText("Print / PDF"), nullptr) << "the spinner replaces the action";
  screen->model().savePdf();  // a second press while the first save runs
  ui.settle();
  EXPECT_NE(ui.findByName("pdf-saving"), nullptr);
  built.complete(true);
  const std::string path = (downloads.path() / "Orvanta_nutrition_report.pdf").string();
  ui.pumpUntil([&] { return shell->snackbars().currentText() == "Saved to " + path; });
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(downloads.path()),
                          std::filesystem::directory_iterator()),
            1);
  waitFor("Print / PDF");
}

TEST_F(ReportScreenTest, PdfSavedTwiceKeepsBothAndSaysWhenNoApplicationOpensIt) {
  testing::TempDir downloads;
  auto o = options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0)}));
  o.pdfBuilder = [](LegacyReport, pdf::PageFormat) -> async::Task<std::string> {
    co_return "%PDF-1.4";
  };
  o.deliver = [&downloads](PdfBuild build, std::string fileName) {
    desktop::UserFolders folders{.downloads = downloads.path(), .appData = downloads.path()};
    return deliverReportPdf(std::move(build), std::move(fileName), folders,
                            [](const std::filesystem::path&) -> async::Task<void> {
                              throw std::runtime_error("no application for PDF files");
                              co_return;
                            });
  };
  open(std::move(o));
  for (const char* name : {"Orvanta_nutrition_report.pdf", "Orvanta_nutrition_report (2).pdf"}) {
    waitFor("Print / PDF");
    // By keyboard: the action takes Enter.
    ui.findByText("Print / PDF")->grab_focus();
    ui.pressKey(GDK_KEY_Return);
    const std::string path = (downloads.path() / name).string();
    ui.pumpUntil([&] {
      return shell->snackbars().currentText() ==
             "Saved to " + path + ", but no application could open it.";
    });
    // The message has had its time: the next one may follow.
    snackbarTimers.advance(snackbarTimers.nextIn());
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(downloads.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(ReportScreenTest, PdfFailureTellsTheUserAndKeepsTheAction) {
  auto o = options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0)}));
  o.pdfBuilder = [](LegacyReport, pdf::PageFormat) -> async::Task<std::string> {
    co_return "%PDF";
  };
  o.deliver = [](PdfBuild, std::string) -> async::Task<DeliveredPdf> {
    throw std::runtime_error("disk full");
    co_return DeliveredPdf{};
  };
  open(std::move(o));
  waitFor("Print / PDF");
  ASSERT_TRUE(click("Print / PDF"));
  ui.pumpUntil([&] {
    return shell->snackbars().currentText() == "We couldn't create the PDF. Please try again.";
  });
  waitFor("Print / PDF");
}

TEST_F(ReportScreenTest, AskActionUsesTheCatalogueLabel) {
  int asked = 0;
  auto o = options(std::make_shared<FakeReportSource>(std::deque<Outcome>{reportWithRows(3, 0)}));
  o.onAskAboutReport = [&] { ++asked; };
  open(std::move(o));
  waitFor("Ask about this report");
  ASSERT_TRUE(click("Ask about this report"));
  ui.pumpUntil([&] { return asked == 1; });
}

TEST_F(ReportScreenTest, ScreenshotOfTheNutritionSample) {
  static const assets::AssetBundle assets(testing::sourceDir() / "assets");
  auto o = options(std::make_shared<SampleLegacyReportSource>(
      SampleLegacyReportSource::assetPathFor("nutrition"), assets));
  o.viewBuilder = [](Gtk::Widget&, const LegacyReport& report, const ReportQuery& query) {
    auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
    box->set_name("panel-view");
    for (const LegacySection& section : report.sections()) {
      auto* rows = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
      rows->pack_start(
          *Gtk::manage(new HighlightedText(section.title, query, {.size = 15, .weight = 600})),
          Gtk::PACK_SHRINK);
      for (const LegacyFinding& row : section.rows) {
        auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
        line->pack_start(*Gtk::manage(new HighlightedText(
                             row.gene + " · " + row.displayRsid() + " · " + row.genotype, query)),
                         Gtk::PACK_SHRINK);
        line->pack_end(
            *Gtk::manage(new StatusBadge(
                {row.zygosityRaw.empty() ? "row" : row.zygosityRaw, report_colors::amber, "info"})),
            Gtk::PACK_SHRINK);
        rows->pack_start(*line, Gtk::PACK_SHRINK);
      }
      box->pack_start(*Gtk::manage(new ReportCard(*rows)), Gtk::PACK_SHRINK);
    }
    return box;
  };
  o.classicReportBuilder = [](Gtk::Widget&) { return Gtk::manage(new Gtk::Label("x")); };
  o.onAskAboutReport = [] {};
  o.pdfBuilder = [](LegacyReport, pdf::PageFormat) -> async::Task<std::string> {
    co_return "%PDF";
  };
  open(std::move(o));
  ui.pumpUntil([&] { return ui.findByName("panel-view") != nullptr; });
  ui.type(*ui.findByName("report-search-field"), "mthfr");
  ui.settle();
  const std::string file = ui.screenshot("legacy_report_screen_nutrition_sample.png");
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ReportScreenTest, LayoutOfAReportWithReferences) {
  open(options(std::make_shared<FakeReportSource>(
      std::deque<Outcome>{reportWithRows(3, 0, "wgs", "generator", std::nullopt, 3)})));
  ui.pumpUntil([&] { return ui.findByName("meta-line") != nullptr; });
  ui.auditLayout();
}

}  // namespace
}  // namespace ov
