// What a document is given is what it draws: every block type that can be cut, of 0.5 to 10 pages,
// alone and inside every container that can hold it, draws each of its numbered lines once,
// whole, in order, between the running header and footer; a link is written once, inside its
// page, over its line. A header or footer taller than a quarter of the page is the one thing
// clipped, and then listed in the document's clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pdf/box.h"
#include "pdf/document.h"
#include "pdf/flex.h"
#include "pdf/recording_canvas.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/assets/install_paths.h"

namespace ov::pdf {
namespace {

const TextStyle kSmall{10};
// Beside kSmall: lines of another height, so two columns share no cut.
const TextStyle kLarge{13};
constexpr double kMargin = 50;
constexpr double kFurniture = 14;  // the one-line header and footer with their gap
const PageFormat kFormat = PageFormat::letter().withMargins(Edges::all(kMargin));
constexpr double kBody = 792 - 2 * kMargin - 2 * kFurniture;

enum class Type { text, row, sideBySide, table, card, keptTogether, tagRun, header, footer };
enum class Container { none, card, column, sideBySide, tableCell };

const char* nameOf(Type t) {
  static const char* names[] = {"text",          "row",     "side by side", "table", "card",
                                "kept together", "tag run", "header",       "footer"};
  return names[static_cast<int>(t)];
}

const char* nameOf(Container c) {
  static const char* names[] = {"alone", "in a card", "in a column", "side by side",
                                "in a table cell"};
  return names[static_cast<int>(c)];
}

bool isToken(const std::string& s) {
  return s.size() == 6 && std::isalpha(static_cast<unsigned char>(s[0])) &&
         std::isalpha(static_cast<unsigned char>(s[1])) &&
         std::all_of(s.begin() + 2, s.end(), [](char c) { return std::isdigit(c); });
}

// Makes blocks of numbered lines ("ab0001": stream "ab", line 1) and keeps what it gave.
class Content {
 public:
  explicit Content(FontProvider& fonts) : fonts_(fonts) {}

  double lineHeight(const TextStyle& style) {
    Document doc({"t"}, FontTheme::helvetica(), fonts_);
    return text("x", style)->layout(doc.layoutContext(), 500).height;
  }

  // About `points` high; every seventh line is a link.
  BlockPtr paragraph(const std::string& stream, double points, const TextStyle& style) {
    const int lines = std::max(1, static_cast<int>(std::lround(points / lineHeight(style))));
    std::vector<Span> spans;
    for (int i = 0; i < lines; ++i) {
      const std::string token = next(stream);
      const bool link = i % 7 == 3;
      if (link)
        linked_.push_back(token);
      spans.push_back({(i > 0 ? "\n" : "") + token, style, link ? "https://x.test/" + token : ""});
    }
    return richText(std::move(spans));
  }

  BlockPtr framed(BlockPtr child) {
    BoxStyle frame;
    frame.borders = Borders::all(1, Color::black());
    frame.padding = Edges::all(5);
    return box(frame, std::move(child));
  }

  BlockPtr chip(const std::string& stream, int lines, const TextStyle& style) {
    BoxStyle pill;
    pill.shrink = true;
    pill.padding = {4, 1, 4, 1};
    pill.borders = Borders::all(0.5, Color::black());
    return box(pill, paragraph(stream, lines * lineHeight(style), style));
  }

  BlockPtr make(Type type, double points) {
    switch (type) {
      case Type::text:
        return paragraph(stream(), points, kSmall);
      case Type::row: {
        const std::string label = stream();
        return row({fixed(paragraph(label, 1, kSmall)), flex(paragraph(stream(), points, kSmall))},
                   8);
      }
      case Type::sideBySide:
        return row({flex(framed(paragraph(stream(), points, kSmall))),
                    flex(framed(paragraph(stream(), points, kLarge)))},
                   10);
      case Type::table: {
        TableStyle style;
        style.headerRows = 1;
        style.lines = TableLines::grid;
        const std::string left = stream(), right = stream();
        std::vector<TableRow> rows{{{{text("Gene", kSmall)}, {text("Effect", kSmall)}}}};
        for (double each : {points * 0.1, points * 0.5, points * 0.05, points * 0.35}) {
          rows.push_back(
              {{{paragraph(left, each, kSmall)}, {paragraph(right, each * 0.8, kLarge)}}});
        }
        return table({TableColumn::ratio(1), TableColumn::ratio(1)}, std::move(rows), style);
      }
      case Type::card:
        return wholeWhenItFits(framed(column(
            {paragraph(stream(), 1, kLarge.withBold()), paragraph(stream(), points, kSmall)}, 4)));
      case Type::keptTogether: {
        const std::string s = stream();
        return keepTogether({paragraph(s, points / 3, kSmall), paragraph(s, points / 3, kLarge),
                             paragraph(s, points / 3, kSmall)});
      }
      case Type::tagRun: {
        // Runs of one-line chips with three-line ones between them, each its own stream (two may
        // share a run and their lines a height).
        const std::string small = stream();
        Blocks chips;
        const int runs = std::max(1, static_cast<int>(points / (3 * lineHeight(kLarge) + 6)));
        for (int r = 0; r < runs; ++r) {
          for (int i = 0; i < 6; ++i)
            chips.push_back(i == 2 ? chip(stream(), 3, kLarge) : chip(small, 1, kSmall));
        }
        return wrap(std::move(chips), 6, 4);
      }
      case Type::header:
      case Type::footer:
        return paragraph(stream(), points, kSmall);
    }
    return nullptr;
  }

