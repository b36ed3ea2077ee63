#include "app/almanix/almanix_detection_service.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "tests/app/almanix/almanix_test_assets.h"

namespace ov {
namespace {

const char* const kSupplements = R"([
  {"name": "Vitamin D", "link": "https://h/a/b/vitamin-d.php"},
  {"name": "Vitamin D3", "link": "https://h/a/b/vitamin-d3.php"},
  {"name": "Zinc", "link": "https://h/a/b/zinc.php"},
  {"name": "Fish Oil Omega", "link": ""},
  {"name": "Magnesium Glycinate", "link": "https://h/a/b/magnesium-glycinate.php"}])";

const char* const kAliases = R"({
  "aliases": {"cholecalciferol": "vitamin d3", "fish oil": "fish oil", "magnesium": "Magnesium",
              "zn": "Zinc", "calciferol": "No Such Thing"},
  "goals": {"minerals": {"icon": "bolt", "supplements": ["Zinc", "magnesium", "nothing", "zinc"]},
            "Bones": {"color": "1E88E5", "supplements": ["calciferol"]}}})";

class AlmanixDetectionServiceTest : public ::testing::Test {
 protected:
  AlmanixDetectionServiceTest() {
    assets_.write("all-supplements.json", kSupplements);
    assets_.write("supplement-aliases.json", kAliases);
  }
  AlmanixReferences detect(const std::string& text, int limit = 20) {
    return async::runUntilComplete(service_.detectReferences(text, limit));
  }

  testing::AlmanixTestAssets assets_;
  SupplementData data_{assets_.bundle()};
  AlmanixDetectionService service_{data_, assets_.bundle()};
};

TEST_F(AlmanixDetectionServiceTest, SameSupplementInTwoCapitalsGivesTwoReferences) {
  const AlmanixReferences refs = detect("Zinc helps; so does zinc.");
  ASSERT_EQ(refs->size(), 2u);
  EXPECT_EQ((*refs)[0], (AlmanixReference{"Zinc", "zinc", "Zinc", 0, 4}));
  EXPECT_EQ((*refs)[1].term, "zinc");
  EXPECT_EQ((*refs)[1].name, "Zinc");
  EXPECT_EQ((*refs)[1].start, 20u);
  EXPECT_EQ((*refs)[0].toString(), "AlmanixReference(term: Zinc, key: zinc, range: 0-4)");
}

TEST_F(AlmanixDetectionServiceTest, OffsetsAreUtf16AndTheLongerTermWins) {
  const AlmanixReferences refs = detect("😀 é vitamin d3 and Vitamin D");
  ASSERT_EQ(refs->size(), 2u);
  EXPECT_EQ((*refs)[0].term, "vitamin d3");
  EXPECT_EQ((*refs)[0].key, "vitamin-d3");
  EXPECT_EQ((*refs)[0].start, 5u);
  EXPECT_EQ((*refs)[0].end, 15u);
  EXPECT_EQ((*refs)[1].key, "vitamin-d");
}

TEST_F(AlmanixDetectionServiceTest, LimitsAndTheCache) {
  EXPECT_TRUE(detect("Zinc", 0)->empty());
  EXPECT_TRUE(detect("")->empty());
  const std::size_t before = service_.scanCount();
  const std::string text = "zinc, Magnesium and vitamin d";
  EXPECT_EQ(detect(text, 1)->size(), 1u);
  EXPECT_EQ(detect(text, 5)->size(), 3u);
  EXPECT_EQ(service_.scanCount(), before + 2) << "two limits, two scans";
  const AlmanixReferences again = detect(text, 5);
  EXPECT_EQ(detect(text, 1)->size(), 1u);
  EXPECT_EQ(service_.scanCount(), before + 2) << "repeats come from the cache";
  EXPECT_EQ(again.get(), detect(text, 5).get());
}

TEST_F(AlmanixDetectionServiceTest, CacheDropsAQuarterWhenFull) {
  for (int i = 0; i < 500; ++i)
    detect("zinc " + std::to_string(i));
  EXPECT_EQ(service_.cachedCount(), 500u);
  detect("zinc 500");
  EXPECT_EQ(service_.cachedCount(), 376u);
  const std::size_t scans = service_.scanCount();
  detect("zinc 0");
  EXPECT_EQ(service_.scanCount(), scans + 1) << "the oldest were dropped";
  detect("zinc 499");
  EXPECT_EQ(service_.scanCount(), scans + 1) << "the newest stayed";
}

TEST_F(AlmanixDetectionServiceTest, OnlyTheFirst5000UnitsAreScanned) {
  const std::string pad(4995, ' ');
  EXPECT_EQ(detect(pad + "Zinc")->size(), 1u) << "ends at 4999";
  EXPECT_EQ(detect(pad + "zinc ")->size(), 1u);
  EXPECT_TRUE(detect(pad + "  Zinc")->empty()) << "runs past 5000";
  EXPECT_TRUE(detect(pad + "     Zinc")->empty()) << "starts at 5000";
}

