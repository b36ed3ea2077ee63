#include "ui/sortable_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/ui_harness.h"
#include "ui/sort_key.h"

namespace ov::ui {
namespace {

using test::UiHarness;

std::vector<std::vector<TableCell>> randomRows(int count, std::vector<int>& numbers) {
  std::mt19937 random(7);
  std::vector<std::vector<TableCell>> rows;
  for (int i = 0; i < count; ++i) {
    const int n = static_cast<int>(random() % 100000) - 50000;
    numbers.push_back(n);
    rows.push_back({{"ID-" + std::to_string(i)},
                    {std::to_string(n), numberSortKey(n)},
                    {i % 2 ? "Microarray" : "WGS"}});
  }
  return rows;
}

TEST(SortableTable, TenThousandRowsSortByHeaderClicks) {
  UiHarness ui(900, 600);
  SortableTable table({{"Id"}, {"Score"}, {"Type"}});
  std::vector<int> numbers;
  table.setRows(randomRows(10000, numbers));
  std::vector<TableSort> sorted;
  table.signal_sorted().connect([&](TableSort s) { sorted.push_back(s); });
  ui.show(table);
  ASSERT_EQ(table.rowCount(), 10000u);

  auto header = [&](int column) { return table.view().get_column(column)->get_button(); };
  ASSERT_TRUE(ui.click(*header(1)));
  ASSERT_TRUE(ui.click(*header(1)));  // again: reversed
  ASSERT_EQ(sorted, (std::vector<TableSort>{{1, true}, {1, false}}));
  std::sort(numbers.begin(), numbers.end(), std::greater<>());
  for (std::size_t row : {0u, 1u, 5000u, 9999u}) {
    EXPECT_EQ(table.shownText(row, 1), std::to_string(numbers[row])) << row;
  }
  EXPECT_TRUE(table.view().get_column(1)->get_sort_indicator());
  EXPECT_EQ(table.view().get_column(1)->get_sort_order(), Gtk::SORT_DESCENDING);
  EXPECT_FALSE(table.view().get_column(0)->get_sort_indicator());

  // Another column starts ascending; equal texts keep the order the rows came in.
  ASSERT_TRUE(ui.click(*header(2)));
  EXPECT_EQ(sorted.back(), (TableSort{2, true}));
  EXPECT_EQ(table.shownText(0, 2), "Microarray");
  EXPECT_EQ(table.shownId(0), 1);
  EXPECT_EQ(table.shownId(1), 3);
  EXPECT_EQ(table.shownText(9999, 2), "WGS");
}

TEST(SortableTable, ScrollBarsStayVisibleAndRowsActivate) {
  UiHarness ui(600, 300);
  SortableTable table({{"Id"}, {"Type"}});
  table.setRows({{{"b"}, {"x"}}, {{"a"}, {"y"}}}, {20, 10});
  table.setSort({0, true});
  ui.show(table);
  EXPECT_EQ(table.get_vscrollbar()->get_visible(), true);
  EXPECT_FALSE(table.get_overlay_scrolling());
  EXPECT_EQ(table.shownText(0, 0), "a");
  int activated = -1;
  table.signal_row_activated().connect([&](int id) { activated = id; });
  table.view().row_activated(Gtk::TreePath("0"), *table.view().get_column(0));
  EXPECT_EQ(activated, 10);
  // New rows keep the sort.
  table.setRows({{{"z"}, {}}, {{"m"}, {}}});
  EXPECT_EQ(table.shownText(0, 0), "m");
}

TEST(SortableTable, NextSortFollowsTheHeaderRule) {
  EXPECT_EQ(SortableTable::nextSort(std::nullopt, 2), (TableSort{2, true}));
  EXPECT_EQ(SortableTable::nextSort(TableSort{2, true}, 2), (TableSort{2, false}));
  EXPECT_EQ(SortableTable::nextSort(TableSort{2, false}, 2), (TableSort{2, true}));
  EXPECT_EQ(SortableTable::nextSort(TableSort{2, false}, 0), (TableSort{0, true}));
}

TEST(SortKeys, OrderNumbersAndTexts) {
  const std::vector<double> numbers{-1e9, -2.5, -1, 0, 0.25, 1, 10, 1e12};
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    EXPECT_LT(numberSortKey(numbers[i - 1]), numberSortKey(numbers[i])) << numbers[i];
  }
  EXPECT_EQ(numberSortKey(-0.0), numberSortKey(0.0));
  EXPECT_LT(textSortKey("apple"), textSortKey("Banana"));
  EXPECT_EQ(textSortKey("WGS"), textSortKey("wgs"));
}

}  // namespace
}  // namespace ov::ui