  BlockPtr contain(Container container, BlockPtr block) {
    switch (container) {
      case Container::none:
        return block;
      case Container::card:
        return framed(column({paragraph(stream(), 1, kLarge), std::move(block)}, 4));
      case Container::column:
        return column(
            {paragraph(stream(), 1, kSmall), std::move(block), paragraph(stream(), 1, kSmall)}, 6);
      case Container::sideBySide:
        return row({flex(std::move(block)), fixed(paragraph(stream(), 2, kLarge))}, 8);
      case Container::tableCell: {
        TableStyle style;
        style.headerRows = 1;
        std::vector<TableRow> rows{{{{text("Name", kSmall)}, {text("Value", kSmall)}}},
                                   {{{paragraph(stream(), 1, kSmall)}, {std::move(block)}}}};
        return table({TableColumn::ratio(1), TableColumn::ratio(3)}, std::move(rows), style);
      }
    }
    return nullptr;
  }

  // The tokens given to each stream, in order.
  const std::map<std::string, std::vector<std::string>>& given() const { return given_; }
  const std::vector<std::string>& linked() const { return linked_; }

 private:
  std::string stream() {
    std::string name{static_cast<char>('a' + streams_ / 26),
                     static_cast<char>('a' + streams_ % 26)};
    ++streams_;
    return name;
  }
  std::string next(const std::string& stream) {
    auto& tokens = given_[stream];
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(tokens.size()));
    tokens.push_back(stream + digits);
    return tokens.back();
  }

