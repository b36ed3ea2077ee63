#include "ui/markdown_view.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/http/url_policy.h"

namespace ov::ui {
namespace {

// Tag names carried by the buffer.
constexpr const char* kBold = "md-bold";
constexpr const char* kItalic = "md-italic";
constexpr const char* kCode = "md-code";
constexpr const char* kQuote = "md-quote";
constexpr const char* kLinkPrefix = "md-link:";
const char* headingTag(int level) {
  static const char* const tags[] = {"md-h1", "md-h2", "md-h3", "md-h4", "md-h5", "md-h6"};
  return tags[std::clamp(level, 1, 6) - 1];
}

struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};

class Renderer {
 public:
  explicit Renderer(Glib::RefPtr<Gtk::TextBuffer> buffer) : buffer_(std::move(buffer)) {}

  void render(cmark_node* document) {
    for (cmark_node* child = cmark_node_first_child(document); child;
         child = cmark_node_next(child))
      block(child, 0);
  }

 private:
  void separate() {
    if (buffer_->size() > 0)
      insert("\n\n");
  }

  void insert(const std::string& text) {
    if (text.empty())
      return;
    Gtk::TextIter end = buffer_->end();
    if (tags_.empty()) {
      buffer_->insert(end, text);
    } else {
      std::vector<Glib::ustring> names(tags_.begin(), tags_.end());
      buffer_->insert_with_tags_by_name(end, text, names);
    }
  }

  static std::string literal(cmark_node* node) {
    const char* text = cmark_node_get_literal(node);
    return text ? text : "";
  }

  void block(cmark_node* node, int depth) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_HEADING:
        separate();
        tags_.push_back(headingTag(cmark_node_get_heading_level(node)));
        inlines(node);
        tags_.pop_back();
        break;
      case CMARK_NODE_PARAGRAPH:
        separate();
        inlines(node);
        break;
      case CMARK_NODE_CODE_BLOCK:
      case CMARK_NODE_HTML_BLOCK: {
        separate();
        tags_.push_back(kCode);
        std::string text = literal(node);
        while (!text.empty() && text.back() == '\n')
          text.pop_back();
        insert(text);
        tags_.pop_back();
        break;
      }
      case CMARK_NODE_BLOCK_QUOTE:
        tags_.push_back(kQuote);
        for (cmark_node* child = cmark_node_first_child(node); child;
             child = cmark_node_next(child))
          block(child, depth);
        tags_.pop_back();
        break;
      case CMARK_NODE_LIST: {
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        int number = cmark_node_get_list_start(node);
        bool first = true;
        for (cmark_node* item = cmark_node_first_child(node); item; item = cmark_node_next(item)) {
          if (first && depth == 0)
            separate();
          else
            insert("\n");
          first = false;
          insert(std::string(static_cast<std::size_t>(depth) * 4, ' ') +
                 (ordered ? std::to_string(number++) + ". " : "• "));
          bool firstBlock = true;
          for (cmark_node* child = cmark_node_first_child(item); child;
               child = cmark_node_next(child)) {
            if (cmark_node_get_type(child) == CMARK_NODE_LIST) {
              block(child, depth + 1);
            } else {
              if (!firstBlock)
                insert("\n" + std::string(static_cast<std::size_t>(depth) * 4 + 2, ' '));
              inlines(child);
            }
            firstBlock = false;
          }
        }
        break;
      }
      case CMARK_NODE_THEMATIC_BREAK:
        separate();
        insert("――――――――");
        break;
      default:
        // Blocks of extensions (tables): their text, row by row.
        separate();
        inlines(node);
        break;
    }
  }

  void inlines(cmark_node* parent) {
    for (cmark_node* node = cmark_node_first_child(parent); node; node = cmark_node_next(node)) {
      switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_HTML_INLINE:  // shown as written, never interpreted
          insert(literal(node));
          break;
        case CMARK_NODE_CODE:
          tags_.push_back(kCode);
          insert(literal(node));
          tags_.pop_back();
          break;
        case CMARK_NODE_SOFTBREAK:
          insert(" ");
          break;
        case CMARK_NODE_LINEBREAK:
          insert("\n");
          break;
        case CMARK_NODE_EMPH:
          tags_.push_back(kItalic);
          inlines(node);
          tags_.pop_back();
          break;
        case CMARK_NODE_STRONG:
          tags_.push_back(kBold);
          inlines(node);
          tags_.pop_back();
          break;
        case CMARK_NODE_LINK: {
          const char* url = cmark_node_get_url(node);
          const std::string address = url ? url : "";
          if (MarkdownView::isWebAddress(address)) {
            const std::string name = kLinkPrefix + address;
            if (!buffer_->get_tag_table()->lookup(name)) {
              auto tag = buffer_->create_tag(name);
              tag->property_underline() = Pango::UNDERLINE_SINGLE;
              tag->property_foreground() = "#00796B";
            }
            tags_.push_back(name);
            inlines(node);
            tags_.pop_back();
          } else {
            inlines(node);
          }
          break;
        }
        case CMARK_NODE_IMAGE:
          inlines(node);  // its description; pictures from server text are not fetched
          break;
        default:
          if (cmark_node_first_child(node))
            inlines(node);
          else
            insert(literal(node));
          break;
      }
    }
  }

  Glib::RefPtr<Gtk::TextBuffer> buffer_;
  std::vector<std::string> tags_;
};

}  // namespace

