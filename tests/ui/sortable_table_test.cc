#include "ui/sortable_table.h"

#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

#include "tests/support/ui_harness.h"
#include "ui/css_parse.h"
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

// The direction of the sort arrow a column's header shows ("up", "down"), or "" when none.
std::string arrowOf(Gtk::TreeViewColumn& column) {
  std::string arrow;
  std::function<void(GtkWidget*)> visit = [&](GtkWidget* widget) {
    if (GTK_IS_IMAGE(widget) && gtk_widget_get_visible(widget)) {
      const char* icon = nullptr;
      gtk_image_get_icon_name(GTK_IMAGE(widget), &icon, nullptr);
      const std::string name = icon ? icon : "";
      arrow = name.find("up") != std::string::npos     ? "up"
              : name.find("down") != std::string::npos ? "down"
                                                       : name;
    }
    if (GTK_IS_CONTAINER(widget)) {
      gtk_container_forall(
          GTK_CONTAINER(widget),
          [](GtkWidget* child, gpointer self) {
            (*static_cast<std::function<void(GtkWidget*)>*>(self))(child);
          },
          &visit);
    }
  };
  visit(GTK_WIDGET(column.get_button()->gobj()));
  return arrow;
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
  EXPECT_EQ(arrowOf(*table.view().get_column(1)), "down");
  EXPECT_EQ(arrowOf(*table.view().get_column(0)), "");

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

std::vector<int> shownIds(const SortableTable& table) {
  std::vector<int> ids;
  for (std::size_t row = 0; row < table.rowCount(); ++row)
    ids.push_back(table.shownId(row));
  return ids;
}

TEST(SortableTable, ReorderedRowsShowAsIfGivenInTheNewOrder) {
  UiHarness ui(600, 300);
  SortableTable table({{"Id"}, {"Type"}});
  table.setRows({{{"a"}, {"x"}}, {{"b"}, {"Y"}}, {{"c"}, {"X"}}, {{"d"}, {"y"}}}, {10, 20, 30, 40});
  ui.show(table);
  EXPECT_TRUE(table.reorderRows({30, 10, 40, 20}));  // no sort: shown as given
  EXPECT_EQ(shownIds(table), (std::vector<int>{30, 10, 40, 20}));
  table.setSort({1, true});  // "x" and "X" sort alike: they keep the order given
  EXPECT_EQ(shownIds(table), (std::vector<int>{30, 10, 40, 20}));
  EXPECT_TRUE(table.reorderRows({40, 20, 10, 30}));
  EXPECT_EQ(shownIds(table), (std::vector<int>{10, 30, 40, 20}));
  EXPECT_EQ(table.shownText(0, 0), "a");
  EXPECT_EQ(table.shownText(3, 1), "Y");
  for (const std::vector<int>& wrong :
       std::vector<std::vector<int>>{{10, 20, 30}, {10, 10, 20, 30}, {10, 20, 30, 50}}) {
    EXPECT_FALSE(table.reorderRows(wrong));
    EXPECT_EQ(shownIds(table), (std::vector<int>{10, 30, 40, 20}));
  }
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
  EXPECT_EQ(atk_table_get_n_rows(ATK_TABLE(accessible)), 4);
}

// The text a screen reader reads for the cell at a shown row and column.
std::string accessibleCell(SortableTable& table, int row, int column) {
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
  AtkObject* cell = atk_table_ref_at(ATK_TABLE(accessible), row, column);
  if (cell == nullptr)
    return "<none>";
  std::string text;
  if (ATK_IS_TEXT(cell)) {
    gchar* all = atk_text_get_text(ATK_TEXT(cell), 0, -1);
    text = all ? all : "";
    g_free(all);
  }
  g_object_unref(cell);
  return text;
}

TEST(SortableTable, KeysAndScreenReadersFollowTheSortedOrder) {
  UiHarness ui(600, 300);
  SortableTable table({{"Id"}, {"Type"}});
  table.setRows({{{"b"}, {"x"}}, {{"a"}, {"y"}}, {{"c"}, {"z"}}}, {20, 10, 30});
  table.setSort({0, true});
  ui.show(table);
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(table.view().gobj()));
  EXPECT_EQ(atk_table_get_n_rows(ATK_TABLE(accessible)), 3);
  EXPECT_EQ(accessibleCell(table, 0, 0), "a");
  EXPECT_EQ(accessibleCell(table, 2, 1), "z");

  // Reversed by header clicks before a screen reader first reads the rows.
  SortableTable reversed({{"Id"}, {"Type"}});
  reversed.setRows({{{"b"}, {"x"}}, {{"a"}, {"y"}}, {{"c"}, {"z"}}});
  ui.show(reversed);
  ASSERT_TRUE(ui.click(*reversed.view().get_column(0)->get_button()));
  ASSERT_TRUE(ui.click(*reversed.view().get_column(0)->get_button()));
  ui.settle();
  EXPECT_EQ(accessibleCell(reversed, 0, 0), "c");
  EXPECT_EQ(accessibleCell(reversed, 2, 0), "a");
  ui.show(table);

  // Down from the first row and Enter activate the second row shown.
  std::vector<int> activated;
  table.signal_row_activated().connect([&](int id) { activated.push_back(id); });
  table.view().set_cursor(Gtk::TreePath("0"));
  table.view().grab_focus();
  ui.pressKey(GDK_KEY_Down);
  ui.pressKey(GDK_KEY_Return);
  ui.settle();
  EXPECT_EQ(activated, std::vector<int>{20});
}

