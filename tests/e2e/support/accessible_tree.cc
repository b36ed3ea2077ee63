/*
 * Reads a program's widgets over AT-SPI into a flat list that tests can search and act on. `of`
 * looks up the applications of a process on the desktop and `collect` walks each one depth first,
 * so a parent stands before its descendants in `nodes_`. Roles and names are a snapshot taken
 * during that walk, while states, text and actions are asked of the live accessible when a method
 * needs them. Each stored node holds one reference that the destructor releases, so Node pointers
 * handed out are valid only as long as the tree.
 */
#include "tests/e2e/support/accessible_tree.h"

#include <atspi/atspi.h>

#include "tests/support/control_names.h"

namespace ov::testing {

namespace {

std::string take(gchar* text) {
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state) {
  AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
  bool has = states && atspi_state_set_contains(states, state);
  if (states)
    g_object_unref(states);
  return has;
}

bool showing(AtspiAccessible* accessible) {
  return hasState(accessible, ATSPI_STATE_SHOWING);
}

pid_t processOf(AtspiAccessible* accessible) {
  return pid_t(atspi_accessible_get_process_id(accessible, nullptr));
}

// A web view's page lives in another process; the view's node and the top of the page carry no
// states, and a screen reader reads through them into the page.
bool embedsAnotherProcess(AtspiAccessible* accessible, pid_t program) {
  // A node that already belongs to another process counts at once, which lets the walk pass
  // through the stateless top of a page.
  if (processOf(accessible) != program)
    return true;
  // The view itself is recognised by its single child living in another process; with no child or
  // several the answer is no.
  if (atspi_accessible_get_child_count(accessible, nullptr) != 1)
    return false;
  AtspiAccessible* only = atspi_accessible_get_child_at_index(accessible, 0, nullptr);
  const bool other = only && processOf(only) != program;
  if (only)
    g_object_unref(only);
  return other;
}

bool actionable(AtspiAccessible* accessible) {
  AtspiAction* action = atspi_accessible_get_action_iface(accessible);
  if (!action)
    return false;
  const bool has = atspi_action_get_n_actions(action, nullptr) > 0;
  g_object_unref(action);
  return has;
}

}  // namespace

AccessibleTree AccessibleTree::of(pid_t pid, Scrolled scrolled) {
  // A function-local static runs the start once per process; when it fails, every later call gets
  // an empty tree too.
  static const bool started = atspi_init() >= 0;
  AccessibleTree tree;
  tree.scrolled_ = scrolled;
  if (!started)
    return tree;
  AtspiAccessible* desktop = atspi_get_desktop(0);
  if (!desktop)
    return tree;
  const int count = atspi_accessible_get_child_count(desktop, nullptr);
  for (int i = 0; i < count; ++i) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (!application)
      continue;
    if (processOf(application) == pid) {
      // Set before the walk, which compares the process of hidden nodes with it. Several
      // applications of one process end up in the same list.
      tree.pid_ = pid;
      tree.collect(application, 0, false);
    }
    g_object_unref(application);
  }
  g_object_unref(desktop);
  return tree;
}

AccessibleTree::~AccessibleTree() {
  for (Node& node : nodes_)
    g_object_unref(node.accessible);
}

AccessibleTree::AccessibleTree(AccessibleTree&& other) noexcept
    : nodes_(std::move(other.nodes_)), scrolled_(other.scrolled_), pid_(other.pid_) {
  // The references now belong to the new tree; a node left in the old one would be released twice.
  other.nodes_.clear();
}

void AccessibleTree::collect(AtspiAccessible* accessible, int depth, bool inShownViewport) {
  // Bounds the recursion. The application's children are read at depth 0, so nodes up to 61 levels
  // below it are kept and deeper ones are left out without a sign.
  if (depth > 60)
    return;
  const int count = atspi_accessible_get_child_count(accessible, nullptr);
  for (int i = 0; i < count; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, nullptr);
    if (!child)
      continue;
    const bool shown = showing(child);
    // A scrolled-out row lacks SHOWING but keeps VISIBLE. Asking for a shown viewport above it
    // keeps out widgets that carry VISIBLE but are off the screen for another reason.
    const bool scrolledOut = !shown && scrolled_ == Scrolled::included && inShownViewport &&
                             hasState(child, ATSPI_STATE_VISIBLE);
    if (!shown && !scrolledOut) {
      // A node that is not shown is dropped with its whole subtree, unless it leads into another
      // process; then its descendants are still collected while the node itself stays out.
      if (embedsAnotherProcess(child, pid_))
        collect(child, depth + 1, inShownViewport);
      g_object_unref(child);
      continue;
    }
    std::string role = take(atspi_accessible_get_role_name(child, nullptr));
    const bool viewport = inShownViewport || (shown && role == "viewport");
    // The reference to the child passes to the list here, so this path has no unref.
    nodes_.push_back({std::move(role), take(atspi_accessible_get_name(child, nullptr)), child});
    collect(child, depth + 1, viewport);
  }
}

