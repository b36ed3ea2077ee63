#include <gtest/gtest.h>

#include "app/almanix/almanix_index.h"
#include "app/almanix/raw_supplement_table.h"
#include "app/almanix/recent_selections.h"
#include "app/almanix/strip_markdown.h"
#include "app/almanix/supplement_summary.h"

namespace ov {
namespace {

using Json = nlohmann::ordered_json;
using Texts = std::vector<std::string>;

TEST(StripMarkdownTest, RemovesSyntaxInOrder) {
  const struct {
    const char* markdown;
    const char* stripped;
  } cases[] = {
      {"```\nZinc\n```after", " after"},
      {"use `Zinc` now", "use   now"},
      {"[Zinc](https://z.example/Iron)", "Zinc"},
      {"![Zinc](p.png)", "!Zinc"},
      {"![](p.png)", " "},
      {"## Zinc\n> Iron\n- Copper\n  * Calcium\n12. Selenium\n---",
       "Zinc\nIron\nCopper\nCalcium\nSelenium\n"},
      {"**Zinc** and __Iron__ and ~~Copper~~ and *Calcium*",
       "Zinc and Iron and Copper and Calcium"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stripMarkdown(c.markdown), c.stripped) << c.markdown;
  }
}

TEST(SupplementSummaryTest, ArticlesHeadingsParagraphs) {
  EXPECT_EQ(extractSupplementSummary(
                "<article>A<script>x()</script></article><article class=\"b\">B<style>p{}</style>"
                "</article><article>C</article>"),
            "A\nB");
  EXPECT_EQ(extractSupplementSummary("<div><h3>Three</h3>\n<p>Para</p></div>"),
            "<h3>Three</h3>\n<p>Para</p>");
  EXPECT_EQ(extractSupplementSummary("<ul><li>only a list</li></ul>"), std::nullopt);
  EXPECT_EQ(
      extractSupplementSummary("<h1>One</h1><ul><li>x</li></ul><h2>Two</h2> <p>P</p> <ul>U</ul>"),
      "<h1>One</h1><ul><li>x</li></ul><h2>Two</h2> <p>P</p> <ul>U</ul>");
  EXPECT_EQ(extractSupplementSummary("text <p>Para</p><ul>L</ul>"), "<p>Para</p><ul>L</ul>");
  const std::string big = "<p>" + std::string(2'000'000, 'x') + "</p>";
  EXPECT_EQ(extractSupplementSummary(big)->size(), big.size()) << "a large page does not overflow";
}

TEST(RawSupplementTableTest, ParsesCountsAndBuildsTheTable) {
  const std::string report =
      "a|b|c\r\n"
      "x|y\n"
      "   \n"
      "\n"
      "rs1|G|AA|het|f|n|2/2|Zinc , Magnesium,, |Iron|note\r\n"
      "rs2|G|AA|het|f|n|0/1|Zinc|Iron, Copper|note\n"
      "rs3|G|AA|het|f|Zinc (picolinate)|B12|n\n"
      "rs4|G|AA|het|f|n|1/1|Selenium, Calcium|Iron|note";
  const std::vector<RawSupplementRow> rows = parseRawSupplementReport(report);
  ASSERT_EQ(rows.size(), 5u) << "a 3-field line counts, a 2-field one and blanks do not";
  EXPECT_EQ(rows[0], (RawSupplementRow{"a", "b", "c"}));

  const SupplementCounts encourage = computeCountsEncourage(rows, false);
  EXPECT_EQ(encourage[0], (std::pair<std::string, int>{"Zinc", 2}));
  EXPECT_EQ(computeCountsAvoid(rows, false)[0], (std::pair<std::string, int>{"Iron", 3}));
  const SupplementCounts homozygous = computeCountsEncourage(rows, true);
  EXPECT_EQ(homozygous.size(), 4u) << "rows 2/2 and 1/1 only: Zinc Magnesium Selenium Calcium";

  const RawSupplementTable table = buildRawSupplementTable(rows, false);
  EXPECT_EQ(table.encourage, (Texts{"Zinc (2)", "a (1)", "Magnesium (1)", "Zinc (picolinate) (1)",
                                    "Selenium (1)", "Calcium (1)"}));
  EXPECT_EQ(table.avoid, (Texts{"Iron (3)", "b (1)", "Copper (1)", "B12 (1)", "", ""}));
  EXPECT_EQ(table.rowCount(), 6u);
  EXPECT_EQ(cellSupplementName("Zinc (picolinate) (1)"), "Zinc");
  EXPECT_EQ(parseRawSupplementReport("a|b|c\r\nd|e|f\r\n"),
            parseRawSupplementReport("a|b|c\nd|e|f\n"));
}

TEST(RawSupplementTableTest, FiveEncourageTwoAvoidMakeFiveRows) {
  const std::vector<RawSupplementRow> rows = parseRawSupplementReport("A, B, C, D, E|X, Y|n");
  const RawSupplementTable table = buildRawSupplementTable(rows, false);
  ASSERT_EQ(table.rowCount(), 5u);
  EXPECT_EQ(table.avoid[2], "");
  EXPECT_EQ(table.avoid[4], "");
}

TEST(RawSupplementTableTest, NameKeyFileForms) {
  EXPECT_EQ(supplementNameKeys(Json::parse(R"({"Zinc":"zinc"})")).at("Zinc"), "zinc");
  EXPECT_EQ(supplementNameKeys(Json::parse(R"([{"Zinc":"zinc"}, 3])")).size(), 1u);
  EXPECT_TRUE(supplementNameKeys(Json::parse("[]")).empty());
  EXPECT_TRUE(supplementNameKeys(Json::parse("[1]")).empty());
  EXPECT_TRUE(supplementNameKeys(Json::parse("\"x\"")).empty());
  EXPECT_THROW(supplementNameKeys(Json::parse(R"({"Zinc":1})")), std::exception);
}

TEST(AlmanixIndexTest, SortsGroupsAndOrdersSections) {
  const std::vector<Supplement> entries = almanixIndexEntries(Json::parse(R"([
    {"name": "banana", "link": ""}, {"name": " Apple", "link": "", "x": 1},
    {"name": "Apricot", "link": ""}, {"name": "   ", "link": ""}, {"name": "5-HTP", "link": ""},
    {"name": "(R)-Lipoic", "link": ""}, {"name": "1-Carnitine", "link": ""},
    {"name": "Banana", "link": ""}, {"name": "apple", "link": ""}])"));
  const std::vector<AlmanixSection> sections = almanixSections(entries);
  Texts letters;
  for (const auto& s : sections)
    letters.push_back(s.letter);
  EXPECT_EQ(letters, (Texts{"1", "5", "(", "A", "B"}));
  Texts a;
  for (const auto& s : sections[3].entries)
    a.push_back(s.name);
  EXPECT_EQ(a, (Texts{" Apple", "apple", "Apricot"})) << "a leading space is kept in the row";
  EXPECT_EQ(sections[4].entries.size(), 2u) << "lower and upper case share a section";

  EXPECT_THROW(almanixIndexEntries(Json::parse(R"([{"name": "x"}])")), std::exception);
  EXPECT_THROW(almanixIndexEntries(Json::parse(R"({"name": "x"})")), std::exception);
  EXPECT_THROW(almanixIndexEntries(Json::parse(R"([{"name": 1, "link": ""}])")), std::exception);
}

TEST(RecentSelectionsTest, MovesToFrontAndKeepsTen) {
  std::vector<Supplement> recent;
  for (int i = 0; i < 10; ++i)
    recent = withRecentSelection(recent, Supplement{"S" + std::to_string(i), "", {}});
  recent = withRecentSelection(recent, Supplement{"S3", "l", {"t"}});
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent[0].name, "S3");
  EXPECT_EQ(recent[0].link, "l");
  recent = withRecentSelection(recent, Supplement{"S10", "", {}});
  EXPECT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.back().name, "S1") << "the oldest, S0, dropped";

  const std::string stored = writeRecentSelections({Supplement{"Zinc", "z", {}}});
  EXPECT_EQ(stored, R"([{"name":"Zinc","link":"z","tokens":[]}])");
  const std::vector<Supplement> read =
      readRecentSelections(R"([{"name":"Zinc","link":"z"}, 3, "x", {"name":"Iron"}])");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0].tokens.empty());
  EXPECT_TRUE(readRecentSelections("not json").empty());
}

}  // namespace
}  // namespace ov