TEST(SortableTable, ArrowPointsUpWhileAscending) {
  UiHarness ui(600, 300);
  SortableTable table({{"Id"}, {"Type"}});
  table.setRows({{{"b"}, {"x"}}, {{"a"}, {"y"}}});
  ui.show(table);
  auto settings = table.get_settings();
  for (bool alternativeArrows : {false, true}) {
    settings->property_gtk_alternative_sort_arrows() = alternativeArrows;
    for (TableSort sort : {TableSort{1, true}, TableSort{1, false}, TableSort{0, true}}) {
      table.setSort(sort);
      ui.settle();
      EXPECT_EQ(arrowOf(*table.view().get_column(sort.column)), sort.ascending ? "up" : "down")
          << alternativeArrows << sort.column << sort.ascending;
      EXPECT_EQ(arrowOf(*table.view().get_column(1 - sort.column)), "");
    }
  }
  settings->property_gtk_alternative_sort_arrows() = false;
}

TEST(SortableTable, FittedColumnShowsItsWidestTextWhole) {
  UiHarness ui(601, 300);
  SortableTable table({{"Orvanta ID", 0.5f, true}, {"Type"}, {"Gender"}, {"Created"}});
  ui.show(table);
  const std::string uuid = "8d2f6c4e-0b7a-4e1d-9c3f-5a6b7c8d9e0f";
  for (const std::string& widest : {std::string("g-1"), uuid, "W" + uuid}) {
    table.setRows({{{"g-2"}, {"WGS"}, {"Female"}, {"Feb 1, 2023"}},
                   {{widest}, {"Microarray"}, {"Male"}, {"May 1, 2021"}}});
    ui.settle();
    Gdk::Rectangle cell;
    table.view().get_cell_area(Gtk::TreePath("1"), *table.view().get_column(0), cell);
    int textWidth = 0, textHeight = 0;
    table.view().create_pango_layout(widest)->get_pixel_size(textWidth, textHeight);
    int xpad = 0, ypad = 0;
    table.view().get_column(0)->get_first_cell()->get_padding(xpad, ypad);
    EXPECT_GE(cell.get_width() - 2 * xpad, textWidth) << widest;
  }
  // Other columns keep sharing the width and cut what does not fit.
  const std::string longType(200, 'x');
  table.setRows({{{"g-1"}, {longType}, {"Male"}, {"May 1, 2021"}}});
  ui.settle();
  int typeWidth = 0, typeHeight = 0;
  table.view().create_pango_layout(longType)->get_pixel_size(typeWidth, typeHeight);
  EXPECT_LT(table.view().get_column(1)->get_width(), typeWidth);
}

