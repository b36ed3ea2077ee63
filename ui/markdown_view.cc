/*
 * Draws a laid-out Markdown document into a text buffer and answers taps, Enter and pointer
 * movement over its links. makeTags turns the style into named tags, and render fills the buffer,
 * puts those tags on the document's spans and notes where the links lie. The document counts in
 * bytes but the buffer in characters, so render converts each offset, and linkRanges_ holds
 * characters. The event handlers find a character offset and look it up in those ranges, so
 * document_, the buffer and linkRanges_ have to change together.
 */
#include "ui/markdown_view.h"

#include <gdk/gdkkeysyms.h>
#include <glib.h>

#include <algorithm>
#include <cmath>

#include "ui/css.h"
#include "ui/theme.h"

namespace ov::ui {

namespace {

// A tag's colour, unlike CSS, is not turned over by the theme: it is given as the variant shows it.
Gdk::RGBA gdkColor(const Rgba& light) {
  const Rgba c = shownColour(light);
  Gdk::RGBA color;
  color.set_rgba(c.red, c.green, c.blue, c.alpha);
  return color;
}

// byteOffset must lie within the text, at the start of a character or at the end. In "éa", where
// the first letter takes two bytes, byte 2 gives offset 1.
int charOffset(const std::string& text, std::size_t byteOffset) {
  return static_cast<int>(g_utf8_pointer_to_offset(text.data(), text.data() + byteOffset));
}

// Each name returned here must be one that makeTags creates. Levels beyond the last tag share it:
// headings 4 to 6 use h4, and list items nested deeper than 3 use item3. Quotes look the same at
// every depth.
const char* tagName(MarkdownDocument::Style style, int value) {
  using S = MarkdownDocument::Style;
  switch (style) {
    case S::strong:
      return "strong";
    case S::emphasis:
      return "emphasis";
    case S::strikethrough:
      return "strikethrough";
    case S::code:
      return "code";
    case S::codeBlock:
      return "pre";
    case S::heading:
      return value <= 1 ? "h1" : value == 2 ? "h2" : value == 3 ? "h3" : "h4";
    case S::link:
      return "link";
    case S::image:
      return "image";
    case S::quote:
      return "quote";
    case S::listItem:
      return value <= 1 ? "item1" : value == 2 ? "item2" : "item3";
    case S::tableHeader:
      return "strong";
  }
  return "strong";
}

}  // namespace

MarkdownView::MarkdownView(MarkdownStyle style) : style_(std::move(style)) {
  set_editable(false);
  set_cursor_visible(false);
  set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  set_accepts_tab(false);
  add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  get_style_context()->add_class("ov-markdown");
  // The tags have to exist before the first render, which applies them by name.
  makeTags();
  applyBackground();
}

// Clears the CSS only where some was set, so a view that was never transparent is left alone.
void MarkdownView::applyBackground() {
  if (style_.onContainerBackground)
    setWidgetCss(*this, "background-color: transparent;");
  else if (!widgetCssOf(*this).empty())
    setWidgetCss(*this, "");
}

// Removing a tag from the table also takes it off the text, so a buffer with text needs a render
// afterwards. The order of creation matters: where two tags set the same property, the one created
// later wins. Body comes first so that headings and code can override its size, and link comes
// after code so that its colour shows on linked code.
void MarkdownView::makeTags() {
  Glib::RefPtr<Gtk::TextTagTable> table = get_buffer()->get_tag_table();
  for (const char* name : {"body", "strong", "emphasis", "strikethrough", "code", "pre", "h1", "h2",
                           "h3", "h4", "link", "image", "quote", "item1", "item2", "item3"}) {
    // Names are unique within a table, so the old tag must go before a new one can take its name.
    if (Glib::RefPtr<Gtk::TextTag> old = table->lookup(name))
      table->remove(old);
  }
  auto buffer = get_buffer();
  const double size = style_.fontSize;
  // Half of the extra line height goes above a line and half below: size 14 at line height 1.4
  // gives 2.8, rounded to 3 pixels on each side.
  const int spacing = static_cast<int>(std::lround(size * (style_.lineHeight - 1.0) / 2.0));
  auto body = buffer->create_tag("body");
  body->property_size_points() = size;
  body->property_pixels_above_lines() = spacing;
  body->property_pixels_below_lines() = spacing;
  buffer->create_tag("strong")->property_weight() = Pango::WEIGHT_BOLD;
  buffer->create_tag("emphasis")->property_style() = Pango::STYLE_ITALIC;
  buffer->create_tag("strikethrough")->property_strikethrough() = true;
  auto code = [&](const char* name, const MarkdownCodeLook& look, bool block) {
    auto tag = buffer->create_tag(name);
    tag->property_family() = look.family;
    tag->property_size_points() = look.fontSize.value_or(block ? 13.0 : 14.0);
    const Rgba background = look.background.value_or(Rgba::fromArgb(0xFFEEEEEE));
    const Rgba color = look.color.value_or(Rgba::fromArgb(0xDE000000));
    if (block) {
      // A paragraph background fills the whole width of the lines, while the inline one lies only
      // behind the characters.
      tag->property_paragraph_background_rgba() = gdkColor(background);
      tag->property_left_margin() = look.padding;
      tag->property_right_margin() = look.padding;
      tag->property_pixels_above_lines() = 8;
      tag->property_pixels_below_lines() = 8;
      tag->property_wrap_mode() = Gtk::WRAP_CHAR;
    } else {
      tag->property_background_rgba() = gdkColor(background);
    }
    tag->property_foreground_rgba() = gdkColor(color);
  };
  code("code", style_.inlineCode, false);
  code("pre", style_.codeBlock, true);
  const double scales[] = {2.0, 1.5, 1.25, 1.1};
  const char* headings[] = {"h1", "h2", "h3", "h4"};
  for (int i = 0; i < 4; ++i) {
    auto tag = buffer->create_tag(headings[i]);
    tag->property_weight() = Pango::WEIGHT_BOLD;
    // For a size of 14 the headings get 28, 21, 17.5 and 15.4 points.
    tag->property_size_points() = size * scales[i];
  }
  auto link = buffer->create_tag("link");
  link->property_foreground_rgba() = gdkColor(style_.linkColor);
  link->property_underline() = Pango::UNDERLINE_SINGLE;
  buffer->create_tag("image")->property_style() = Pango::STYLE_ITALIC;
  auto quote = buffer->create_tag("quote");
  quote->property_left_margin() = 16;
  quote->property_style() = Pango::STYLE_ITALIC;
  const char* items[] = {"item1", "item2", "item3"};
  for (int i = 0; i < 3; ++i) {
    auto tag = buffer->create_tag(items[i]);
    tag->property_left_margin() = 8 + 20 * i;
    tag->property_indent() = -12;
  }
}

void MarkdownView::setStyle(MarkdownStyle style) {
  style_ = std::move(style);
  makeTags();
  applyBackground();
  render();
}

void MarkdownView::setMarkdown(const std::string& markdown) {
  if (markdown == markdown_ && !document_.text().empty())
    return;
  markdown_ = markdown;
  document_ = MarkdownDocument::parse(markdown);
  render();
}

void MarkdownView::setDocument(MarkdownDocument document, std::size_t keepBytes) {
  // Both texts are measured before the move replaces the old one. The limit keeps render within
  // both texts, but does not compare them: that the first keepBytes bytes are equal is up to the
  // caller.
  keepBytes = std::min({keepBytes, document.text().size(), document_.text().size()});
  document_ = std::move(document);
  // The text shown no longer comes from markdown_.
  markdown_.clear();
  render(keepBytes);
}

void MarkdownView::render(std::size_t keepBytes) {
  auto buffer = get_buffer();
  const std::string& text = document_.text();
  int keep = 0;
  if (keepBytes == 0) {
    buffer->set_text(text);
    linkRanges_.clear();
  } else {
    // The kept part is the same in the buffer and the new text, so its length in characters is
    // also the buffer offset where the new part begins.
    keep = charOffset(text, keepBytes);
    buffer->erase(buffer->get_iter_at_offset(keep), buffer->end());
    buffer->insert(buffer->end(), text.data() + keepBytes, text.data() + text.size());
    // Ranges that end within the kept text stay, with their link indices, so the new document must
    // begin with the same links.
    std::erase_if(linkRanges_, [keep](const LinkRange& range) { return range.end > keep; });
  }
  buffer->apply_tag_by_name("body", buffer->get_iter_at_offset(keep), buffer->end());
  // Offsets past the kept part count from its end.
  auto offsetOf = [&](std::size_t byte) {
    // Counting from the kept part's end avoids walking through the kept text again for every span.
    return keep +
           static_cast<int>(g_utf8_pointer_to_offset(text.data() + keepBytes, text.data() + byte));
  };
  for (const MarkdownDocument::Span& span : document_.spans()) {
    if (span.end <= keepBytes || span.begin >= span.end)
      continue;
    // A span that reaches across the border is tagged only in its new part: with 250 bytes kept,
    // one from 240 to 300 is tagged from 250.
    const int begin = offsetOf(std::max(span.begin, keepBytes));
    const int end = offsetOf(span.end);
    buffer->apply_tag_by_name(tagName(span.style, span.value), buffer->get_iter_at_offset(begin),
                              buffer->get_iter_at_offset(end));
    if (span.style == MarkdownDocument::Style::link)
      linkRanges_.push_back({begin, end, static_cast<std::size_t>(span.value)});
  }
}

// The end is exclusive: a link over characters 5 to 8 has end 9, and offset 9 misses it. The
// pointer leads into document_ and must not be kept past the next change of document.
const MarkdownDocument::Link* MarkdownView::linkAt(int offset) const {
  for (const LinkRange& range : linkRanges_) {
    if (offset >= range.begin && offset < range.end)
      return &document_.links()[range.link];
  }
  return nullptr;
}

bool MarkdownView::activateLinkAt(int offset) {
  const MarkdownDocument::Link* link = linkAt(offset);
  if (!link)
    return false;
  if (onLink_)
    onLink_(*link);
  // The link counts as activated even if no handler is set.
  return true;
}

int MarkdownView::offsetAt(double x, double y) const {
  int bx = 0;
  int by = 0;
  window_to_buffer_coords(Gtk::TEXT_WINDOW_WIDGET, static_cast<int>(x), static_cast<int>(y), bx,
                          by);
  Gtk::TextIter iter;
  int trailing = 0;
  const_cast<MarkdownView*>(this)->get_iter_at_position(iter, trailing, bx, by);
  Gdk::Rectangle rect;
  get_iter_location(iter, rect);
  // The text view answers with a nearby character even for a point beyond the end of a line, so
  // the point is checked against that character's box, with one pixel to spare on the left and
  // right. Without this, a tap on empty space beside a link would open it.
  if (bx < rect.get_x() - 1 || bx > rect.get_x() + rect.get_width() + 1 || by < rect.get_y() ||
      by > rect.get_y() + rect.get_height())
    return -1;
  return iter.get_offset();
}

bool MarkdownView::on_button_press_event(GdkEventButton* event) {
  pressX_ = event->x;
  pressY_ = event->y;
  return Gtk::TextView::on_button_press_event(event);
}

bool MarkdownView::on_button_release_event(GdkEventButton* event) {
  // The base class goes first, so that the selection is checked as its handling leaves it.
  // Dragging out a selection over a link therefore does not open it, nor does a move of 4 pixels
  // or more along either axis.
  const bool handled = Gtk::TextView::on_button_release_event(event);
  const bool tap = event->button == 1 && std::abs(event->x - pressX_) < 4 &&
                   std::abs(event->y - pressY_) < 4 && !get_buffer()->get_has_selection();
  if (tap) {
    const int offset = offsetAt(event->x, event->y);
    if (offset >= 0 && activateLinkAt(offset))
      return true;
  }
  return handled;
}

bool MarkdownView::on_motion_notify_event(GdkEventMotion* event) {
  const int offset = offsetAt(event->x, event->y);
  const bool over = offset >= 0 && linkAt(offset) != nullptr;
  // The cursor is set only when the pointer enters or leaves a link, not on each movement.
  if (over != overLink_) {
    overLink_ = over;
    if (Glib::RefPtr<Gdk::Window> window = get_window(Gtk::TEXT_WINDOW_TEXT)) {
      window->set_cursor(over ? Gdk::Cursor::create(get_display(), "pointer")
                              : Gdk::Cursor::create(get_display(), "text"));
    }
  }
  return Gtk::TextView::on_motion_notify_event(event);
}

bool MarkdownView::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    // The caret's place counts although the caret is not drawn; outside a link, Enter goes on to
    // the base class.
    const int offset = get_buffer()->get_insert()->get_iter().get_offset();
    if (activateLinkAt(offset))
      return true;
  }
  return Gtk::TextView::on_key_press_event(event);
}

}  // namespace ov::ui
