#pragma once

#include <functional>
#include <string>

#include "tests/e2e/support/accessible_tree.h"
#include "tests/e2e/support/program.h"

namespace ov::testing {

// Steps on a program's screen by role and accessible name, as a screen-reader user takes them.

// The first node of the role whose name starts with the text; nullptr when none.
const AccessibleTree::Node* findStarting(const AccessibleTree& tree, const std::string& role,
                                         const std::string& prefix);
// The first node of the role and name after the first node that shows the text (its name or
// content): a control of the card or row that shows it.
const AccessibleTree::Node* findAfter(const AccessibleTree& tree, const std::string& text,
                                      const std::string& role, const std::string& name);
// The last node of the role and name before the first node that shows the text: a control of
// the card or row that shows the text below it.
const AccessibleTree::Node* findBefore(const AccessibleTree& tree, const std::string& text,
                                       const std::string& role, const std::string& name);
// Whether the node shows the text, as its name or as the content of a text or label.
bool holds(const AccessibleTree::Node& node, const std::string& text);
// A condition for waitFor: some node shows the text.
std::function<bool(const AccessibleTree&)> showsText(const std::string& text);

// Waits for a node of the role whose name is (or starts with) the text and presses it; false when
// the program ended first (Program::waitFor) or the press failed.
bool pressNamed(const Program& program, const std::string& role, const std::string& name,
                AccessibleTree::Scrolled scrolled = AccessibleTree::Scrolled::leftOut,
                const char* file = __builtin_FILE(), int line = __builtin_LINE());
bool pressStarting(const Program& program, const std::string& role, const std::string& prefix,
                   AccessibleTree::Scrolled scrolled = AccessibleTree::Scrolled::leftOut,
                   const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Waits for a field of that name, also one scrolled out of view, and sets its text.
bool fillNamed(const Program& program, const std::string& name, const std::string& text,
               const char* file = __builtin_FILE(), int line = __builtin_LINE());

// The program's window comes to the front and takes the keyboard (the display has no window
// manager: the last window shown keeps it). Giving a control the focus presents its window.
void toFront(const Program& program, const char* file = __builtin_FILE(),
             int line = __builtin_LINE());
// Fails the test, naming the screen, when a shown control has no accessible name.
void expectEveryControlNamed(const Program& program, const std::string& screen);

}  // namespace ov::testing
