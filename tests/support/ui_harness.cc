#include "tests/support/ui_harness.h"

#include <gdkmm/pixbufloader.h>
#include <gtest/gtest.h>
#include <gtkmm/bin.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "platform/assets/asset_bundle.h"
#include "platform/async/run_until_complete.h"
#include "tests/support/control_names.h"
#include "tests/support/freed_watch.h"
#include "tests/support/test_paths.h"
#include "ui/css.h"
#include "ui/css_parse.h"
#include "ui/png_export.h"
#include "ui/toolkit.h"

namespace ov::test {

namespace {

guint32 eventTime() {
  // Strictly increasing, and far enough apart that two clicks never make a double click.
  static guint32 time = 1000;
  time += 1000;
  return time;
}

void collect(GtkWidget* widget, std::vector<GtkWidget*>& out) {
  out.push_back(widget);
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          collect(child, *static_cast<std::vector<GtkWidget*>*>(data));
        },
        &out);
  }
}

bool hasRole(GtkWidget* widget, Role role) {
  if (role == Role::any)
    return true;
  const AtkRole atk = atk_object_get_role(gtk_widget_get_accessible(widget));
  switch (role) {
    case Role::button:
      return atk == ATK_ROLE_PUSH_BUTTON;
    case Role::toggle:
      return atk == ATK_ROLE_TOGGLE_BUTTON;
    case Role::check:
      return atk == ATK_ROLE_CHECK_BOX || atk == ATK_ROLE_RADIO_BUTTON;
    case Role::label:
      return atk == ATK_ROLE_LABEL;
    case Role::entry:
      return atk == ATK_ROLE_TEXT || atk == ATK_ROLE_PASSWORD_TEXT || atk == ATK_ROLE_ENTRY;
    case Role::image:
      return atk == ATK_ROLE_ICON || atk == ATK_ROLE_IMAGE;
    case Role::table:
      return atk == ATK_ROLE_TABLE || atk == ATK_ROLE_TREE_TABLE;
    case Role::any:
      return true;
  }
  return false;
}

// The innermost GDK window under a point, as GDK's own picking would find it; (x, y) are
// relative to `window` on entry and to the returned window on return.
GdkWindow* windowAt(GdkWindow* window, double& x, double& y) {
  for (GList* l = gdk_window_peek_children(window); l; l = l->next) {
    auto* child = static_cast<GdkWindow*>(l->data);
    if (!gdk_window_is_visible(child) || gdk_window_get_pass_through(child))
      continue;
    int cx = 0, cy = 0;
    gdk_window_get_position(child, &cx, &cy);
    const int w = gdk_window_get_width(child);
    const int h = gdk_window_get_height(child);
    if (x >= cx && y >= cy && x < cx + w && y < cy + h) {
      x -= cx;
      y -= cy;
      return windowAt(child, x, y);
    }
  }
  return window;
}

GdkDevice* pointerDevice() {
  return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
}

GdkDevice* keyboardDevice() {
  return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
}

// The size GTK gives the window asked to be `width` x `height`: never below its minimum request
// (the minimum width, and the height the content needs at that width).
Gtk::Requisition reachableSize(Gtk::Window& window, int width, int height) {
  Gtk::Requisition minimum, natural;
  window.get_preferred_size(minimum, natural);
  return {std::max(width, minimum.width), std::max(height, minimum.height)};
}

}  // namespace

std::string artifactDir() {
  return testing::artifactsDir().string();
}

UiHarness::UiHarness(int width, int height) {
  ui::initToolkit();
  if (!gdk_display_get_default())
    throw std::runtime_error("No display: run under xvfb-run");
  if (const char* build = std::getenv("ORVANTA_BUILD_DIR")) {
    if (!std::getenv("ORVANTA_ASSETS_DIR")) {
      assets::AssetBundle::setInstance(std::make_unique<assets::AssetBundle>(
          std::filesystem::path(build) / "share/orvanta/assets"));
    }
  }
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  window_ = new Gtk::Window();
  window_->set_default_size(width, height);
  window_->resize(width, height);
}