const AccessibleTree::Node* AccessibleTree::find(const std::string& role,
                                                 const std::string& name) const {
  for (const Node& node : nodes_) {
    if (node.role == role && node.name == name)
      return &node;
  }
  return nullptr;
}

std::vector<const AccessibleTree::Node*> AccessibleTree::all(const std::string& role) const {
  std::vector<const Node*> out;
  for (const Node& node : nodes_) {
    if (node.role == role)
      out.push_back(&node);
  }
  return out;
}

bool AccessibleTree::has(const std::string& name) const {
  for (const Node& node : nodes_) {
    if (node.name == name)
      return true;
  }
  return false;
}

const AccessibleTree::Node* AccessibleTree::focused() const {
  // The innermost: a web page also marks its document focused when a link in it has the focus.
  for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node) {
    if (hasState(node->accessible, ATSPI_STATE_FOCUSED))
      return &*node;
  }
  return nullptr;
}

bool AccessibleTree::focusable(const Node& node) {
  return hasState(node.accessible, ATSPI_STATE_FOCUSABLE);
}

bool AccessibleTree::selected(const Node& node) {
  return hasState(node.accessible, ATSPI_STATE_SELECTED);
}

std::vector<std::string> AccessibleTree::unnamedControls() const {
  std::vector<std::string> out;
  for (const Node& node : nodes_) {
    if (!node.name.empty())
      continue;
    // Of a web page, whose every element offers a click, only what takes the focus is a control.
    const bool inPage = processOf(node.accessible) != pid_;
    // A web page scrolls itself: its panes are not ours to name.
    if (inPage && (node.role == "scroll pane" || node.role == "viewport"))
      continue;
    // For the program's own widgets an action is enough to need a name: `needsName` is asked as if
    // the node could take the focus.
    const bool acts = !inPage && actionable(node.accessible) && needsName(node.role, true);
    if (!needsName(node.role, focusable(node)) && !acts)
      continue;
    // A table cell, and a paragraph of a web page, is read by its text.
    if ((node.role == "table cell" || inPage) && !textOf(node).empty())
      continue;
    out.push_back(node.role);
  }
  return out;
}

bool AccessibleTree::windowExtents(int& x, int& y, int& width, int& height) const {
  for (const Node& node : nodes_) {
    if (node.role != "frame")
      continue;
    AtspiComponent* component = atspi_accessible_get_component_iface(node.accessible);
    if (!component)
      return false;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!rect)
      return false;
    // The first frame in the list decides. The earlier returns leave the out parameters untouched,
    // but a width of 0 is written to them before the answer false.
    x = rect->x;
    y = rect->y;
    width = rect->width;
    height = rect->height;
    g_free(rect);
    return width > 0 && height > 0;
  }
  return false;
}

std::string AccessibleTree::textOf(const Node& node) {
  AtspiText* text = atspi_accessible_get_text_iface(node.accessible);
  if (!text)
    return {};
  std::string out = take(atspi_text_get_text(text, 0, -1, nullptr));
  g_object_unref(text);
  return out;
}

bool AccessibleTree::setText(const Node& node, const std::string& text) {
  AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(node.accessible);
  if (!editable)
    return false;
  bool done = atspi_editable_text_set_text_contents(editable, text.c_str(), nullptr);
  g_object_unref(editable);
  return done;
}

bool AccessibleTree::press(const Node& node) {
  AtspiAction* action = atspi_accessible_get_action_iface(node.accessible);
  if (!action)
    return false;
  bool done = atspi_action_do_action(action, 0, nullptr);
  g_object_unref(action);
  return done;
}

bool AccessibleTree::activate(const Node& node) {
  AtspiAction* action = atspi_accessible_get_action_iface(node.accessible);
  if (!action)
    return false;
  gint chosen = 0;
  const gint count = atspi_action_get_n_actions(action, nullptr);
  // With the actions "edit" and "activate" index 1 is chosen; with no such name 0 stays and the
  // first action runs.
  for (gint i = 0; i < count; ++i) {
    gchar* name = atspi_action_get_action_name(action, i, nullptr);
    if (name && std::string(name) == "activate")
      chosen = i;
    g_free(name);
  }
  bool done = atspi_action_do_action(action, chosen, nullptr);
  g_object_unref(action);
  return done;
}

bool AccessibleTree::focus(const Node& node) {
  AtspiComponent* component = atspi_accessible_get_component_iface(node.accessible);
  if (!component)
    return false;
  bool done = atspi_component_grab_focus(component, nullptr);
  g_object_unref(component);
  return done;
}

bool AccessibleTree::pressKey(unsigned keysym) {
  return atspi_generate_keyboard_event(keysym, nullptr, ATSPI_KEY_SYM, nullptr);
}

bool AccessibleTree::typeText(const std::string& text) {
  return atspi_generate_keyboard_event(0, text.c_str(), ATSPI_KEY_STRING, nullptr);
}

}  // namespace ov::testing