TEST_F(AlmanixDetectionServiceTest, TextsAlikeInTheirFirst5000UnitsShareAScan) {
  const struct {
    std::string same;  // the first 5,000 units
    std::string a, b;  // what follows
  } cases[] = {
      {std::string(4996, 'x') + " zinc", "a", "b"},
      {" zinc " + std::string(4990, 'x') + "\u00e9\u00e9\u00e9\u00e9", "\u00e9", "\u00e8"},
      {" zinc " + std::string(4993, '.') + "\u00e9", "a", "b"},
      {" zinc " + std::string(4993, '.') + "\U0001F600", "a", "b"},  // the pair's second half
  };
  for (const auto& c : cases) {
    const std::size_t before = service_.scanCount();
    const AlmanixReferences first = detect(c.same + c.a);
    EXPECT_EQ(detect(c.same + c.b).get(), first.get()) << c.same.substr(0, 8);
    EXPECT_EQ(service_.scanCount(), before + 1) << c.same.substr(0, 8);
  }
  const std::size_t before = service_.scanCount();
  detect(std::string(4999, 'x') + "\u00e9");
  detect(std::string(4999, 'x') + "\u00e8");
  EXPECT_EQ(service_.scanCount(), before + 2) << "the 5,000th unit differs";
}

TEST_F(AlmanixDetectionServiceTest, AliasesResolveToNamesOrContainingSupplements) {
  const AlmanixReferences refs = detect("cholecalciferol, magnesium, fish oil, zn, calciferol");
  ASSERT_EQ(refs->size(), 2u) << "zn is too short, fish oil's supplement has no link";
  EXPECT_EQ((*refs)[0].name, "Vitamin D3");
  EXPECT_EQ((*refs)[0].term, "cholecalciferol");
  EXPECT_EQ((*refs)[1].name, "Magnesium Glycinate") << "the first name that contains the target";
  EXPECT_EQ((*refs)[1].key, "magnesium-glycinate");
}

TEST_F(AlmanixDetectionServiceTest, LookUps) {
  auto byName = [&](const std::string& name) {
    return async::runUntilComplete(service_.getSupplementByName(name));
  };
  EXPECT_EQ(byName("CHOLECALCIFEROL")->name, "Vitamin D3");
  EXPECT_EQ(byName("calciferol")->name, "") << "alias of no exact name: the empty supplement";
  EXPECT_EQ(byName("glycin")->name, "Magnesium Glycinate");
  EXPECT_FALSE(byName("copper").has_value());
  EXPECT_EQ(async::runUntilComplete(service_.getSupplementByKey("VITAMIN-D3"))->name, "Vitamin D3");
  EXPECT_FALSE(async::runUntilComplete(service_.getSupplementByKey("nope")).has_value());

  const std::vector<Supplement> minerals =
      async::runUntilComplete(service_.getSupplementsForGoal("minerals"));
  // "magnesium" is an alias of no exact name and "nothing" finds nothing: both are left out.
  ASSERT_EQ(minerals.size(), 2u);
  EXPECT_EQ(minerals[0].name, "Zinc");
  EXPECT_EQ(minerals[1].name, "Zinc");
  EXPECT_TRUE(async::runUntilComplete(service_.getSupplementsForGoal("Bones")).empty());
  EXPECT_TRUE(async::runUntilComplete(service_.getSupplementsForGoal("Minerals")).empty());

  const std::vector<SupplementGoal> goals = async::runUntilComplete(service_.getAllGoals());
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[0].name, "Bones") << "upper case first";
  EXPECT_EQ(goals[0].colorValue(), 0xFF1E88E5u);
  EXPECT_EQ(goals[1].icon, "bolt");
}

TEST(AlmanixDetectionServiceFailures, UnreadableAliasFileLeavesNamesOnly) {
  testing::AlmanixTestAssets assets;
  assets.write("all-supplements.json", kSupplements);
  assets.write("supplement-aliases.json",
               R"({"goals": {"g": {"supplements": "Zinc"}}, "aliases": {"zinc oxide": "zinc"}})");
  SupplementData data(assets.bundle());
  AlmanixDetectionService service(data, assets.bundle());
  EXPECT_TRUE(async::runUntilComplete(service.getAllGoals()).empty());
  const AlmanixReferences refs =
      async::runUntilComplete(service.detectReferences("zinc oxide and Zinc"));
  ASSERT_EQ(refs->size(), 2u) << "no aliases, names still found";
  EXPECT_EQ((*refs)[0].term, "zinc");
}

TEST(AlmanixDetectionServiceFailures, FailedListLoadFailsAndIsRetried) {
  testing::AlmanixTestAssets assets;
  assets.write("all-supplements.json", "not json");
  SupplementData data(assets.bundle());
  AlmanixDetectionService service(data, assets.bundle());
  EXPECT_THROW(async::runUntilComplete(service.detectReferences("Zinc")), std::exception);
  assets.write("all-supplements.json", kSupplements);
  EXPECT_EQ(async::runUntilComplete(service.detectReferences("Zinc"))->size(), 1u);
}

}  // namespace
}  // namespace ov
