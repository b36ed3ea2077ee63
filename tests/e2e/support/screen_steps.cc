#include "tests/e2e/support/screen_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace ov::testing {

using Node = AccessibleTree::Node;

const Node* findStarting(const AccessibleTree& tree, const std::string& role,
                         const std::string& prefix) {
  for (const Node& node : tree.nodes()) {
    if (node.role == role && node.name.starts_with(prefix))
      return &node;
  }
  return nullptr;
}

const Node* findAfter(const AccessibleTree& tree, const std::string& text, const std::string& role,
                      const std::string& name) {
  const auto& nodes = tree.nodes();
  std::size_t i = 0;
  while (i < nodes.size() && !holds(nodes[i], text))
    ++i;
  for (; i < nodes.size(); ++i) {
    if (nodes[i].role == role && nodes[i].name == name)
      return &nodes[i];
  }
  return nullptr;
}

const Node* findBefore(const AccessibleTree& tree, const std::string& text, const std::string& role,
                       const std::string& name) {
  const Node* last = nullptr;
  for (const Node& node : tree.nodes()) {
    if (holds(node, text))
      return last;
    if (node.role == role && node.name == name)
      last = &node;
  }
  return nullptr;
}

bool holds(const Node& node, const std::string& text) {
  return node.name.find(text) != std::string::npos ||
         ((node.role == "text" || node.role == "label") &&
          AccessibleTree::textOf(node).find(text) != std::string::npos);
}

std::function<bool(const AccessibleTree&)> showsText(const std::string& text) {
  return [text](const AccessibleTree& t) {
    for (const Node& node : t.nodes()) {
      if (holds(node, text))
        return true;
    }
    return false;
  };
}

namespace {

bool pressFound(const Program& program,
                const std::function<const Node*(const AccessibleTree&)>& find,
                AccessibleTree::Scrolled scrolled, const char* file, int line) {
  if (!program.waitFor([&](const AccessibleTree& t) { return find(t) != nullptr; }, scrolled, file,
                       line))
    return false;
  const AccessibleTree tree = program.screen(scrolled);
  const Node* node = find(tree);
  return node != nullptr && AccessibleTree::press(*node);
}

}  // namespace

bool pressNamed(const Program& program, const std::string& role, const std::string& name,
                AccessibleTree::Scrolled scrolled, const char* file, int line) {
  return pressFound(
      program, [&](const AccessibleTree& t) { return t.find(role, name); }, scrolled, file, line);
}

bool pressStarting(const Program& program, const std::string& role, const std::string& prefix,
                   AccessibleTree::Scrolled scrolled, const char* file, int line) {
  return pressFound(
      program, [&](const AccessibleTree& t) { return findStarting(t, role, prefix); }, scrolled,
      file, line);
}

bool fillNamed(const Program& program, const std::string& name, const std::string& text,
               const char* file, int line) {
  constexpr auto kScrolled = AccessibleTree::Scrolled::included;
  if (!program.waitFor([&](const AccessibleTree& t) { return t.find("text", name) != nullptr; },
                       kScrolled, file, line))
    return false;
  const AccessibleTree tree = program.screen(kScrolled);
  const Node* field = tree.find("text", name);
  return field != nullptr && AccessibleTree::setText(*field, text);
}

void toFront(const Program& program, const char* file, int line) {
  const auto focused = [](const AccessibleTree& t) { return t.focused() != nullptr; };
  const AccessibleTree tree = program.screen();
  if (tree.focused() != nullptr)
    return;
  // A control that takes the focus but does not show it within a second (its page is going)
  // passes it on to the next one tried.
  for (const Node& node : tree.nodes()) {
    if (node.role != "frame" && AccessibleTree::focusable(node) && AccessibleTree::focus(node) &&
        program.waitFor(focused, std::chrono::seconds(1)))
      return;
  }
  // The window takes the keyboard in the end (or the program ended: the wait fails).
  program.waitFor(focused, AccessibleTree::Scrolled::leftOut, file, line);
}

void expectEveryControlNamed(const Program& program, const std::string& screen) {
  const AccessibleTree tree = program.screen();
  EXPECT_EQ(tree.unnamedControls(), std::vector<std::string>{})
      << screen << " has controls without a name\n"
      << describe(tree);
}

}  // namespace ov::testing
