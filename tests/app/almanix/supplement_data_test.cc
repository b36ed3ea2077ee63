/*
 * Takes the supplement catalogue from JSON parsing up to cached loading. The first tests feed
 * literal JSON to the parsers and check defaults, derived keys, colours and merged aliases. The
 * later ones write an asset file into a test bundle and go through SupplementData, running its
 * async calls to completion before they look at the result. Parsing forgives missing and null
 * fields but not wrong types, and one bad element fails the whole document.
 */
#include "app/almanix/supplement_data.h"

#include <gtest/gtest.h>

#include "app/almanix/almanix_aliases.h"
#include "app/almanix/supplement.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/almanix/almanix_test_assets.h"

namespace ov {
namespace {

using Json = nlohmann::ordered_json;

TEST(SupplementTest, FromJsonDefaultsAndTypeErrors) {
  const Supplement plain = Supplement::fromJson(Json::parse(R"({"name":"Zinc","link":"x"})"));
  EXPECT_EQ(plain.name, "Zinc");
  EXPECT_TRUE(plain.tokens.empty());
  const Supplement nulls =
      Supplement::fromJson(Json::parse(R"({"name":null,"link":null,"tokens":null,"x":1})"));
  EXPECT_EQ(nulls.name, "");
  EXPECT_EQ(nulls.link, "");
  EXPECT_TRUE(nulls.tokens.empty());
  // Null counts as absent, but a value of the wrong type throws, and so does an array where the
  // object is expected.
  for (const char* bad : {R"({"name":5})", R"({"link":[]})", R"({"tokens":"a"})", R"([1])"}) {
    EXPECT_THROW(Supplement::fromJson(Json::parse(bad)), std::exception) << bad;
  }
  // The comparison is on text, so field order counts, and an empty token list is still written
  // out.
  EXPECT_EQ(plain.toJson().dump(), R"({"name":"Zinc","link":"x","tokens":[]})");
}

// The key is the last path segment, percent-decoded, without query, fragment and any repeated
// .php; its capitals are kept. A link with no path, an empty link or a broken escape such as %zz
// falls back to the name in lower case with dashes for spaces. A trailing slash after a real path
// gives an empty key instead of the fallback.
TEST(SupplementTest, KeyFromLinkOrName) {
  const struct {
    const char* name;
    const char* link;
    const char* key;
  } cases[] = {
      {"Vitamin D", "https://www.orvanta.example/a/b/vitamin-d.php", "vitamin-d"},
      {"X", "https://h/a/b/a.php.php", "a"},
      {"X", "https://h/a/b/", ""},
      {"X", "https://h/a/Mixed%20Case.php?q=1#f", "Mixed Case"},
      {"Vitamin D3", "", "vitamin-d3"},
      {"Fish Oil", "https://host", "fish-oil"},
      {"Fish Oil", "https://host/", "fish-oil"},
      {"Fish Oil", "https://host/a/%zz.php", "fish-oil"},
      {"Rel", "vitamin-d.php", "vitamin-d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((Supplement{c.name, c.link, {}}.key()), c.key) << c.link;
  }
}

// Six digits get an opaque FF in front, while eight digits bring their own alpha, as 801E88E5
// does. Text that is not a hex number, such as "teal" or "#12#34", gives FF008080.
TEST(SupplementTest, GoalColours) {
  const struct {
    const char* color;
    std::uint32_t value;
  } cases[] = {
      {"#1E88E5", 0xFF1E88E5},
      {"1E88E5", 0xFF1E88E5},
      {"teal", 0xFF008080},
      {"#801E88E5", 0x801E88E5},
      {"", 0x000000FF /* "FF" alone */},
      {"#12#34", 0xFF008080},
  };
  for (const auto& c : cases) {
    SupplementGoal goal;
    goal.color = c.color;
    EXPECT_EQ(goal.colorValue(), c.value) << c.color;
  }
}

TEST(AlmanixAliasesTest, ReadsGoalsWithDefaultsAndFailsWhole) {
  const AlmanixAliases read = AlmanixAliases::fromJson(Json::parse(R"({
    "aliases": {"Vit D": "Vitamin D", "vit d": "Vitamin D3"},
    "gene_supplements": {"MTHFR": ["Folate"]},
    "goals": {"minerals": {"supplements": ["Zinc"]}, "Vitamins": {"icon": "eco", "color": "#fff000"}}})"));
  // Alias keys are folded to lower case, so "Vit D" and "vit d" are one entry and the later value
  // wins.
  ASSERT_EQ(read.aliases.size(), 1u);
  EXPECT_EQ(read.aliases[0].first, "vit d");
  EXPECT_EQ(read.aliases[0].second, "Vitamin D3");
  EXPECT_EQ(read.geneSupplements.at("mthfr").size(), 1u);
  // Goals keep the order of the document: a plain byte sort would have put "Vitamins" before
  // "minerals".
  ASSERT_EQ(read.goals.size(), 2u);
  EXPECT_EQ(read.goals[0].icon, "category");
  EXPECT_EQ(read.goals[0].color, "#008080");
  EXPECT_EQ(read.goals[1].supplements.size(), 0u);
  EXPECT_EQ(read.goals[0].toString(), "SupplementGoal(name: minerals, supplements: 1)");

  for (const char* bad :
       {R"({"goals": {"g": {"supplements": "Zinc"}}})", R"({"aliases": {"a": 1}})",
        R"({"goals": {"g": 1}})", R"({"goals": {"g": {"icon": 3}}})",
        R"({"gene_supplements": {"a": "b"}})", R"([])"}) {
    EXPECT_THROW(AlmanixAliases::fromJson(Json::parse(bad)), std::exception) << bad;
  }
}

TEST(SupplementDataTest, LoadsOnceAndSuggestsIgnoringCase) {
  testing::AlmanixTestAssets assets;
  assets.write("all-supplements.json", R"([
    {"name": "Vitamin D", "link": "https://h/a/b/vitamin-d.php", "tokens": ["fat-soluble"]},
    {"name": "zinc picolinate", "link": ""},
    {"name": "Zinc", "link": null, "tokens": null}])");
  SupplementData data(assets.bundle());
  const SupplementList list = async::runUntilComplete(data.getAllSupplements());
  ASSERT_EQ(list->size(), 3u);
  EXPECT_TRUE((*list)[2].tokens.empty());
  // The same pointer comes back, so the second call shares the loaded list instead of parsing the
  // file again.
  EXPECT_EQ(async::runUntilComplete(data.getAllSupplements()).get(), list.get());

  // The query is matched anywhere in the name without regard to case, and the hits keep the file's
  // order. An empty query matches all three.
  const std::vector<Supplement> zinc = async::runUntilComplete(data.getSuggestions("ZINC"));
  ASSERT_EQ(zinc.size(), 2u);
  EXPECT_EQ(zinc[0].name, "zinc picolinate");
  EXPECT_EQ(zinc[1].name, "Zinc");
  EXPECT_EQ(async::runUntilComplete(data.getSuggestions("")).size(), 3u);
  EXPECT_TRUE(async::runUntilComplete(data.getSuggestions("fat")).empty()) << "names only";
}

TEST(SupplementDataTest, MalformedElementFailsTheWholeListAndTheNextCallReadsAgain) {
  testing::AlmanixTestAssets assets;
  assets.write("all-supplements.json", R"([{"name": "Zinc"}, {"name": 12}])");
  SupplementData data(assets.bundle());
  EXPECT_THROW(async::runUntilComplete(data.getAllSupplements()), std::exception);
  // The same object is used after the failure, so this passes only if the failed load was not kept
  // as the cached result.
  assets.write("all-supplements.json", R"([{"name": "Zinc"}])");
  EXPECT_EQ(async::runUntilComplete(data.getAllSupplements())->size(), 1u);
}

TEST(SupplementDataTest, MissingOrNonListFileFails) {
  testing::AlmanixTestAssets assets;
  SupplementData data(assets.bundle());
  // No file has been written yet, so this is the missing asset; the second load finds an object
  // where the list belongs.
  EXPECT_THROW(data.load(), std::exception);
  assets.write("all-supplements.json", R"({"name": "Zinc"})");
  EXPECT_THROW(data.load(), std::exception);
}

}  // namespace
}  // namespace ov
