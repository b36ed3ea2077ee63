#pragma once

#include <gtkmm/widget.h>

#include <string>
#include <vector>

namespace ov::test {

// The texts on screen below `root` that do not fit where they are shown: a label cut with an
// ellipsis, a single line wider than its label, wrapped lines taller than it, or a label
// that reaches outside the widgets around it. One line per fault, naming the text.
std::vector<std::string> textsThatDoNotFit(Gtk::Widget& root);

}  // namespace ov::test
