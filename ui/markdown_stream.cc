#include "ui/markdown_stream.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

namespace ov::ui {

namespace {

struct ParserDeleter {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};

// Where each line starts; lines end at LF, CR LF or CR, as the parser reads them.
std::vector<std::size_t> lineStarts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      ++i;
    if (text[i] == '\n' || text[i] == '\r')
      starts.push_back(i + 1);
  }
  return starts;
}

bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

struct Split {
  std::size_t at;         // a block starts here
  std::size_t settledBy;  // the end of that block's first line
};

// The places in `text` where a top-level block starts after a blank line on a complete line: the
// text before such a place is laid out the same whatever follows (link reference definitions
// aside). A block started on a line still arriving may turn out to continue the one before
// ("2" becoming "2. item"), and without a blank line before it a paragraph may still swallow it.
std::vector<Split> closedSplits(std::string_view text) {
  static std::once_flag registered;
  std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
  std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
  for (const char* name : {"table", "strikethrough", "autolink"}) {
    if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
      cmark_parser_attach_syntax_extension(parser.get(), ext);
  }
  cmark_parser_feed(parser.get(), text.data(), text.size());
  std::unique_ptr<cmark_node, NodeDeleter> root(cmark_parser_finish(parser.get()));
  const std::vector<std::size_t> starts = lineStarts(text);
  std::vector<Split> splits;
  cmark_node* first = cmark_node_first_child(root.get());
  for (cmark_node* node = first ? cmark_node_next(first) : nullptr; node;
       node = cmark_node_next(node)) {
    const int line = cmark_node_get_start_line(node);  // from 1
    if (line < 2 || static_cast<std::size_t>(line) >= starts.size())
      continue;
    const std::size_t at = starts[static_cast<std::size_t>(line) - 1];
    const std::size_t before = starts[static_cast<std::size_t>(line) - 2];
    if (!blank(text.substr(before, at - before)) || at == 0 || at >= text.size())
      continue;
    if (!splits.empty() && splits.back().at >= at)
      continue;
    splits.push_back({at, starts[static_cast<std::size_t>(line)]});
  }
  return splits;
}

bool mayDefineLinks(std::string_view text) {
  return text.find("]:") != std::string_view::npos;
}

}  // namespace

std::size_t MarkdownStream::set(std::string_view source) {
  if (source == source_)
    return blocks_.size();
  const std::size_t shared = static_cast<std::size_t>(
      std::mismatch(source_.begin(), source_.end(), source.begin(), source.end()).first -
      source_.begin());
  const bool grown = shared == source_.size();
  if (grown) {
    const std::size_t from = shared > 0 ? shared - 1 : 0;
    mayDefineLinks_ = mayDefineLinks_ || mayDefineLinks(source.substr(from));
  } else {
    mayDefineLinks_ = mayDefineLinks(source);
  }
  std::size_t keep = 0;
  if (!mayDefineLinks_) {
    while (keep + 1 < blocks_.size() && blocks_[keep].settledBy <= shared)
      ++keep;
  }
  blocks_.resize(keep);
  source_.assign(source);
  std::size_t begin = keep > 0 ? blocks_.back().end : 0;
  if (!mayDefineLinks_) {
    const std::string_view rest = std::string_view(source_).substr(begin);
    const std::size_t base = begin;
    for (const Split& split : closedSplits(rest)) {
      const std::size_t end = base + split.at;
      blocks_.push_back(
          {begin, end, base + split.settledBy,
           MarkdownDocument::parse(std::string_view(source_).substr(begin, end - begin))});
      begin = end;
    }
  }
  if (begin < source_.size()) {
    blocks_.push_back({begin, source_.size(), source_.size(),
                       MarkdownDocument::parse(std::string_view(source_).substr(begin))});
  }
  return keep;
}

MarkdownDocument MarkdownStream::document() const {
  MarkdownDocument whole;
  for (const Block& block : blocks_)
    whole.append(block.document);
  return whole;
}

}  // namespace ov::ui
