#include "app/legacy_reports/report_query.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(ReportQueryTest, TermsAreLowerCasedPiecesBetweenWhiteSpace) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"  BRCA  tumour ", {"brca", "tumour"}},
      {"ABC", {"abc"}},
      {"a\tb\nc\u00a0d\u2003e\u3000f", {"a", "b", "c", "d", "e", "f"}},
      {"x x", {"x", "x"}},
      {"   ", {}},
      {"", {}},
  };
  for (const auto& [text, terms] : cases) {
    ReportQuery query(text);
    EXPECT_EQ(query.terms(), terms) << text;
    EXPECT_EQ(query.text(), text);
    EXPECT_EQ(query.isEmpty(), terms.empty());
  }
}

TEST(ReportQueryTest, MatchesWhenEveryTermOccursInOneField) {
  ReportQuery query("  BRCA  tumour ");
  EXPECT_TRUE(query.matches({"BRCA2", "raised tumour risk"}));
  EXPECT_FALSE(query.matches({"BRCA1"}));
  EXPECT_TRUE(ReportQuery("tumour brca").matches({"BRCA2 raised TUMOUR"}));
  // Terms never span the line break that joins two fields.
  EXPECT_FALSE(ReportQuery("ab").matches({"a", "b"}));
  EXPECT_FALSE(ReportQuery("x").matches({}));
  EXPECT_TRUE(ReportQuery("   ").matches({}));
  EXPECT_TRUE(ReportQuery::empty().matches({"anything"}));
  EXPECT_TRUE(ReportQuery("ÄRZTE").matches({"ärzte"}));
}

}  // namespace
}  // namespace ov
