#pragma once

#include <gtkmm/window.h>

#include <string>
#include <vector>

namespace ov::test {

// What a person would see wrong on a drawn screen.
enum class LayoutCheck {
  brokenWord,      // a label wrapped inside a word that would fit the window on one line
  pastRightEdge,   // a widget running past the window's right edge outside a horizontal scroller
  lowContrast,     // text below 4.5:1 on the background its ancestors draw
  statesTogether,  // two states of one group marked with ui::markExclusiveState shown at once
  stateContrast,   // text or an icon below its ratio when its row is hovered, selected or checked
  iconContrast,    // an icon below 3:1 on the background its ancestors draw
  tooWide,         // a page that cannot narrow to 360 px
  tooTall,         // a page that needs more height than the screen has
  takesTab,        // a text field that types Tab as a character: the keyboard cannot leave it
};

// The narrowest window every page fits, and the height of the smallest screen it must fit on.
inline constexpr int kNarrowestWidth = 360;
inline constexpr int kScreenHeight = 800;

struct LayoutFinding {
  LayoutCheck check;
  std::string widget;   // the widget's type, after the screen's own widgets above it
  std::string text;     // the widget's text (or the first text inside it)
  std::string problem;  // what is wrong, with the figures
  std::string seenAt;   // the window widths and themes it was seen at (filled by the harness)

  // One line: "[past right edge] HormoneCard > Gtk::Label "Estrogen": ends at 412 px, ... (360 px
  // dark)".
  std::string describe() const;
};

// Audits the window as it is drawn now, meant to be `intendedWidth` wide (a window whose content
// cannot narrow to it is a finding too), on a screen `screenHeight` high. Without `ownColours` the
// colours a screen wrote into spans and text tags are left out (a screen made in the other
// theme keeps them).
std::vector<LayoutFinding> auditLayout(Gtk::Window& window, int intendedWidth,
                                       int screenHeight = kScreenHeight, bool ownColours = true);

// One finding a line.
std::string describe(const std::vector<LayoutFinding>& findings);

}  // namespace ov::test
