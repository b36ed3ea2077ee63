#include "ui/discard_child.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <functional>
#include <string>

#include "tests/support/ui_harness.h"
#include "ui/app_bar.h"
#include "ui/dialog.h"
#include "ui/expander_list.h"
#include "ui/modal_layer.h"
#include "ui/shell.h"
#include "ui/width_builder.h"

namespace ov::ui {
namespace {

using namespace std::chrono_literals;
using test::UiHarness;

// A label that notes when its C++ object is gone.
struct Tracked : Gtk::Label {
  explicit Tracked(bool& freed) : Gtk::Label("tracked"), freed_(freed) { freed_ = false; }
  ~Tracked() override { freed_ = true; }
  bool& freed_;
};

// A box holding a tracked label further down, so the whole subtree must go.
Gtk::Widget& trackedTree(bool& freed) {
  auto* outer = Gtk::manage(new Gtk::Box());
  auto* inner = Gtk::manage(new Gtk::Box());
  inner->pack_start(*Gtk::manage(new Tracked(freed)));
  outer->pack_start(*inner);
  return *outer;
}

TEST(DiscardChild, AManagedChildIsFreedWithItsSubtree) {
  UiHarness ui;
  Gtk::Box box;
  bool freed = false;
  Gtk::Widget& child = trackedTree(freed);
  box.pack_start(child);
  ui.show(box);
  discardChild(box, child);
  EXPECT_TRUE(box.get_children().empty());
  ui.pumpUntil([&] { return freed; });
}

TEST(DiscardChild, AChildOwnedElsewhereIsOnlyRemoved) {
  UiHarness ui;
  Gtk::Box box;
  bool freed = false;
  Tracked member(freed);
  box.pack_start(member);
  ui.show(box);
  discardChild(box, member);
  ui.settle();
  EXPECT_FALSE(freed);
  EXPECT_EQ(member.get_parent(), nullptr);
  box.pack_start(member);  // still usable
  EXPECT_EQ(member.get_parent(), &box);
}

// A button that discards the box it sits in from its own handler, then still uses itself.
TEST(DiscardChild, AChildMayDiscardItselfFromItsOwnHandler) {
  UiHarness ui;
  Gtk::Box box;
  bool freed = false;
  auto* row = Gtk::manage(new Gtk::Box());
  auto* button = Gtk::manage(new Gtk::Button("Remove"));
  row->pack_start(*button);
  row->pack_start(*Gtk::manage(new Tracked(freed)));
  box.pack_start(*row);
  std::string labelAfter;
  button->signal_clicked().connect([&, button, row] {
    discardChild(box, *row);
    labelAfter = button->get_label();
  });
  ui.show(box);
  ASSERT_TRUE(ui.click(*button));
  EXPECT_EQ(labelAfter, "Remove");
  ui.pumpUntil([&] { return freed; });
}

// A screen with a stack whose pages are members: freed one by one, the shown page first.
struct StackScreen : Gtk::Box {
  explicit StackScreen(bool& freed) : freed_(freed) {
    pack_start(stack);
    stack.add(first, "first");
    stack.add(second, "second");
    stack.add(third, "third");
    show_all();
    stack.set_visible_child(second);
  }
  ~StackScreen() override { freed_ = true; }
  bool& freed_;
  Gtk::Stack stack;
  Gtk::Label first{"first"};
  Gtk::Label second{"second"};
  Gtk::Label third{"third"};
};

void countAdded(AtkObject*, guint, gpointer, gpointer count) {
  ++*static_cast<int*>(count);
}

// A page announced to screen readers as added while its screen is being freed would be freed
// right after, still queued in the accessibility bridge.
TEST(DiscardChild, AFreedScreenAnnouncesNoPageOfItsStacksAsAdded) {
  UiHarness ui;
  Gtk::Box box;
  bool freed = false;
  auto* screen = Gtk::manage(new StackScreen(freed));
  box.pack_start(*screen);
  ui.show(box);
  int added = 0;
  g_signal_connect(gtk_widget_get_accessible(GTK_WIDGET(screen->stack.gobj())),
                   "children-changed::add", G_CALLBACK(countAdded), &added);
  discardChild(box, *screen);
  ui.pumpUntil([&] { return freed; });
  ui.settle();
  EXPECT_EQ(added, 0);
}

// The toolkit's own places that drop children.
TEST(DiscardChild, ToolkitElementsFreeWhatTheyDrop) {
  struct Case {
    const char* name;
    // Shows an element holding a tracked widget in `ui`, then makes it drop that widget.
    std::function<void(UiHarness& ui, bool& freed)> run;
  } cases[] = {
      {"expander list cleared",
       [](UiHarness& ui, bool& freed) {
         auto* list = Gtk::manage(new ExpanderList());
         Gtk::Expander& entry = list->addEntry("Entry", [&freed] { return &trackedTree(freed); });
         ui.show(*list);
         entry.set_expanded(true);
         ASSERT_FALSE(freed);
         list->clear();
       }},
      {"app bar actions cleared",
       [](UiHarness& ui, bool& freed) {
         auto* bar = Gtk::manage(new AppBar("Title"));
         bar->addActionWidget(trackedTree(freed));
         ui.show(*bar);
         bar->clearActions();
       }},
      {"width builder rebuilt",
       [](UiHarness& ui, bool& freed) {
         auto* builder = Gtk::manage(new WidthBuilder(
             {700}, Boundary::atLeast, [&freed](int widthClass, int) -> Gtk::Widget* {
               if (widthClass == 0)
                 return &trackedTree(freed);
               return Gtk::manage(new Gtk::Label("wide"));
             }));
         ui.resize(600, 400);
         ui.show(*builder);
         ASSERT_EQ(builder->currentClass(), 0);
         ui.resize(900, 400);
         ui.settle();
         ASSERT_EQ(builder->currentClass(), 1);
       }},
      {"dialog closed",
       [](UiHarness& ui, bool& freed) {
         auto* anchor = Gtk::manage(new Gtk::Label("page"));
         ui.show(*Gtk::manage(new Shell(*anchor)));
         DialogLayer& layer = showDialog(*anchor, trackedTree(freed), {}, {});
         ui.settle();
         layer.close();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiHarness ui(600, 400);
    bool freed = true;
    c.run(ui, freed);
    ui.pumpUntil([&] { return freed; });
  }
}

}  // namespace
}  // namespace ov::ui