TEST(SortableTable, TextThatMayNotFitEndsInAnEllipsis) {
  UiHarness ui(400, 300);
  SortableTable table({{"Name"}, {"Note"}});
  const std::string longText(120, 'W');
  table.setRows({{{"short"}, {"a"}},
                 {{longText}, {"b"}},
                 {{"tab\there"}, {"c"}},
                 {{"\u4E2D\u6587"}, {"d"}},
                 {{"short again"}, {"e"}}});
  ui.show(table);
  ui.settle();
  GtkTreeModel* model = gtk_tree_view_get_model(table.view().gobj());
  Gtk::TreeViewColumn* column = table.view().get_column(0);
  auto* renderer = dynamic_cast<TableTextRenderer*>(column->get_first_cell());
  ASSERT_NE(renderer, nullptr);
  // Texts that surely fit are laid out without an ellipsis (once, not twice, per frame).
  const std::vector<std::pair<int, PangoEllipsizeMode>> cases = {
      {0, PANGO_ELLIPSIZE_NONE}, {1, PANGO_ELLIPSIZE_END},  {2, PANGO_ELLIPSIZE_END},
      {3, PANGO_ELLIPSIZE_NONE}, {4, PANGO_ELLIPSIZE_NONE}, {1, PANGO_ELLIPSIZE_END}};
  for (const auto& [row, expected] : cases) {
    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &iter, nullptr, row));
    gtk_tree_view_column_cell_set_cell_data(column->gobj(), model, &iter, FALSE, FALSE);
    PangoLayout* layout = renderer->laidOut(table.view(), column->get_width()).layout;
    EXPECT_EQ(pango_layout_get_ellipsize(layout), expected) << "row " << row;
    EXPECT_EQ(pango_layout_is_ellipsized(layout) == TRUE, row == 1) << "row " << row;
  }

  // A larger font lays the texts out anew: what fitted may no longer.
  auto css = parseCss("treeview { font-size: 40px; }");
  table.view().get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  ui.settle();
  GtkTreeIter first;
  ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &first, nullptr, 4));
  gtk_tree_view_column_cell_set_cell_data(column->gobj(), model, &first, FALSE, FALSE);
  PangoLayout* larger = renderer->laidOut(table.view(), column->get_width()).layout;
  int width = 0;
  pango_layout_get_pixel_size(larger, &width, nullptr);
  EXPECT_TRUE(pango_layout_is_ellipsized(larger)) << width << " px in " << column->get_width();
}

// The colour of the pixel at (x, y) of an image surface, as 0xRRGGBB.
unsigned pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  surface->flush();
  const auto* row = surface->get_data() + static_cast<std::ptrdiff_t>(y) * surface->get_stride();
  std::uint32_t argb = 0;
  std::memcpy(&argb, row + 4 * x, 4);
  return argb & 0xFFFFFFu;
}

TEST(SortableTable, FillsFollowTheirRowsAndAColumnOfActionsDoesNotSort) {
  UiHarness ui(600, 300);
  SortableTable table({{"Gene"}, {"Phenotype"}, {"", 0.5f, false, false}});
  table.setRows({{{"b"}, {"x", std::nullopt, "#FFF9C4"}, {"⊕"}}, {{"a"}, {"y"}, {"⊕"}}});
  ui.show(table);
  table.setSort({0, true});
  ui.settle();
  EXPECT_EQ(table.shownText(0, 0), "a");
  EXPECT_EQ(table.shownFill(0, 1), "");
  EXPECT_EQ(table.shownFill(1, 1), "#FFF9C4");
  EXPECT_EQ(table.shownFill(1, 0), "");

  // The filled cell paints its fill with dark text; the plain one keeps the theme's colours
  // (light text here, as in the dark theme).
  auto css = parseCss("treeview { color: #ffffff; }");
  table.view().get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  GtkTreeModel* model = gtk_tree_view_get_model(table.view().gobj());
  Gtk::TreeViewColumn* column = table.view().get_column(1);
  Gtk::CellRenderer* renderer = column->get_first_cell();
  const Gdk::Rectangle area(0, 0, 60, 24);
  for (int row : {1, 0}) {
    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &iter, nullptr, row));
    gtk_tree_view_column_cell_set_cell_data(column->gobj(), model, &iter, FALSE, FALSE);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 60, 24);
    renderer->render(Cairo::Context::create(surface), table.view(), area, area,
                     Gtk::CellRendererState(0));
    unsigned darkest = 3 * 0xFF, brightest = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 60; ++x) {
        const unsigned p = pixelAt(surface, x, y);
        const unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        darkest = std::min(darkest, sum);
        brightest = std::max(brightest, sum);
      }
    }
    if (row == 1) {
      EXPECT_EQ(pixelAt(surface, 58, 1), 0xFFF9C4u);
      EXPECT_LT(darkest, 3u * 0x50) << "the text on the fill is dark";
    } else {
      EXPECT_EQ(pixelAt(surface, 58, 1), 0u) << "no fill";
      EXPECT_GT(brightest, 3u * 0xC0) << "the theme's light text";
    }
  }

  EXPECT_FALSE(table.view().get_column(2)->get_clickable());
  EXPECT_TRUE(table.view().get_column(1)->get_clickable());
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