UiHarness::~UiHarness() {
  delete window_;
  // Let destroyed widgets' idle work run before the next test starts.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // A style that did not parse fails the test, also where a screen caught the failure and went on
  // (a test that means one to fail takes it with ui::takeCssFailures).
  for (const std::string& failure : ui::takeCssFailures())
    ADD_FAILURE() << "a style did not parse: " << failure;
}

void UiHarness::focusWindow() {
  // Under Xvfb there is no window manager to give the window focus; do it the way GDK would.
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(window_->get_window()->gobj()));
  focus->focus_change.send_event = TRUE;
  focus->focus_change.in = TRUE;
  gdk_event_set_device(focus, keyboardDevice());
  gtk_main_do_event(focus);
  gdk_event_free(focus);
}

void UiHarness::show(Gtk::Widget& content) {
  if (window_->get_child())
    window_->remove();
  window_->add(content);
  window_->show_all();
  focusWindow();
  pumpUntil([&] { return content.get_allocated_width() > 1 && content.get_mapped(); });
  settle();
}

bool UiHarness::resize(int width, int height) {
  window_->resize(width, height);
  // A window not shown yet has no size to wait for: it takes this one when show() shows it.
  if (!window_->get_visible())
    return true;
  // Content that cannot shrink to the size keeps the window at its minimum: that is where the
  // resize ends, known at once instead of waited out.
  pumpUntil([&] {
    const Gtk::Requisition size = reachableSize(*window_, width, height);
    return window_->get_allocated_width() == size.width &&
           window_->get_allocated_height() == size.height;
  });
  settle();
  return window_->get_allocated_width() == width && window_->get_allocated_height() == height;
}

void UiHarness::pumpUntil(const std::function<bool()>& done, const char* file, int line) {
  async::runLoopUntil(done, file, line);
}

bool UiHarness::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return async::runLoopUntil(done, timeout);
}

void UiHarness::pump(std::chrono::milliseconds duration) {
  pumpUntil([] { return false; }, duration);
}

void UiHarness::settle() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // Layout and drawing happen on the frame clock. Frames run until one passes with nothing to lay
  // out (two at least, and 40 ms), so what reflows from its new allocation has done so in the
  // frames after, however long a busy machine takes for them.
  const gint64 until = g_get_monotonic_time() + 40'000;
  GdkFrameClock* clock =
      window_->get_realized() ? gtk_widget_get_frame_clock(GTK_WIDGET(window_->gobj())) : nullptr;
  if (clock == nullptr) {
    pump(40ms);
  } else {
    struct Frames {
      int done = 0;
      int laidOut = -1;  // the last frame with a layout phase
    } frames;
    const gulong layout =
        g_signal_connect(clock, "layout", G_CALLBACK(+[](GdkFrameClock*, gpointer f) {
                           static_cast<Frames*>(f)->laidOut = static_cast<Frames*>(f)->done;
                         }),
                         &frames);
    const gulong painted = g_signal_connect(
        clock, "after-paint",
        G_CALLBACK(+[](GdkFrameClock*, gpointer f) { ++static_cast<Frames*>(f)->done; }), &frames);
    pumpUntil([&] {
      const bool quiet = frames.done >= 2 && frames.laidOut < frames.done - 1;
      if (frames.done >= kSettleFrames && !quiet) {
        std::cerr << "settle: the layout still changed after " << kSettleFrames << " frames"
                  << std::endl;
        return true;
      }
      if (!quiet)
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
      return quiet && g_get_monotonic_time() >= until;
    });
    g_signal_handler_disconnect(clock, layout);
    g_signal_handler_disconnect(clock, painted);
  }
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

std::vector<Gtk::Widget*> UiHarness::findAll(const WidgetQuery& query) {
  std::vector<GtkWidget*> all;
  collect(GTK_WIDGET(window_->gobj()), all);
  std::vector<Gtk::Widget*> found;
  for (GtkWidget* w : all) {
    if (query.shownOnly && !gtk_widget_is_drawable(w))
      continue;
    if (!hasRole(w, query.role))
      continue;
    Gtk::Widget* wrapped = Glib::wrap(w);
    if (!query.name.empty() && wrapped->get_name() != query.name)
      continue;
    if (!query.text.empty() && textOf(*wrapped) != query.text)
      continue;
    found.push_back(wrapped);
  }
  return found;
}

