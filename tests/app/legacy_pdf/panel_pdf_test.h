#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/font_provider.h"
#include "platform/assets/install_paths.h"
#include "platform/settings/installation_settings.h"
#include "tests/app/legacy_pdf/pdf_tools.h"
#include "tests/support/temp_dir.h"

namespace ov::pdf_tools {

// A panel PDF test: default installation settings, the shipped fonts, the PDF context made of the
// two (the footers name the settings' web site), a folder for the files and a fixed printing date.
class PanelPdfTest : public ::testing::Test {
 protected:
  // The PDF written to `name` in the folder; with `check`, `qpdf --check` must pass.
  std::filesystem::path save(const std::string& bytes, const std::string& name, bool check = true) {
    const std::filesystem::path file = dir_.path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    int status = 0;
    const std::string checked = run("qpdf --check '" + file.string() + "'", &status);
    if (check) {
      EXPECT_EQ(status, 0) << checked;
    }
    return file;
  }

  // Every page ends in the printed footer with its number; every page but the first starts with
  // the running header naming the panel and the customer.
  void expectPrintedFurniture(const std::filesystem::path& file, int pages,
                              const std::string& title, const std::string& customerId) {
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const auto lines = pageLines(file, page);
      ASSERT_FALSE(lines.empty());
      EXPECT_THAT(lines.back(), ::testing::StartsWith("www.orvanta.example · Printed Mar 5, 2025 · "
                                                      "For education, not medical advice"));
      EXPECT_THAT(lines.back(), ::testing::HasSubstr("Page " + std::to_string(page) + " of " +
                                                     std::to_string(pages)));
      if (page == 1) {
        EXPECT_THAT(lines.front(), ::testing::StartsWith("ORVANTA"));
      } else {
        EXPECT_THAT(lines.front(), ::testing::StartsWith("Orvanta"));
        EXPECT_THAT(lines.front(), ::testing::HasSubstr(title));
        EXPECT_THAT(lines.front(), ::testing::HasSubstr("Customer ID: " + customerId));
      }
    }
  }

  // A sample's document: its title, author and creator, and the sample footer on every page;
  // returns its page count.
  int expectSampleDocument(const std::filesystem::path& file, const std::string& title) {
    const std::string meta = run("pdfinfo '" + file.string() + "'");
    EXPECT_THAT(meta, ::testing::HasSubstr("Title:           " + title));
    EXPECT_THAT(meta, ::testing::HasSubstr("Author:          Orvanta"));
    EXPECT_THAT(meta, ::testing::HasSubstr("Creator:         Orvanta app"));
    const int pages = pageCount(meta);
    for (int page = 1; page <= pages; ++page) {
      EXPECT_THAT(pageLines(file, page).back(),
                  ::testing::StartsWith("www.orvanta.example · Sample report · For education"))
          << page;
    }
    return pages;
  }

  std::string text(const std::filesystem::path& file) {
    return run("pdftotext '" + file.string() + "' -");
  }

  settings::InstallationSettings settings_;
  pdf::FontProvider fonts_{assets::programAssetsDir() / "fonts"};
  ReportPdfContext pdfContext_ = ReportPdfContext::of(fonts_, settings_);
  testing::TempDir dir_;
  // 5 March 2025, midday UTC: the same date in every zone from UTC-11 to UTC+11.
  Clock::time_point printed_ = Clock::from_time_t(1741176000);
};

}  // namespace ov::pdf_tools
