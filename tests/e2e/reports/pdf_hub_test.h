#pragma once
// A report hub test whose PDFs go to a Downloads folder of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/e2e/reports/report_hub_test.h"

namespace ov {

class PdfReportHubTest : public ReportHubTest {
 protected:
  void SetUp() override {
    ReportHubTest::SetUp();
    home_ =
        std::filesystem::temp_directory_path() /
        ("orvanta-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(getpid()));
    downloads_ = home_ / "Downloads";
    std::filesystem::create_directories(downloads_);
    std::filesystem::create_directories(home_ / "config");
    std::ofstream(home_ / "config" / "user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"" << downloads_.string() << "\"\n";
    setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    g_reload_user_special_dirs_cache();
  }
  void TearDown() override {
    ReportHubTest::TearDown();
    std::filesystem::remove_all(home_);
  }

  void shot(const std::string& name) {
    ui.settle();
    std::cout << "screenshot " << ui.screenshot("e2e_" + name + ".png") << "\n";
  }

  // "Print / PDF", then the message naming a file that starts with `stem` in Downloads.
  void savePdf(const std::string& stem) {
    Gtk::Widget* print = ui.findByText("Print / PDF", test::Role::button);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(ui.click(*print));
    const std::string prefix = "Saved to " + (downloads_ / stem).string();
    std::string saved;
    ASSERT_TRUE(ui.pumpUntil(
        [&] {
          for (const auto& text : ui.texts()) {
            if (text.rfind(prefix, 0) == 0) {
              // "Saved to <path>", perhaps followed by why it did not open.
              saved = text.substr(9, text.find(".pdf") + 4 - 9);
              return true;
            }
          }
          return false;
        },
        60s));
    EXPECT_TRUE(std::filesystem::is_regular_file(saved)) << saved;
  }

  std::filesystem::path home_;
  std::filesystem::path downloads_;
};

}  // namespace ov
