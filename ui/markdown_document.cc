#include "ui/markdown_document.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>
#include <mutex>
#include <string>

namespace ov::ui {

namespace {

struct ParserDeleter {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct IterDeleter {
  void operator()(cmark_iter* i) const { cmark_iter_free(i); }
};

void attach(cmark_parser* parser, const char* name) {
  if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
    cmark_parser_attach_syntax_extension(parser, ext);
}

std::string literalOf(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  return literal ? literal : "";
}

bool isType(cmark_node* node, const char* extensionType) {
  const char* name = cmark_node_get_type_string(node);
  return name && std::string_view(name) == extensionType;
}

// Builds the plain text and spans in one walk over the tree.
class Layout {
 public:
  Layout(std::string& text, std::vector<MarkdownDocument::Span>& spans,
         std::vector<MarkdownDocument::Link>& links)
      : text_(text), spans_(spans), links_(links) {}

  void run(cmark_node* root) {
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(root));
    for (cmark_event_type ev; (ev = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
      cmark_node* node = cmark_iter_get_node(iter.get());
      if (ev == CMARK_EVENT_ENTER)
        enter(node);
      else if (ev == CMARK_EVENT_EXIT)
        exit(node);
    }
    while (!text_.empty() && text_.back() == '\n')
      text_.pop_back();
    for (auto& span : spans_) {
      span.end = std::min(span.end, text_.size());
      span.begin = std::min(span.begin, span.end);
    }
  }

 private:
  using Style = MarkdownDocument::Style;

  void blockBreak() {
    if (text_.empty())
      return;
    const bool tight = listDepth_ > 0;
    if (tight) {
      if (text_.back() != '\n')
        text_ += '\n';
      return;
    }
    while (text_.size() < 2 || text_.compare(text_.size() - 2, 2, "\n\n") != 0) {
      if (!text_.empty() && text_.back() != '\n') {
        text_ += "\n\n";
      } else {
        text_ += '\n';
      }
    }
  }

  void open(cmark_node* node, Style style, int value) {
    starts_.push_back({node, text_.size(), style, value});
  }
  void close(cmark_node* node) {
    for (auto it = starts_.rbegin(); it != starts_.rend(); ++it) {
      if (it->node != node)
        continue;
      spans_.push_back({it->begin, text_.size(), it->style, it->value});
      starts_.erase(std::next(it).base());
      return;
    }
  }

  void enter(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH:
      case CMARK_NODE_HTML_BLOCK:
      case CMARK_NODE_THEMATIC_BREAK:
        if (cmark_node_get_type(node) == CMARK_NODE_PARAGRAPH && itemStart_) {
          itemStart_ = false;
          break;
        }
        blockBreak();
        if (cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK) {
          std::string literal = literalOf(node);
          while (!literal.empty() && literal.back() == '\n')
            literal.pop_back();
          text_ += literal;
        } else if (cmark_node_get_type(node) == CMARK_NODE_THEMATIC_BREAK) {
          text_ += "\u2014\u2014\u2014";
        }
        break;
      case CMARK_NODE_HEADING:
        blockBreak();
        open(node, Style::heading, cmark_node_get_heading_level(node));
        break;
      case CMARK_NODE_BLOCK_QUOTE:
        blockBreak();
        open(node, Style::quote, ++quoteDepth_);
        break;
      case CMARK_NODE_LIST:
        if (listDepth_ == 0)
          blockBreak();
        else if (!text_.empty() && text_.back() != '\n')
          text_ += '\n';
        ++listDepth_;
        numbers_.push_back(cmark_node_get_list_type(node) == CMARK_ORDERED_LIST
                               ? cmark_node_get_list_start(node)
                               : 0);
        break;
      case CMARK_NODE_ITEM: {
        if (!text_.empty() && text_.back() != '\n')
          text_ += '\n';
        open(node, Style::listItem, listDepth_);
        int& number = numbers_.back();
        text_ += number > 0 ? std::to_string(number++) + ". " : "\u2022 ";
        itemStart_ = true;
        break;
      }
      case CMARK_NODE_CODE_BLOCK: {
        blockBreak();
        std::string literal = literalOf(node);
        while (!literal.empty() && literal.back() == '\n')
          literal.pop_back();
        const std::size_t begin = text_.size();
        text_ += literal;
        spans_.push_back({begin, text_.size(), Style::codeBlock, 0});
        break;
      }
      case CMARK_NODE_TEXT:
      case CMARK_NODE_HTML_INLINE:
        text_ += literalOf(node);
        break;
      case CMARK_NODE_CODE: {
        const std::size_t begin = text_.size();
        text_ += literalOf(node);
        spans_.push_back({begin, text_.size(), Style::code, 0});
        break;
      }
      case CMARK_NODE_SOFTBREAK:
        text_ += ' ';
        break;
      case CMARK_NODE_LINEBREAK:
        text_ += '\n';
        break;
      case CMARK_NODE_STRONG:
        open(node, Style::strong, 0);
        break;
      case CMARK_NODE_EMPH:
        open(node, Style::emphasis, 0);
        break;
      case CMARK_NODE_LINK:
      case CMARK_NODE_IMAGE: {
        const char* url = cmark_node_get_url(node);
        const char* title = cmark_node_get_title(node);
        links_.push_back({"", url ? url : "", title ? title : ""});
        open(node, cmark_node_get_type(node) == CMARK_NODE_LINK ? Style::link : Style::image,
             static_cast<int>(links_.size() - 1));
        break;
      }
      default:
        if (isType(node, "strikethrough")) {
          open(node, Style::strikethrough, 0);
        } else if (isType(node, "table")) {
          blockBreak();
        } else if (isType(node, "table_row") || isType(node, "table_header")) {
          // The header row's type is named "table_header".
          if (!text_.empty() && text_.back() != '\n')
            text_ += '\n';
          firstCell_ = true;
          if (isType(node, "table_header"))
            open(node, Style::tableHeader, 0);
        } else if (isType(node, "table_cell")) {
          if (!firstCell_)
            text_ += '\t';
          firstCell_ = false;
        }
        break;
    }
  }

