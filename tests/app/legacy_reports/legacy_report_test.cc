#include "app/legacy_reports/legacy_report.h"

#include <gtest/gtest.h>

#include <iterator>

namespace ov {
namespace {

using json::Json;

LegacyReport parse(const std::string& text) {
  return LegacyReport::fromJson(Json::parse(text));
}

TEST(LegacyReportTest, SchemaMismatchNamesTheValue) {
  struct Case {
    const char* document;
    const char* message;
  };
  const Case cases[] = {
      {R"({"schema":"OV.LEGACY_REPORT.V1"})", "Unsupported report schema: OV.LEGACY_REPORT.V1"},
      {R"({"panel":"carrier"})", "Unsupported report schema: null"},
      {R"({"schema":null})", "Unsupported report schema: null"},
      {R"({"schema":1.0})", "Unsupported report schema: 1.0"},
  };
  for (const Case& c : cases) {
    try {
      parse(c.document);
      ADD_FAILURE() << c.document << " parsed";
    } catch (const ReportFormatError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.document;
    }
  }
}

TEST(LegacyReportTest, MinimalDocumentTakesDefaults) {
  LegacyReport report = parse(R"({"schema":"ov.legacy_report.v1"})");
  EXPECT_EQ(report.panel(), "");
  EXPECT_EQ(report.variant(), "");
  EXPECT_EQ(report.custID(), "");
  EXPECT_EQ(report.source(), "generator");
  EXPECT_FALSE(report.generatedAt());
  EXPECT_FALSE(report.gender());
  EXPECT_TRUE(report.counts().empty());
  EXPECT_TRUE(report.missingRsids().empty());
  EXPECT_TRUE(report.extra().empty());
  EXPECT_TRUE(report.sections().empty());
  EXPECT_TRUE(report.references().empty());
  EXPECT_TRUE(report.companions().empty());
  EXPECT_FALSE(report.isSample());
  EXPECT_EQ(report.allFindings().begin(), report.allFindings().end());
}

TEST(LegacyReportTest, ReadsTopLevelFieldsAsText) {
  LegacyReport report = parse(R"({"schema":"ov.legacy_report.v1","panel":"carrier","variant":5,
    "custID":"C-1","source":"sample","gender":"female",
    "generatedAt":"2025-03-05T10:00:00Z","summary":{"missingRsids":["rs1",null,2.5]}})");
  EXPECT_EQ(report.panel(), "carrier");
  EXPECT_EQ(report.variant(), "5");
  EXPECT_TRUE(report.isSample());
  EXPECT_EQ(report.gender(), "female");
  ASSERT_TRUE(report.generatedAt());
  EXPECT_EQ(
      std::chrono::duration_cast<std::chrono::seconds>(report.generatedAt()->time_since_epoch())
          .count(),
      1741168800);
  EXPECT_EQ(report.missingRsids(), (std::vector<std::string>{"rs1", "null", "2.5"}));
}

TEST(LegacyReportTest, UnreadableDateGivesNoDate) {
  EXPECT_FALSE(
      parse(R"({"schema":"ov.legacy_report.v1","generatedAt":"yesterday"})").generatedAt());
}

TEST(LegacyReportTest, ADateTheClockCannotHoldGivesNoDate) {
  const std::pair<const char*, bool> cases[] = {
      {"1678-01-01T00:00:00Z", true},  {"2261-12-31T23:59:59Z", true},
      {"1677-01-01T00:00:00Z", false}, {"2262-06-01T00:00:00Z", false},
      {"9999-12-31T23:59:59Z", false}, {"0001-01-01T00:00:00Z", false},
      {"+099999-01-01T00:00Z", false}, {"-000200-01-01T00:00Z", false},
  };
  for (const auto& [date, kept] : cases) {
    const auto report =
        parse(std::string(R"({"schema":"ov.legacy_report.v1","generatedAt":")") + date + "\"}");
    EXPECT_EQ(report.generatedAt().has_value(), kept) << date;
  }
}

TEST(LegacyReportTest, LaterCountKeyOfTheSameZygosityWins) {
  LegacyReport report =
      parse(R"({"schema":"ov.legacy_report.v1","summary":{"counts":{"het":2.9,"HET":1,"x":5}}})");
  EXPECT_EQ(report.counts(),
            (std::map<Zygosity, std::int64_t>{{Zygosity::het, 2}, {Zygosity::other, 5}}));
}

TEST(LegacyReportTest, ContainersOfTheWrongKindFail) {
  const char* documents[] = {
      R"({"schema":"ov.legacy_report.v1","summary":"x"})",
      R"({"schema":"ov.legacy_report.v1","summary":{"counts":[]}})",
      R"({"schema":"ov.legacy_report.v1","summary":{"counts":{"het":null}}})",
      R"({"schema":"ov.legacy_report.v1","summary":{"counts":{"het":"2"}}})",
      R"({"schema":"ov.legacy_report.v1","summary":{"missingRsids":{}}})",
      R"({"schema":"ov.legacy_report.v1","sections":{}})",
      R"({"schema":"ov.legacy_report.v1","sections":[1]})",
      R"({"schema":"ov.legacy_report.v1","sections":[{"rows":{}}]})",
      R"({"schema":"ov.legacy_report.v1","sections":[{"rows":["rs1"]}]})",
      R"({"schema":"ov.legacy_report.v1","references":[{"rank":"1"}]})",
      R"({"schema":"ov.legacy_report.v1","references":["x"]})",
  };
  for (const char* document : documents) {
    EXPECT_THROW(parse(document), json::TypeError) << document;
  }
}

TEST(LegacyReportTest, NullContainersAndNonObjectExtraReadAsEmpty) {
  LegacyReport report = parse(R"({"schema":"ov.legacy_report.v1","summary":{"extra":"text",
    "counts":null,"missingRsids":null},"sections":null,"references":[{"rank":null}]})");
  EXPECT_TRUE(report.extra().empty());
  EXPECT_TRUE(report.sections().empty());
  ASSERT_EQ(report.references().size(), 1u);
  EXPECT_EQ(report.references()[0].rank, 0);
  EXPECT_EQ(report.references()[0].citation, "");
}

