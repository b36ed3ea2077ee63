#pragma once
// A report hub test whose PDFs go to a Downloads folder of its own.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "tests/e2e/reports/report_hub_test.h"
#include "tests/e2e/support/downloads_folder.h"

namespace ov {

class PdfReportHubTest : public ReportHubTest {
 protected:
  void SetUp() override {
    ReportHubTest::SetUp();
    folder_ = std::make_unique<testing::OwnDownloadsFolder>();
    downloads_ = folder_->path();
  }
  void TearDown() override {
    ReportHubTest::TearDown();
    folder_.reset();
  }

  void shot(const std::string& name) {
    ui.settle();
    std::cout << "screenshot " << ui.screenshot("e2e_" + name + ".png") << "\n";
  }

  // "Print / PDF", then the message naming a file that starts with `stem` in Downloads.
  void savePdf(const std::string& stem, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) {
    Gtk::Widget* print = ui.findByText("Print / PDF", test::Role::button);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(ui.click(*print));
    const std::string saved = savedPdf(stem, file, line);
    EXPECT_TRUE(std::filesystem::is_regular_file(saved)) << saved;
  }

  // The file the "Saved to <path>" message names, a file in Downloads that starts with `stem`,
  // waited for however long it takes (UiHarness::pumpUntil).
  std::string savedPdf(const std::string& stem, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE()) {
    const std::string prefix = "Saved to " + (downloads_ / stem).string();
    std::string saved;
    ui.pumpUntil(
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
        file, line);
    return saved;
  }

  std::unique_ptr<testing::OwnDownloadsFolder> folder_;
  std::filesystem::path downloads_;
};

}  // namespace ov