Gtk::Widget* UiHarness::find(const WidgetQuery& query) {
  auto all = findAll(query);
  return all.empty() ? nullptr : all.front();
}

Gtk::Widget* UiHarness::findByText(std::string_view text, Role role) {
  return find({std::string(text), role, {}, true});
}

Gtk::Widget* UiHarness::findByName(std::string_view name) {
  return find({{}, Role::any, std::string(name), true});
}

std::string UiHarness::textOf(const Gtk::Widget& widget) {
  if (auto* label = dynamic_cast<const Gtk::Label*>(&widget))
    return label->get_text();
  if (auto* entry = dynamic_cast<const Gtk::Entry*>(&widget))
    return entry->get_text();
  if (auto* expander = dynamic_cast<const Gtk::Expander*>(&widget))
    return expander->get_label();
  if (auto* button = dynamic_cast<const Gtk::Button*>(&widget)) {
    if (!button->get_label().empty())
      return button->get_label();
    // A button with its own content: the first label inside it.
    std::vector<GtkWidget*> inside;
    collect(const_cast<GtkWidget*>(GTK_WIDGET(button->gobj())), inside);
    for (GtkWidget* w : inside) {
      if (GTK_IS_LABEL(w))
        return gtk_label_get_text(GTK_LABEL(w));
    }
  }
  return {};
}

std::vector<std::string> UiHarness::texts() {
  std::vector<std::string> out;
  for (Gtk::Widget* w : findAll({{}, Role::any, {}, true})) {
    if (auto* label = dynamic_cast<Gtk::Label*>(w); label && !label->get_text().empty()) {
      out.push_back(label->get_text());
    }
  }
  return out;
}

namespace {

// The window that receives a pointer event at (x, y) of the toplevel, and the point in its
// coordinates: during a press, the pressed window (GDK's implicit grab), else the one under it.
GdkWindow* pointerTarget(GdkWindow* toplevel, GdkWindow* pressed, double x, double y, double& lx,
                         double& ly) {
  lx = x;
  ly = y;
  if (!pressed)
    return windowAt(toplevel, lx, ly);
  int tx = 0, ty = 0, px = 0, py = 0;
  gdk_window_get_origin(toplevel, &tx, &ty);
  gdk_window_get_origin(pressed, &px, &py);
  lx = x + tx - px;
  ly = y + ty - py;
  return pressed;
}

}  // namespace

bool UiHarness::sendButton(GdkEventType type, double x, double y, guint state) {
  double lx = 0, ly = 0;
  GdkWindow* toplevel = window_->get_window()->gobj();
  GdkWindow* target = pointerTarget(toplevel, pressed_, x, y, lx, ly);
  if (type == GDK_BUTTON_PRESS)
    pressed_ = target;
  if (type == GDK_BUTTON_RELEASE)
    pressed_ = nullptr;
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(target));
  event->button.send_event = TRUE;
  event->button.time = eventTime();
  event->button.x = lx;
  event->button.y = ly;
  int ox = 0, oy = 0;
  gdk_window_get_origin(toplevel, &ox, &oy);
  event->button.x_root = ox + x;
  event->button.y_root = oy + y;
  event->button.state = state;
  event->button.button = 1;
  gdk_event_set_device(event, pointerDevice());
  gdk_event_set_source_device(event, pointerDevice());
  gtk_main_do_event(event);
  gdk_event_free(event);
  return true;
}

