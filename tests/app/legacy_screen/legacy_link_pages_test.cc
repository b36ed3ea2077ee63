#include "app/legacy_reports/legacy_link_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov {
namespace {

const LegacyLinkHosts kHosts{"https://store.example", "https://site.example"};

std::vector<std::string> titles(const LegacyLinksPage& page) {
  std::vector<std::string> out;
  for (const LegacyLinkSection& section : page.sections) {
    if (!section.links.empty()) {
      out.push_back(section.title);
    }
  }
  return out;
}

TEST(LegacyLinkPagesTest, SectionsFollowTheAccount) {
  using Page = LegacyLinksPage (*)(const LegacyLinkHosts&, const LegacyLinkAccount&);
  const std::string up = "Your DNA upload";
  const std::string imp = "Imputed data";
  const std::string wgs = "Whole genome (WGS)";
  struct Case {
    const char* name;
    Page page;
    LegacyLinkAccount account;
    std::vector<std::string> sections;
  };
  const std::vector<Case> cases = {
      {"celiac chip", celiacReportPage, {"c", "Microarray", false}, {up}},
      {"celiac imputed", celiacReportPage, {"c", "Microarray", true}, {up, imp}},
      {"celiac wgs imputed", celiacReportPage, {"c", "WGS", true}, {wgs}},
      {"celiac other", celiacReportPage, {"c", "Other", true}, {}},
      {"critical basic wgs imputed", criticalBasicReportPage, {"c", "WGS", true}, {up, imp}},
      {"critical basic other", criticalBasicReportPage, {"c", "", false}, {up}},
      {"detox imputed", detoxReportPage, {"c", "Microarray", true}, {up}},
      {"fitness imputed", fitnessReportPage, {"c", "Microarray", true}, {up, imp}},
      {"critical wgs chip", criticalWGSReportPage, {"c", "Microarray", false}, {wgs}},
      {"carrier any", carrierReportPage, {"c", "", false}, {"Carrier status"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titles(c.page(kHosts, c.account)), c.sections) << c.name;
  }
}

TEST(LegacyLinkPagesTest, AddressesEndWithTheGenomeAndSuffix) {
  const LegacyLinkAccount chip{"abc-123", "Microarray", true};
  const LegacyLinksPage depression = depressionReportPage(kHosts, chip);
  ASSERT_EQ(depression.sections.size(), 2u);
  ASSERT_EQ(depression.sections[0].links.size(), 7u);
  ASSERT_EQ(depression.sections[1].links.size(), 4u);
  EXPECT_EQ(
      *depression.sections[0].links[0].url,
      "https://store.example/depressionReports/Orvanta_Depression_Report_Customer_abc-123.pdf");
  EXPECT_EQ(*depression.sections[0].links[2].url,
            "https://site.example/retrieveReports/v1.2/index.html#/depressionCharts/abc-123");
  EXPECT_EQ(depression.sections[0].links[2].kind, LegacyLinkKind::charts);

  const LegacyLinksPage carrier = carrierReportPage(kHosts, chip);
  EXPECT_EQ(carrier.title, "Carrier Status Reports");
  EXPECT_EQ(*carrier.sections[0].links[0].url,
            "https://site.example/biologyReports/"
            "Orvanta_Carrier_and_Drug_Response_Report_Customer_abc-123.pdf");
  const LegacyLinksPage detox = detoxReportPage(kHosts, {"abc-123", "WGS", false});
  EXPECT_EQ(*detox.sections[0].links[1].url,
            "https://site.example/supplement_visualization_tool_DETOX_WGS.php?custID=abc-123");
  EXPECT_EQ(detox.sections[0].links[1].kind, LegacyLinkKind::interactive);
  const LegacyLinksPage fitness = fitnessReportPage(kHosts, {"abc-123", "WGS", false});
  EXPECT_EQ(*fitness.sections[0].links[1].url,
            "https://store.example/wgsVO2FitnessReports/"
            "Orvanta_WGS_Fitness_VO2_Report_Customer_abc-123.pdf");
}

TEST(LegacyLinkPagesTest, HostsComeFromTheInstallation) {
  const auto settings = settings::InstallationSettings::fromJson(
      {{"publicReportsHost", "files.example.org"}, {"webSiteHost", "www.example.org"}});
  const LegacyLinkHosts hosts = LegacyLinkHosts::of(settings);
  const LegacyLinksPage celiac = celiacReportPage(hosts, {"abc-123", "Microarray", false});
  EXPECT_EQ(*celiac.sections[0].links[0].url,
            "https://files.example.org/celiacReports/Orvanta_Celiac_Report_Customer_abc-123.pdf");
  const LegacyLinksPage wgs = criticalWGSReportPage(hosts, {"abc-123", "WGS", false});
  EXPECT_EQ(*wgs.sections[0].links[1].url,
            "https://www.example.org/retrieveReports/v2.1/index.html#/"
            "wgsCriticalGeneticsReportDynamic/abc-123");
}

}  // namespace
}  // namespace ov
