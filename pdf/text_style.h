#pragma once

#include <string>

#include "pdf/color.h"

namespace ov::pdf {

enum class TextAlign { left, center, right, justify };

struct TextStyle {
  double size = 10;
  Color color = Color::black();
  bool bold = false;
  bool italic = false;
  double letterSpacing = 0;
  // Extra space between lines of a paragraph (the first span's value applies).
  double lineSpacing = 0;
  bool underline = false;

  TextStyle withColor(Color c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
  }
  TextStyle withSize(double points) const {
    TextStyle s = *this;
    s.size = points;
    return s;
  }
  TextStyle withBold(bool on = true) const {
    TextStyle s = *this;
    s.bold = on;
    return s;
  }
  TextStyle withItalic(bool on = true) const {
    TextStyle s = *this;
    s.italic = on;
    return s;
  }
};

// A run of text in one style; `uri` makes it a link.
struct Span {
  std::string text;
  TextStyle style;
  std::string uri;
};

}  // namespace ov::pdf