  FontProvider& fonts_;
  int streams_ = 0;
  std::map<std::string, std::vector<std::string>> given_;
  std::vector<std::string> linked_;
};

struct DrawnLine {
  int page = 0;
  Rect bounds;
  std::string token;
  bool whole = true;
};

std::vector<DrawnLine> drawnLines(const RecordingCanvas& canvas) {
  std::vector<DrawnLine> out;
  for (const auto& op : canvas.ops()) {
    if (op.kind != RecordingCanvas::Kind::text)
      continue;
    for (const auto& line : op.lines) {
      if (isToken(line.text))
        out.push_back({op.page, line.bounds, line.text, line.whole});
    }
  }
  // Reading order: page, then top to bottom, then left to right.
  std::stable_sort(out.begin(), out.end(), [](const DrawnLine& a, const DrawnLine& b) {
    if (a.page != b.page)
      return a.page < b.page;
    if (std::abs(a.bounds.y - b.bounds.y) > 0.01)
      return a.bounds.y < b.bounds.y;
    return a.bounds.x < b.bounds.x;
  });
  return out;
}

class ContentInvariant : public ::testing::Test {
 protected:
  FontProvider fonts_{assets::programAssetsDir() / "fonts"};
};

TEST_F(ContentInvariant, EveryBlockTypeDrawsAllItIsGivenInOrderBetweenHeaderAndFooter) {
  const std::vector<Container> everywhere{Container::none, Container::card, Container::column,
                                          Container::sideBySide, Container::tableCell};
  int cases = 0;
  for (const Type type : {Type::text, Type::row, Type::sideBySide, Type::table, Type::card,
                          Type::keptTogether, Type::tagRun, Type::header, Type::footer}) {
    const bool furniture = type == Type::header || type == Type::footer;
    for (const double pages : {0.5, 1.0, 1.5, 3.0, 10.0}) {
      for (const Container container :
           furniture ? std::vector<Container>{Container::none} : everywhere) {
        SCOPED_TRACE(std::string(nameOf(type)) + " of " + std::to_string(pages) + " pages " +
                     nameOf(container));
        ++cases;
        Content content(fonts_);
        pdf::Run run;
        run.format = kFormat;
        BlockPtr tall = content.make(type, pages * kBody);
        // The stream of a tall header or footer: its first.
        const std::string furnitureStream = furniture ? "aa" : "";
        run.header = [&](const PageInfo&) {
          return type == Type::header ? tall : column({text("Header", kSmall), vspace(2)});
        };
        run.footer = [&](const PageInfo&) {
          return type == Type::footer ? tall : column({vspace(2), text("Footer", kSmall)});
        };
        run.body = {content.paragraph("zy", 36, kSmall)};
        if (!furniture)
          run.body.push_back(content.contain(container, tall));
        run.body.push_back(content.paragraph("zz", 36, kSmall));
        Document doc({"t"}, FontTheme::helvetica(), fonts_);
        doc.addRun(std::move(run));
        std::vector<LaidOutPage> laid;
        ASSERT_NO_THROW(laid = doc.layout());
        RecordingCanvas canvas;
        doc.render(canvas);
        const auto lines = drawnLines(canvas);

        // Body lines lie whole between the header and the footer of their page.
        std::map<std::string, std::vector<std::string>> read;
        std::map<int, std::vector<std::string>> furnitureRead;
        for (const DrawnLine& line : lines) {
          const LaidOutPage& page = laid.at(static_cast<std::size_t>(line.page - 1));
          const double bodyTop = page.headerAt.y + page.headerHeight;
          const bool inHeader = page.header && line.bounds.y < bodyTop - 0.01;
          const bool inFooter = page.footer && line.bounds.bottom() > page.footerAt.y + 0.01;
          const std::string stream = line.token.substr(0, 2);
          if (stream == furnitureStream && (inHeader || inFooter)) {
            // Cut below its last whole line that fits.
            EXPECT_TRUE(line.whole) << line.token << " cut on page " << line.page;
            furnitureRead[line.page].push_back(line.token);
            continue;
          }
          EXPECT_TRUE(line.whole) << line.token << " cut on page " << line.page;
          EXPECT_GE(line.bounds.y, bodyTop - 0.01) << line.token << " under the header";
          EXPECT_LE(line.bounds.bottom(), page.footerAt.y + 0.01)
              << line.token << " over the footer on page " << line.page;
          read[stream].push_back(line.token);
        }
        // Each numbered line once, in order.
        for (const auto& [stream, tokens] : content.given()) {
          if (stream == furnitureStream)
            continue;
          EXPECT_EQ(read[stream], tokens) << "stream " << stream << ": " << read[stream].size()
                                          << " of " << tokens.size() << " lines read";
        }
        if (furniture) {
          // Cut to a quarter of each page, and said so; what shows is its first lines in order.
          const auto& tokens = content.given().at(furnitureStream);
          EXPECT_EQ(static_cast<int>(doc.clips().size()), canvas.pageCount());
          for (const Clip& clip : doc.clips()) {
            EXPECT_EQ(clip.what, type == Type::header ? "header" : "footer");
            EXPECT_GT(clip.height, clip.room);
          }
          for (int p = 1; p <= canvas.pageCount(); ++p) {
            const auto& shown = furnitureRead[p];
            ASSERT_FALSE(shown.empty()) << "page " << p;
            EXPECT_TRUE(std::equal(shown.begin(), shown.end(), tokens.begin())) << "page " << p;
          }
        } else {
          EXPECT_TRUE(doc.clips().empty())
              << doc.clips().front().what << " clipped on page " << doc.clips().front().page;
        }

        // A link once, inside its page, over its line.
        std::map<std::string, int> links;
        for (const auto& op : canvas.ops()) {
          if (op.kind != RecordingCanvas::Kind::link)
            continue;
          const std::string token = op.text.substr(op.text.rfind('/') + 1);
          ++links[token];
          const Size size = canvas.pageSizes().at(static_cast<std::size_t>(op.page - 1));
          EXPECT_GE(op.bounds.y, 0) << token;
          EXPECT_LE(op.bounds.bottom(), size.height) << token;
          const bool over = std::any_of(lines.begin(), lines.end(), [&](const DrawnLine& l) {
            return l.page == op.page && l.token == token &&
                   std::abs(l.bounds.y - op.bounds.y) < 0.5;
          });
          EXPECT_TRUE(over) << "link of " << token << " not over its line on page " << op.page;
        }
        for (const std::string& token : content.linked()) {
          if (token.substr(0, 2) != furnitureStream) {
            EXPECT_EQ(links[token], 1) << "links of " << token;
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 7 * 5 * 5 + 2 * 5);
}

}  // namespace
}  // namespace ov::pdf