MarkdownView::MarkdownView() {
  set_editable(false);
  set_cursor_visible(false);
  set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  set_left_margin(4);
  set_right_margin(4);
  get_style_context()->add_class("ov-markdown");
  auto buffer = get_buffer();
  auto bold = buffer->create_tag(kBold);
  bold->property_weight() = Pango::WEIGHT_BOLD;
  auto italic = buffer->create_tag(kItalic);
  italic->property_style() = Pango::STYLE_ITALIC;
  auto code = buffer->create_tag(kCode);
  code->property_family() = "monospace";
  auto quote = buffer->create_tag(kQuote);
  quote->property_left_margin() = 20;
  quote->property_style() = Pango::STYLE_ITALIC;
  const double scales[] = {1.5, 1.3, 1.15, 1.05, 1.0, 1.0};
  for (int level = 1; level <= 6; ++level) {
    auto heading = buffer->create_tag(headingTag(level));
    heading->property_weight() = Pango::WEIGHT_BOLD;
    heading->property_scale() = scales[level - 1];
  }
}

bool MarkdownView::isWebAddress(std::string_view url) {
  const auto parts = http::parseUrl(url);
  return parts && (parts->scheme == "http" || parts->scheme == "https");
}

void MarkdownView::setMarkdown(std::string_view markdown) {
  auto buffer = get_buffer();
  buffer->set_text("");
  std::unique_ptr<cmark_node, NodeDeleter> document(
      cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT));
  if (!document)
    return;
  Renderer(buffer).render(document.get());
  get_accessible()->set_description(shownText());
}

std::string MarkdownView::shownText() const {
  auto buffer = const_cast<MarkdownView*>(this)->get_buffer();
  return buffer->get_text(false);
}

bool MarkdownView::activateLinkAt(const Gtk::TextIter& at) {
  for (const auto& tag : at.get_tags()) {
    const std::string name = tag->property_name().get_value();
    if (name.starts_with(kLinkPrefix)) {
      link_.emit(name.substr(std::string_view(kLinkPrefix).size()));
      return true;
    }
  }
  return false;
}

bool MarkdownView::on_button_release_event(GdkEventButton* event) {
  if (event->button == 1) {
    auto buffer = get_buffer();
    Gtk::TextIter start, end;
    if (!buffer->get_selection_bounds(start, end)) {
      int x = 0, y = 0;
      window_to_buffer_coords(Gtk::TEXT_WINDOW_WIDGET, static_cast<int>(event->x),
                              static_cast<int>(event->y), x, y);
      Gtk::TextIter at;
      get_iter_at_location(at, x, y);
      if (activateLinkAt(at))
        return true;
    }
  }
  return Gtk::TextView::on_button_release_event(event);
}

bool MarkdownView::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    if (activateLinkAt(get_buffer()->get_insert()->get_iter()))
      return true;
  }
  return Gtk::TextView::on_key_press_event(event);
}

}  // namespace ov::ui