  void exit(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_HEADING:
        close(node);
        blockBreak();
        break;
      case CMARK_NODE_BLOCK_QUOTE:
        close(node);
        --quoteDepth_;
        break;
      case CMARK_NODE_LIST:
        --listDepth_;
        numbers_.pop_back();
        break;
      case CMARK_NODE_ITEM:
        close(node);
        itemStart_ = false;
        break;
      case CMARK_NODE_LINK:
      case CMARK_NODE_IMAGE: {
        for (auto it = starts_.rbegin(); it != starts_.rend(); ++it) {
          if (it->node == node) {
            links_[static_cast<std::size_t>(it->value)].text =
                text_.substr(it->begin, text_.size() - it->begin);
            break;
          }
        }
        close(node);
        break;
      }
      case CMARK_NODE_STRONG:
      case CMARK_NODE_EMPH:
        close(node);
        break;
      default:
        if (isType(node, "strikethrough") || isType(node, "table_header"))
          close(node);
        break;
    }
  }

  struct Open {
    cmark_node* node;
    std::size_t begin;
    Style style;
    int value;
  };
  std::string& text_;
  std::vector<MarkdownDocument::Span>& spans_;
  std::vector<MarkdownDocument::Link>& links_;
  std::vector<Open> starts_;
  std::vector<int> numbers_;
  int listDepth_ = 0;
  int quoteDepth_ = 0;
  bool itemStart_ = false;
  bool firstCell_ = false;
};

}  // namespace

MarkdownDocument MarkdownDocument::parse(std::string_view markdown) {
  static std::once_flag registered;
  std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
  std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
  for (const char* name : {"table", "strikethrough", "autolink"})
    attach(parser.get(), name);
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  std::unique_ptr<cmark_node, NodeDeleter> root(cmark_parser_finish(parser.get()));
  MarkdownDocument doc;
  Layout(doc.text_, doc.spans_, doc.links_).run(root.get());
  return doc;
}

std::vector<std::string> MarkdownDocument::textsOf(Style style) const {
  std::vector<std::string> texts;
  for (const Span& span : spans_) {
    if (span.style == style)
      texts.push_back(text_.substr(span.begin, span.end - span.begin));
  }
  return texts;
}

void MarkdownDocument::append(const MarkdownDocument& next) {
  std::size_t offset = text_.size();
  if (!text_.empty() && !next.text_.empty()) {
    text_ += "\n\n";
    offset += 2;
  }
  text_ += next.text_;
  const int linkBase = static_cast<int>(links_.size());
  for (Span span : next.spans_) {
    span.begin += offset;
    span.end += offset;
    if (span.style == Style::link || span.style == Style::image)
      span.value += linkBase;
    spans_.push_back(span);
  }
  links_.insert(links_.end(), next.links_.begin(), next.links_.end());
}

}  // namespace ov::ui