TEST(LegacyReportTest, FindingFieldsAndRsid) {
  LegacyFinding finding = LegacyFinding::fromJson(Json::parse(
      R"({"rsid":" rs123* ","gene":"MTHFR","zygosity":"Het","zero":0,"no":false,"one":1.0,
          "nothing":null,"list":[1,"a"]})"));
  EXPECT_EQ(finding.displayRsid(), "rs123");
  EXPECT_TRUE(finding.isImputed());
  EXPECT_EQ(finding.zygosity, Zygosity::other);
  const std::pair<const char*, const char*> fields[] = {
      {"zero", "0"},  {"no", "false"},   {"one", "1.0"},    {"nothing", ""},
      {"absent", ""}, {"gene", "MTHFR"}, {"list", "[1, a]"}};
  for (const auto& [key, text] : fields) {
    EXPECT_EQ(finding.field(key), text) << key;
  }
  EXPECT_EQ(finding.raw.size(), 8u);
}

TEST(LegacyReportTest, ZygosityTexts) {
  const std::pair<std::optional<std::string_view>, Zygosity> cases[] = {
      {"favorable_hom", Zygosity::favorableHom},
      {"het", Zygosity::het},
      {"unfavorable_hom", Zygosity::unfavorableHom},
      {"favorable_hemi", Zygosity::favorableHemi},
      {"unfavorable_hemi", Zygosity::unfavorableHemi},
      {"no_call", Zygosity::noCall},
      {"Het", Zygosity::other},
      {std::nullopt, Zygosity::other}};
  for (const auto& [text, zygosity] : cases) {
    EXPECT_EQ(parseZygosity(text), zygosity) << text.value_or("(none)");
  }
}

TEST(LegacyReportTest, AllFindingsWalksSectionsInOrderSkippingEmptyOnes) {
  LegacyReport report = parse(R"({"schema":"ov.legacy_report.v1","sections":[
    {"id":"a","rows":[{"rsid":"rs1"},{"rsid":"rs2"}]},{"id":"empty"},{"id":"b","rows":[{"rsid":"rs3"}]}]})");
  std::vector<std::string> rsids;
  for (const LegacyFinding& finding : report.allFindings()) {
    rsids.push_back(finding.rsid);
  }
  EXPECT_EQ(rsids, (std::vector<std::string>{"rs1", "rs2", "rs3"}));
}

TEST(LegacyReportTest, WithCompanionsSharesSectionsAndLeavesTheOriginal) {
  LegacyReport main = parse(R"({"schema":"ov.legacy_report.v1","sections":[{"id":"a"}]})");
  LegacyReport side =
      parse(R"({"schema":"ov.legacy_report.v1","panel":"depression_side_effects"})");
  LegacyReport combined = main.withCompanions({{"side_effects", side}});
  EXPECT_TRUE(main.companions().empty());
  ASSERT_EQ(combined.companions().count("side_effects"), 1u);
  EXPECT_EQ(combined.companions().at("side_effects").panel(), "depression_side_effects");
  EXPECT_EQ(&combined.sections(), &main.sections());
}

}  // namespace
}  // namespace ov