bool UiHarness::sendMotion(double x, double y, guint state) {
  double lx = 0, ly = 0;
  GdkWindow* toplevel = window_->get_window()->gobj();
  GdkWindow* target = pointerTarget(toplevel, pressed_, x, y, lx, ly);
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = GDK_WINDOW(g_object_ref(target));
  event->motion.send_event = TRUE;
  event->motion.time = eventTime();
  event->motion.x = lx;
  event->motion.y = ly;
  int ox = 0, oy = 0;
  gdk_window_get_origin(toplevel, &ox, &oy);
  event->motion.x_root = ox + x;
  event->motion.y_root = oy + y;
  event->motion.state = state;
  gdk_event_set_device(event, pointerDevice());
  gdk_event_set_source_device(event, pointerDevice());
  gtk_main_do_event(event);
  gdk_event_free(event);
  return true;
}

bool UiHarness::click(Gtk::Widget& widget) {
  return clickAt(widget, widget.get_allocated_width() / 2.0, widget.get_allocated_height() / 2.0);
}

bool UiHarness::clickAt(Gtk::Widget& widget, double wx, double wy) {
  FreedWatch watch(widget);
  settle();
  if (watch.freed() || !widget.get_is_drawable())
    return false;
  int x = 0, y = 0;
  if (!widget.translate_coordinates(*window_, static_cast<int>(wx), static_cast<int>(wy), x, y)) {
    return false;
  }
  sendMotion(x, y, 0);
  sendButton(GDK_BUTTON_PRESS, x, y, 0);
  sendButton(GDK_BUTTON_RELEASE, x, y, GDK_BUTTON1_MASK);
  settle();
  return true;
}

bool UiHarness::clickOnDisplay(Gtk::Widget& widget) {
  // Sent by another client, the events reach GDK as core events, which its XInput 2 handling
  // ignores.
  if (g_strcmp0(g_getenv("GDK_CORE_DEVICE_EVENTS"), "1") != 0)
    return false;
  FreedWatch watch(widget);
  settle();
  if (watch.freed() || !widget.get_is_drawable())
    return false;
  int x = 0, y = 0;
  if (!widget.translate_coordinates(*window_, widget.get_allocated_width() / 2,
                                    widget.get_allocated_height() / 2, x, y))
    return false;
  GdkWindow* toplevel = window_->get_window()->gobj();
  const bool sent =
      gdk_test_simulate_button(toplevel, x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS) &&
      gdk_test_simulate_button(toplevel, x, y, 1, GDK_BUTTON1_MASK, GDK_BUTTON_RELEASE);
  settle();
  return sent;
}

bool UiHarness::drag(Gtk::Widget& widget, double dx, double dy, int steps) {
  FreedWatch watch(widget);
  settle();
  if (watch.freed() || !widget.get_is_drawable())
    return false;
  int x = 0, y = 0;
  if (!widget.translate_coordinates(*window_, widget.get_allocated_width() / 2,
                                    widget.get_allocated_height() / 2, x, y)) {
    return false;
  }
  sendMotion(x, y, 0);
  sendButton(GDK_BUTTON_PRESS, x, y, 0);
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    sendMotion(x + dx * i / steps, y + dy * i / steps, GDK_BUTTON1_MASK);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  sendButton(GDK_BUTTON_RELEASE, x + dx, y + dy, GDK_BUTTON1_MASK);
  settle();
  return true;
}

void UiHarness::sendKey(GdkEventType type, guint keyval, GdkModifierType modifiers) {
  // Windows of tests running beside this one on the same display take the X focus away (no
  // window manager: focus follows the pointer root); some widgets act on keys only while focused.
  if (!window_->has_toplevel_focus())
    focusWindow();
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(window_->get_window()->gobj()));
  event->key.send_event = TRUE;
  event->key.time = eventTime();
  event->key.state = modifiers;
  event->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                        keyval, &keys, &count) &&
      count > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  const gunichar c = gdk_keyval_to_unicode(keyval);
  if (c >= 0x20) {
    char utf8[8] = {};
    const int length = g_unichar_to_utf8(c, utf8);
    event->key.string = g_strndup(utf8, length);
    event->key.length = length;
  } else {
    event->key.string = g_strdup("");
  }
  gdk_event_set_device(event, keyboardDevice());
  gdk_event_set_source_device(event, keyboardDevice());
  gtk_main_do_event(event);
  gdk_event_free(event);
}

