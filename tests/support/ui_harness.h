#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/layout_audit.h"

namespace ov::test {

using namespace std::chrono_literals;

// What a widget is, as an assistive technology sees it.
enum class Role { any, button, toggle, check, label, entry, image, table };

struct WidgetQuery {
  std::string text;  // exact text of the widget (a label's, a button's, an entry's); empty: any
  Role role = Role::any;
  std::string name;       // the widget's name (set_name); empty: any
  bool shownOnly = true;  // only widgets on the screen now
};

// A window under Xvfb for screen tests: show a widget, run the main loop until something holds,
// find widgets, click and type like a user (real GDK events through GTK's event handling), read
// texts and take screenshots. Animations are switched off so every test sees end states.
class UiHarness {
 public:
  explicit UiHarness(int width = 1280, int height = 720);
  ~UiHarness();
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  Gtk::Window& window() { return *window_; }

  // Shows the widget as the window's content and waits until it has its size.
  void show(Gtk::Widget& content);
  // Resizes the window and waits until it has the new size, or the least its content needs where
  // that is more (then false). A window not shown yet takes the size when shown.
  bool resize(int width, int height);

  // Runs the main loop until done() holds, however long a busy machine takes, naming the caller's
  // line on stderr now and then (async::runLoopUntil).
  void pumpUntil(const std::function<bool()>& done, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE());
  // As above, but false once `timeout` has passed first: for a test of what does not happen.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Runs the main loop for a while.
  void pump(std::chrono::milliseconds duration);
  // Lets pending events go through, then frames until one passes with nothing to lay out (two at
  // least, 40 ms at least, kSettleFrames at most: a layout that never ends is said on stderr).
  void settle();
  static constexpr int kSettleFrames = 30;

  Gtk::Widget* find(const WidgetQuery& query);
  std::vector<Gtk::Widget*> findAll(const WidgetQuery& query);
  Gtk::Widget* findByText(std::string_view text, Role role = Role::any);
  Gtk::Widget* findByName(std::string_view name);
  // The first shown widget of a type, in window order.
  template <class T>
  T* findFirst() {
    for (Gtk::Widget* w : findAll({})) {
      if (auto* t = dynamic_cast<T*>(w))
        return t;
    }
    return nullptr;
  }

  // Pointer press and release at the widget's centre; false when it is not on the screen.
  bool click(Gtk::Widget& widget);
  // Press and release at (x, y) of the widget's own coordinates.
  bool clickAt(Gtk::Widget& widget, double x, double y);
  // Press and release at the widget's centre sent through the display, so GDK itself finds the
  // window under the pointer (as for a real click: stacking and input shapes count). GDK reads
  // such events only with GDK_CORE_DEVICE_EVENTS=1 in the test's environment: false without.
  bool clickOnDisplay(Gtk::Widget& widget);
  // Press at the widget's centre, move by (dx, dy) in steps, release.
  bool drag(Gtk::Widget& widget, double dx, double dy, int steps = 8);
  // Focuses the widget and types the text, one key press and release per character.
  void type(Gtk::Widget& widget, std::string_view text);
  void pressKey(guint keyval, GdkModifierType modifiers = GdkModifierType(0));

  struct AccessibleNode {
    std::string role;  // "push button", "label", "page tab", ...
    std::string name;
    bool focusable = false;
  };
  // Every node of a mapped widget under the window, as a screen reader walks it (name, role and
  // states); a CRITICAL logged on the way aborts the test.
  std::vector<AccessibleNode> accessibleNodes();
  static bool hasAccessible(const std::vector<AccessibleNode>& nodes, std::string_view role,
                            std::string_view name);
  // The roles of the nodes that need a name and have none (as AccessibleTree::unnamedControls
  // finds them over the bus); empty when every one is named.
  static std::vector<std::string> unnamedControls(const std::vector<AccessibleNode>& nodes);

  // The widget's own text: label, button label, entry text, expander label.
  static std::string textOf(const Gtk::Widget& widget);
  // Texts of every shown label, in window order.
  std::vector<std::string> texts();

  // Runs the layout audit at 1280, 700 and 360 px in the light and the dark theme, then puts the
  // window back as it was. Findings fail the test unless a part of their line is in `beingFixed`
  // (faults whose fix is under way) or `open` (found and not yet taken on); those are printed, as
  // are entries no longer found, so a fix can remove its entry. With ORVANTA_AUDIT_SCREENSHOTS
  // set to a folder, a PNG of each width and theme audited is written there.
  std::vector<LayoutFinding> auditLayout(const std::vector<std::string>& beingFixed = {},
                                         const std::vector<std::string>& open = {});

  // Writes a PNG of the window as the display shows it; returns the path. With a pixel ratio
  // other than 1 the window is drawn again at that ratio instead (as ui::widgetToPng does).
  std::string screenshot(const std::string& fileName, double pixelRatio = 1.0);
  // PNG bytes of the window as the display shows it.
  std::vector<std::uint8_t> capture();
  // The distinct colours (0xRRGGBB) the window shows inside the rectangle, in window pixels.
  std::set<std::uint32_t> coloursIn(int x0, int y0, int x1, int y1);

 private:
  void focusWindow();
  bool sendButton(GdkEventType type, double x, double y, guint state);
  bool sendMotion(double x, double y, guint state);
  void sendKey(GdkEventType type, guint keyval, GdkModifierType modifiers);

  Gtk::Window* window_;
  GdkWindow* pressed_ = nullptr;  // the window under the press gets every event until release
};

// Folder for test pictures: $ORVANTA_BUILD_DIR/test-artifacts (created on first use).
std::string artifactDir();

}  // namespace ov::test
