#include "ui/rank_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ov::ui {
namespace {

using Keys = std::vector<std::optional<std::string>>;

TEST(RankOrder, EqualKeysShareARankAndRanksAreDense) {
  EXPECT_EQ(denseRanks(Keys{"b", "a", "c", "a", "b"}), (std::vector<int>{1, 0, 2, 0, 1}));
  EXPECT_EQ(denseRanks(Keys{"", "", ""}), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(denseRanks(Keys{}).empty());
}

TEST(RankOrder, OrdersLikeAStableSortOfTheGivenOrder) {
  // Few distinct keys, so most rows tie; the given order is a shuffle, as after reorderRows.
  std::mt19937 random(3);
  struct Case {
    int rows, distinct;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{50, 3}, Case{1000, 40}}) {
    Keys keys;
    for (int r = 0; r < c.rows; ++r)
      keys.emplace_back("k" + std::to_string(random() % c.distinct));
    std::vector<int> given(static_cast<std::size_t>(c.rows));
    for (int r = 0; r < c.rows; ++r)
      given[r] = r;
    std::shuffle(given.begin(), given.end(), random);
    const std::vector<int> ranks = denseRanks(keys);
    for (const bool ascending : {true, false}) {
      std::vector<int> expected = given;
      std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return ascending ? *keys[a] < *keys[b] : *keys[b] < *keys[a];
      });
      EXPECT_EQ(orderByRank(ranks, given, ascending), expected)
          << c.rows << " rows, ascending " << ascending;
    }
  }
}

}  // namespace
}  // namespace ov::ui