namespace {

void walkAccessible(AtkObject* object, std::vector<UiHarness::AccessibleNode>& nodes, int depth) {
  if (object == nullptr || depth > 60)
    return;
  // Mapped rather than ATK's "showing", which leaves out what is scrolled out of view but
  // still reached by Tab.
  if (GTK_IS_ACCESSIBLE(object)) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
    if (widget == nullptr || (depth > 0 && !gtk_widget_get_mapped(widget)))
      return;
  }
  const char* name = atk_object_get_name(object);
  bool focusable = false;
  // Asked for as a reader asks: the state set is the caller's to release.
  if (AtkStateSet* states = atk_object_ref_state_set(object)) {
    focusable = atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE);
    g_object_unref(states);
  }
  nodes.push_back({atk_role_get_name(atk_object_get_role(object)), name ? name : "", focusable});
  const int count = atk_object_get_n_accessible_children(object);
  for (int i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(object, i);
    walkAccessible(child, nodes, depth + 1);
    if (child)
      g_object_unref(child);
  }
}

}  // namespace

std::vector<UiHarness::AccessibleNode> UiHarness::accessibleNodes() {
  settle();
  std::vector<AccessibleNode> nodes;
  // A CRITICAL while a reader walks the tree ends the test where it happens.
  const GLogLevelFlags before =
      g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
  walkAccessible(gtk_widget_get_accessible(GTK_WIDGET(window_->gobj())), nodes, 0);
  g_log_set_always_fatal(before);
  return nodes;
}

bool UiHarness::hasAccessible(const std::vector<AccessibleNode>& nodes, std::string_view role,
                              std::string_view name) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const AccessibleNode& node) {
    return node.role == role && node.name == name;
  });
}

std::vector<std::string> UiHarness::unnamedControls(const std::vector<AccessibleNode>& nodes) {
  std::vector<std::string> out;
  for (const AccessibleNode& node : nodes) {
    if (node.name.empty() && testing::needsName(node.role, node.focusable))
      out.push_back(node.role);
  }
  return out;
}

void UiHarness::pressKey(guint keyval, GdkModifierType modifiers) {
  sendKey(GDK_KEY_PRESS, keyval, modifiers);
  sendKey(GDK_KEY_RELEASE, keyval, modifiers);
  settle();
}

void UiHarness::type(Gtk::Widget& widget, std::string_view text) {
  widget.grab_focus();
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    const guint keyval = gdk_unicode_to_keyval(g_utf8_get_char(p));
    sendKey(GDK_KEY_PRESS, keyval, GdkModifierType(0));
    sendKey(GDK_KEY_RELEASE, keyval, GdkModifierType(0));
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  settle();
}

std::vector<std::uint8_t> UiHarness::capture() {
  settle();
  GdkWindow* window = window_->get_window()->gobj();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                 gdk_window_get_height(window));
  if (!pixbuf)
    throw std::runtime_error("Could not read the window from the display");
  gchar* buffer = nullptr;
  gsize size = 0;
  const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  if (!saved)
    throw std::runtime_error("Could not encode the window as PNG");
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

std::set<std::uint32_t> UiHarness::coloursIn(int x0, int y0, int x1, int y1) {
  const std::vector<std::uint8_t> png = capture();
  auto loader = Gdk::PixbufLoader::create();
  loader->write(png.data(), png.size());
  loader->close();
  const Glib::RefPtr<Gdk::Pixbuf> pixels = loader->get_pixbuf();
  std::set<std::uint32_t> colours;
  const int channels = pixels->get_n_channels();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const guint8* p = pixels->get_pixels() + y * pixels->get_rowstride() + x * channels;
      colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
  }
  return colours;
}

std::string UiHarness::screenshot(const std::string& fileName, double pixelRatio) {
  settle();
  const std::string path = (std::filesystem::path(artifactDir()) / fileName).string();
  ui::writePngFile(path, pixelRatio == 1.0 ? capture() : ui::widgetToPng(*window_, pixelRatio));
  return path;
}

