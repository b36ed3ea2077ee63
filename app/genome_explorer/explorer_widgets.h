#pragma once

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ov::explorer_widgets {

// Label styles of the explorer's cards and sheets.
enum class TextKind { body, title, heading, semiBold, muted, small };

// A managed label that wraps, left-aligned; plain text, never read as markup.
Gtk::Label* label(const std::string& text, TextKind kind = TextKind::body, std::uint32_t argb = 0);
// A managed filled circle of the given diameter (a source's dot).
Gtk::DrawingArea* dot(std::uint32_t argb, int diameter = 10);
// A managed button with an icon before its text, in a theme button class ("ov-filled-button",
// "ov-outlined-button", "ov-text-button").
Gtk::Button* iconButton(const std::string& icon, const std::string& text, const char* cssClass);
// A managed canvas of a fixed size painted by `paint`.
Gtk::DrawingArea* canvas(int width, int height,
                         std::function<void(const Cairo::RefPtr<Cairo::Context>&)> paint);

}  // namespace ov::explorer_widgets
