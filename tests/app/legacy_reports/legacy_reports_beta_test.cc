#include "app/legacy_reports/legacy_reports_beta.h"

#include <gtest/gtest.h>

#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

class LegacyReportsBetaTest : public ::testing::Test {
 protected:
  void useTesters(const char* list) {
    settings::InstallationSettings::setInstance(
        std::make_unique<settings::InstallationSettings>(settings::InstallationSettings::fromJson(
            nlohmann::ordered_json::parse(std::string(R"({"reportBetaTesters":)") + list + "}"))));
  }
  void TearDown() override { settings::InstallationSettings::setInstance(nullptr); }
};

TEST_F(LegacyReportsBetaTest, BadgeOnlyForPanelsNotReleased) {
  EXPECT_EQ(LegacyReportsBeta::badgeFor("critical_basic_v2"), "BETA");
  EXPECT_EQ(LegacyReportsBeta::badgeFor("carrier"), std::nullopt);
  EXPECT_FALSE(LegacyReportsBeta::isReleased("Carrier"));
}

TEST_F(LegacyReportsBetaTest, TesterAddressIsTrimmedAndLowerCased) {
  useTesters(R"(["tester@orvanta.example"])");
  EXPECT_TRUE(LegacyReportsBeta::isEnabledFor("Tester@Orvanta.example "));
  EXPECT_FALSE(LegacyReportsBeta::isEnabledFor(std::nullopt));
  EXPECT_FALSE(LegacyReportsBeta::isEnabledFor("other@orvanta.example"));
  EXPECT_TRUE(LegacyReportsBeta::showsVisual("critical_basic_v2", "tester@orvanta.example"));
}

TEST_F(LegacyReportsBetaTest, WithoutTestersOnlyReleasedPanelsShowTheVisualReport) {
  useTesters("[]");
  for (const char* panel : {"depression", "lactation", "celiac", "dentistry", "carrier",
                            "critical_basic", "critical_wgs", "nutrition", "detox", "fitness"}) {
    EXPECT_TRUE(LegacyReportsBeta::showsVisual(panel, "someone@orvanta.example")) << panel;
  }
  for (const char* panel : {"critical_basic_v2", "hormone", "pgx", ""}) {
    EXPECT_FALSE(LegacyReportsBeta::showsVisual(panel, "someone@orvanta.example")) << panel;
  }
}

}  // namespace
}  // namespace ov
