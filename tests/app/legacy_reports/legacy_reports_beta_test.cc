#include "app/legacy_reports/legacy_reports_beta.h"

#include <gtest/gtest.h>

#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

class LegacyReportsBetaTest : public ::testing::Test {
 protected:
  void useTesters(const char* list) {
    settings = settings::InstallationSettings::fromJson(
        nlohmann::ordered_json::parse(std::string(R"({"reportBetaTesters":)") + list + "}"));
  }
  settings::InstallationSettings settings;
};

TEST_F(LegacyReportsBetaTest, BadgeOnlyForPanelsNotReleased) {
  EXPECT_EQ(LegacyReportsBeta::badgeFor("critical_basic_v2"), "BETA");
  EXPECT_EQ(LegacyReportsBeta::badgeFor("carrier"), std::nullopt);
  EXPECT_FALSE(LegacyReportsBeta::isReleased("Carrier"));
}

TEST_F(LegacyReportsBetaTest, TesterAddressIsTrimmedAndLowerCased) {
  useTesters(R"(["tester@orvanta.example"])");
  EXPECT_TRUE(LegacyReportsBeta::isEnabledFor("Tester@Orvanta.example ", settings));
  EXPECT_FALSE(LegacyReportsBeta::isEnabledFor(std::nullopt, settings));
  EXPECT_FALSE(LegacyReportsBeta::isEnabledFor("other@orvanta.example", settings));
  EXPECT_TRUE(
      LegacyReportsBeta::showsVisual("critical_basic_v2", "tester@orvanta.example", settings));
}

TEST_F(LegacyReportsBetaTest, WithoutTestersOnlyReleasedPanelsShowTheVisualReport) {
  useTesters("[]");
  for (const char* panel : {"depression", "lactation", "celiac", "dentistry", "carrier",
                            "critical_basic", "critical_wgs", "nutrition", "detox", "fitness"}) {
    EXPECT_TRUE(LegacyReportsBeta::showsVisual(panel, "someone@orvanta.example", settings))
        << panel;
  }
  for (const char* panel : {"critical_basic_v2", "hormone", "pgx", ""}) {
    EXPECT_FALSE(LegacyReportsBeta::showsVisual(panel, "someone@orvanta.example", settings))
        << panel;
  }
}

}  // namespace
}  // namespace ov