namespace {

// Widgets styled on their own keep the variant they were styled in: style them again.
void restyle(GtkWidget* widget) {
  Gtk::Widget* wrapped = Glib::wrap(widget);
  if (const std::string rules = ui::widgetCssOf(*wrapped); !rules.empty())
    ui::setWidgetCss(*wrapped, rules);
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget), [](GtkWidget* child, gpointer) { restyle(child); }, nullptr);
  }
}

// The same fault seen at several widths and themes is one finding.
void merge(std::vector<LayoutFinding>& into, LayoutFinding finding) {
  for (LayoutFinding& seen : into) {
    if (seen.check == finding.check && seen.widget == finding.widget && seen.text == finding.text) {
      if (seen.seenAt.find(finding.seenAt) == std::string::npos)
        seen.seenAt += ", " + finding.seenAt;
      return;
    }
  }
  into.push_back(std::move(finding));
}

}  // namespace

std::vector<LayoutFinding> UiHarness::auditLayout(const std::vector<std::string>& beingFixed,
                                                  const std::vector<std::string>& open) {
  settle();
  const int width = window_->get_allocated_width();
  const int height = window_->get_allocated_height();
  auto settings = Gtk::Settings::get_default();
  const bool wasDark = settings->property_gtk_application_prefer_dark_theme();
  const auto setDark = [&](bool dark) {
    settings->property_gtk_application_prefer_dark_theme() = dark;
    restyle(GTK_WIDGET(window_->gobj()));
    settle();
  };
  std::vector<LayoutFinding> findings;
  for (const bool dark : {false, true}) {
    setDark(dark);
    for (const int auditWidth : {1280, 700, 360}) {
      window_->resize(auditWidth, height);
      // A window whose content cannot narrow stops at its minimum width (a finding): the wait
      // ends there.
      pumpUntil([&] {
        return window_->get_allocated_width() == reachableSize(*window_, auditWidth, height).width;
      });
      // Screens that reflow from their allocated width do it in the frames after.
      settle();
      // For a person to look at what was audited: ORVANTA_AUDIT_SCREENSHOTS names a folder.
      if (const char* folder = std::getenv("ORVANTA_AUDIT_SCREENSHOTS")) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test ? test->name() : "audit") + "_" +
                           std::to_string(auditWidth) + (dark ? "_dark" : "_light") + ".png";
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests' names
        std::filesystem::create_directories(folder);
        ui::writePngFile((std::filesystem::path(folder) / name).string(), capture());
      }
      // Colours written into spans and text tags are those of the theme the screen was made in.
      for (LayoutFinding& finding :
           ov::test::auditLayout(*window_, auditWidth, kScreenHeight, dark == wasDark)) {
        finding.seenAt = std::to_string(auditWidth) + " px " + (dark ? "dark" : "light");
        merge(findings, std::move(finding));
      }
    }
  }
  setDark(wasDark);
  resize(width, height);

  std::vector<LayoutFinding> unexpected;
  struct Known {
    const char* kind;
    const std::vector<std::string>& parts;
    std::vector<bool> seen;
  };
  Known known[] = {{"being fixed", beingFixed, std::vector<bool>(beingFixed.size())},
                   {"open", open, std::vector<bool>(open.size())}};
  for (const LayoutFinding& finding : findings) {
    const std::string line = finding.describe();
    const char* kind = nullptr;
    for (Known& list : known) {
      for (std::size_t i = 0; i < list.parts.size(); ++i) {
        if (line.find(list.parts[i]) != std::string::npos) {
          list.seen[i] = true;
          kind = kind ? kind : list.kind;
        }
      }
    }
    if (kind)
      std::cout << "known layout finding (" << kind << "): " << line << "\n";
    else
      unexpected.push_back(finding);
  }
  for (const Known& list : known) {
    for (std::size_t i = 0; i < list.parts.size(); ++i) {
      if (!list.seen[i]) {
        std::cout << "known layout finding (" << list.kind
                  << ") no longer seen, remove it from the list: \"" << list.parts[i] << "\"\n";
      }
    }
  }
  EXPECT_TRUE(unexpected.empty()) << "The layout audit found:\n" << describe(unexpected);
  return findings;
}

}  // namespace ov::test
