/*
 * Paints text through layouts kept between paints: text, style and width limit are packed into a
 * byte key, and a layout is set up only when the cache asks for a fresh one.
 */
#include "app/genome_explorer/genome_text_layouts.h"

#include <cstring>
#include <string>

namespace ov {

namespace {

// Everything a layout depends on; the colour is set at painting.
std::string keyOf(std::string_view text, const GenomeTextStyle& style, double maxWidth) {
  std::string key;
  key.reserve(2 * sizeof(double) + 1 + text.size());
  // Raw bytes keep both numbers exact and of fixed width, so the text behind them cannot run into
  // them.
  for (double number : {style.size, maxWidth}) {
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    key.append(bytes, sizeof number);
  }
  // One byte holds the three flags: semi-bold italic gives 1 + 4 = 5.
  key +=
      static_cast<char>((style.semiBold ? 1 : 0) | (style.bold ? 2 : 0) | (style.italic ? 4 : 0));
  key += text;
  return key;
}

}  // namespace

void GenomeTextLayouts::paint(cairo_t* cr, std::string_view text, GenomePoint anchor,
                              const GenomeTextStyle& style, TextAlign align, double maxWidth) {
  // Must come before the lookup, so that no layout measured for other font options is handed back.
  layouts_.follow(cr);
  PangoLayout* layout = layouts_.layout(keyOf(text, style, maxWidth), [&](PangoLayout* fresh) {
    genome_painter::setUpTextLayout(fresh, text, style, maxWidth);
  });
  genome_painter::showTextLayout(cr, layout, anchor, style.color, align);
}

}  // namespace ov
