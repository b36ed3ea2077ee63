// A key listener that takes itself out while GTK hands it a key, as the accessibility bridge does
// when the last screen reader leaves while it asks the registry about a key. GTK then steps on
// from the listener's entry in its list: freed there, the step read freed memory (this test runs
// with freed memory overwritten at once, so the read crashes it).
#include "ui/key_listeners.h"

#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

using test::UiHarness;
using namespace std::chrono_literals;

struct Listener {
  guint id = 0;
  int keys = 0;
  bool leaves = false;  // takes itself out at its first key
};

gint onKey(AtkKeyEventStruct* event, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  if (event->type == ATK_KEY_EVENT_PRESS)
    ++listener->keys;
  if (listener->leaves && listener->keys == 1)
    atk_remove_key_event_listener(listener->id);
  return FALSE;
}

TEST(KeyListenersTest, AListenerThatLeavesWhileHandedAKeyGoesOnceTheKeyIsHandled) {
  UiHarness ui;
  Gtk::Entry entry;
  ui.show(entry);
  Listener leaving{.leaves = true};
  Listener staying;
  leaving.id = atk_add_key_event_listener(onKey, &leaving);
  staying.id = atk_add_key_event_listener(onKey, &staying);

  ui.type(entry, "a");
  ui.pump(200ms);
  ui.type(entry, "b");

  EXPECT_EQ(leaving.keys, 1);
  // The listeners after it were handed both keys.
  EXPECT_EQ(staying.keys, 2);
  atk_remove_key_event_listener(staying.id);
}

}  // namespace
}  // namespace ov::ui
