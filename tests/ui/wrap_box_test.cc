#include "ui/wrap_box.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

TEST(WrapBox, ItemsWrapWithSpacingAndRunSpacing) {
  test::UiHarness ui(330, 200);
  WrapBox box(8, 6);
  box.set_valign(Gtk::ALIGN_START);
  std::vector<Gtk::Label*> items;
  for (int i = 0; i < 5; ++i) {
    auto* item = Gtk::manage(new Gtk::Label("item"));
    item->set_size_request(100, 30);
    box.add(*item);
    items.push_back(item);
  }
  ui.show(box);
  auto position = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(box, 0, 0, x, y);
    return std::make_pair(x, y);
  };
  // Three fit in 330 (100 + 8 + 100 + 8 + 100 = 316); the fourth starts a new run.
  EXPECT_EQ(position(items[0]), std::make_pair(0, 0));
  EXPECT_EQ(position(items[2]), std::make_pair(216, 0));
  EXPECT_EQ(position(items[3]), std::make_pair(0, 36));
  EXPECT_EQ(box.get_allocated_height(), 66);

  ASSERT_TRUE(ui.resize(220, 200));
  EXPECT_EQ(position(items[2]), std::make_pair(0, 36));
  EXPECT_EQ(box.get_allocated_height(), 30 * 3 + 6 * 2);

  // A hidden item takes no place.
  items[0]->hide();
  ui.settle();
  EXPECT_EQ(position(items[1]), std::make_pair(0, 0));
}

}  // namespace
}  // namespace ov::ui
