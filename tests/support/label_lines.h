#pragma once

#include <gtkmm/label.h>

#include <string>

namespace ov::test {

// How a drawn label's text falls into lines.
struct LabelLines {
  int lines = 0;
  bool brokenInWord = false;  // a line ends between two letters or digits of one word
};

inline LabelLines labelLines(Gtk::Label& label) {
  LabelLines result;
  Glib::RefPtr<Pango::Layout> layout = label.get_layout();
  const std::string text = layout->get_text();
  for (const Glib::RefPtr<Pango::LayoutLine>& line : layout->get_lines()) {
    ++result.lines;
    const int start = line->get_start_index();
    if (start <= 0 || static_cast<std::size_t>(start) >= text.size())
      continue;
    const char* at = text.c_str() + start;
    const gunichar before = g_utf8_get_char(g_utf8_prev_char(at));
    if (g_unichar_isalnum(before) && g_unichar_isalnum(g_utf8_get_char(at)))
      result.brokenInWord = true;
  }
  return result;
}

}  // namespace ov::test
