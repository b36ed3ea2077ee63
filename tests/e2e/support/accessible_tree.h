#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

namespace ov::testing {

// What an assistive technology sees of one running program: its shown widgets by role and
// name, read over the accessibility bus; entries can be filled in and buttons pressed.
class AccessibleTree {
 public:
  struct Node {
    std::string role;  // "label", "push button", "text", ...
    std::string name;
    AtspiAccessible* accessible;  // owned by the tree
  };

  // Empty when no application of that process is on the accessibility bus. Rows of a shown list
  // that are scrolled out of view are left out unless asked for: a screen reader still reads them.
  enum class Scrolled { leftOut, included };
  static AccessibleTree of(pid_t pid, Scrolled scrolled = Scrolled::leftOut);
  ~AccessibleTree();
  AccessibleTree(AccessibleTree&& other) noexcept;
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;

  const std::vector<Node>& nodes() const { return nodes_; }
  const Node* find(const std::string& role, const std::string& name) const;
  std::vector<const Node*> all(const std::string& role) const;
  bool has(const std::string& name) const;
  // The innermost node with the keyboard focus, nullptr when none has it.
  const Node* focused() const;
  // Shown nodes a user can focus or act on (buttons, fields, tiles, cells) that have no name, as
  // "role" lines for a failure message; empty when every one is named.
  std::vector<std::string> unnamedControls() const;
  // The extents on the screen of the program's window (its frame).
  bool windowExtents(int& x, int& y, int& width, int& height) const;

  static bool focusable(const Node& node);
  // A table cell or list item in the selection.
  static bool selected(const Node& node);
  // The text of a field or label.
  static std::string textOf(const Node& node);

  static bool setText(const Node& node, const std::string& text);
  static bool press(const Node& node);
  // Runs the node's action named "activate" (a table cell opens its row), else its first action.
  static bool activate(const Node& node);
  // Gives the node the keyboard focus.
  static bool focus(const Node& node);
  // Key presses as the keyboard sends them, to whatever has the focus: one key by its X keysym
  // (0xff0d for Return), or a text typed character by character.
  static bool pressKey(unsigned keysym);
  static bool typeText(const std::string& text);

 private:
  AccessibleTree() = default;
  void collect(AtspiAccessible* accessible, int depth, bool inShownViewport);
  std::vector<Node> nodes_;
  Scrolled scrolled_ = Scrolled::leftOut;
  pid_t pid_ = -1;
};

}  // namespace ov::testing
