#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pdf/box.h"
#include "pdf/document.h"
#include "pdf/flex.h"
#include "pdf/recording_canvas.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "platform/assets/install_paths.h"

namespace ov::pdf {
namespace {

const TextStyle kBody{10};
constexpr double kBodyArea = 692;  // letter with 50-point margins, no header or footer

Run plainRun(Blocks body) {
  Run run;
  run.format = PageFormat::letter().withMargins(Edges::all(50));
  run.body = std::move(body);
  return run;
}

// Where a block was put: the page and the part of it.
struct Piece {
  int page = 0;
  double from = 0;
  double to = 0;
  bool repeatsHead = false;
};

std::vector<Piece> piecesOf(const std::vector<LaidOutPage>& pages, const Block* block) {
  std::vector<Piece> out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const Placement& placement : pages[p].body) {
      if (placement.block == block)
        out.push_back(
            {static_cast<int>(p) + 1, placement.from, placement.to, placement.repeatHeader});
    }
  }
  return out;
}

std::vector<int> pagesWithText(const RecordingCanvas& canvas, const std::string& text) {
  std::vector<int> pages;
  for (int page = 1; page <= canvas.pageCount(); ++page) {
    for (const auto& op : canvas.textsOnPage(page)) {
      if (op.text == text)
        pages.push_back(page);
    }
  }
  return pages;
}

enum class Kind { text, row, table, card, line };

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::text:
      return "text";
    case Kind::row:
      return "row";
    case Kind::table:
      return "table";
    case Kind::card:
      return "card";
    case Kind::line:
      return "line";
  }
  return "";
}

class OversizedBlock : public ::testing::Test {
 protected:
  // The height of one line of body text.
  double lineHeight() {
    Document doc({"t"}, FontTheme::helvetica(), fonts_);
    return text("x", kBody)->layout(doc.layoutContext(), 500).height;
  }

  // A paragraph that is not allowed cuts, about `pages` page bodies high, of numbered lines.
  BlockPtr paragraph(double pages) {
    const int lines = static_cast<int>(std::floor((pages * kBodyArea - 12) / lineHeight()));
    std::string all;
    for (int i = 0; i < lines; ++i)
      all += (i > 0 ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text(all, kBody);
  }

  // The block under test with its head's text ("" when it has none).
  std::pair<BlockPtr, std::string> make(Kind kind, double pages) {
    switch (kind) {
      case Kind::text:
        return {paragraph(pages), ""};
      case Kind::row:
        return {row({fixed(text("Label", kBody)), flex(paragraph(pages))}, 8), ""};
      case Kind::table: {
        TableStyle style;
        style.headerRows = 1;
        std::vector<TableRow> rows{{{{text("Gene", kBody)}, {text("Value", kBody)}}},
                                   {{{text("row 0", kBody)}, {text("x", kBody)}}},
                                   {{{paragraph(pages - 0.1)}, {text("tall", kBody)}}},
                                   {{{text("row 2", kBody)}, {text("y", kBody)}}}};
        return {table({TableColumn::ratio(1), TableColumn::intrinsic()}, std::move(rows), style),
                "Gene"};
      }
      case Kind::card: {
        TableStyle style;
        style.headerRows = 1;
        style.lines = TableLines::none;
        std::vector<TableRow> rows{
            {{{text("Head", kBody)}}},
            {{{column({text("first part", kBody), paragraph(pages - 0.1)})}}},
            {{{text("last part", kBody)}}}};
        BoxStyle frame;
        frame.borders = Borders::all(1, Color::black());
        frame.padding = Edges::all(5);
        return {wholeWhenItFits(box(frame, table({TableColumn::ratio(1)}, std::move(rows), style))),
                "Head"};
      }
      case Kind::line: {
        // One line `pages` page bodies high and a little more.
        Document doc({"t"}, FontTheme::helvetica(), fonts_);
        const double at100 = text("T", {100})->layout(doc.layoutContext(), 500).height;
        return {text("T", {(pages * kBodyArea + 20) / at100 * 100}), ""};
      }
    }
    return {};
  }

  FontProvider fonts_{assets::programAssetsDir() / "fonts"};
};

TEST_F(OversizedBlock, IsCutBetweenItsLinesRowsAndPartsOrClippedWhenOneLine) {
  for (const Kind kind : {Kind::text, Kind::row, Kind::table, Kind::card, Kind::line}) {
    for (const int pages : {1, 3, 10}) {
      SCOPED_TRACE(std::string(nameOf(kind)) + " of " + std::to_string(pages) + " pages");
      auto [block, head] = make(kind, pages);
      Document doc({"t"}, FontTheme::helvetica(), fonts_);
      doc.addRun(plainRun({text("Before", kBody), block, text("After", kBody)}));
      std::vector<LaidOutPage> laid;
      ASSERT_NO_THROW(laid = doc.layout());
      RecordingCanvas canvas;
      doc.render(canvas);

      const double h = block->size().height;
      const auto pieces = piecesOf(laid, block.get());
      ASSERT_FALSE(pieces.empty());
      EXPECT_EQ(pieces.front().from, 0);
      const auto after = pagesWithText(canvas, "After");
      ASSERT_EQ(after.size(), 1u);
      if (kind == Kind::line) {
        // Alone on a page of its own, clipped to the body; what follows goes on the next page.
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].page, 2);
        EXPECT_NEAR(pieces[0].to, kBodyArea, 0.01);
        EXPECT_EQ(after[0], 3);
        ASSERT_EQ(doc.clips().size(), 1u);
        EXPECT_EQ(doc.clips()[0].page, 2);
        EXPECT_GT(doc.clips()[0].height, doc.clips()[0].room);
        continue;
      }
      EXPECT_TRUE(doc.clips().empty());
      EXPECT_NEAR(pieces.back().to, h, 0.01);
      // Within a page or two of its height: a page for each page body, and one more at most.
      EXPECT_GE(static_cast<int>(pieces.size()), pages);
      EXPECT_LE(static_cast<int>(pieces.size()), pages + 1);
      if (pages == 1) {
        EXPECT_EQ(pieces.size(), 1u) << "a block that fits on a page moves whole";
      }
      const std::vector<double> allowed = block->forcedBreaks();
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const double headHeight = p.repeatsHead ? block->repeatedHeight() : 0;
        EXPECT_LE(p.to - p.from + headHeight, kBodyArea + 0.01) << "piece " << i;
        if (i > 0) {
          EXPECT_DOUBLE_EQ(p.from, pieces[i - 1].to);
          EXPECT_EQ(p.page, pieces[i - 1].page + 1);
        }
        if (i + 1 < pieces.size()) {
          // Never through a line.
          bool atACut = false;
          for (double c : allowed)
            atACut = atACut || std::abs(c - p.to) < 0.01;
          EXPECT_TRUE(atACut) << "cut at " << p.to;
        }
      }
      EXPECT_GE(after[0], pieces.back().page);
      EXPECT_LE(after[0], pieces.back().page + 1);
      if (!head.empty()) {
        // The head is drawn again on every page the block continues on.
        std::vector<int> expected;
        for (const Piece& p : pieces)
          expected.push_back(p.page);
        EXPECT_EQ(pagesWithText(canvas, head), expected);
      }
      if (kind == Kind::table) {
        EXPECT_EQ(pagesWithText(canvas, "row 0"), std::vector<int>{pieces.front().page});
        EXPECT_EQ(pagesWithText(canvas, "row 2"), std::vector<int>{pieces.back().page});
      }
      if (kind == Kind::card) {
        EXPECT_EQ(pagesWithText(canvas, "last part"), std::vector<int>{pieces.back().page});
      }
    }
  }
}

TEST_F(OversizedBlock, KeptTogetherPartsTallerThanAPageAreCutBetweenThem) {
  // Moving the group to a new page would not make it fit: it is cut where its first part ends.
  auto group = keepTogether({vspace(500), vspace(300)});
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(plainRun({text("intro", kBody), group}));
  const auto pieces = piecesOf(doc.layout(), group.get());
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].page, 1);
  EXPECT_DOUBLE_EQ(pieces[0].to, 500);
  EXPECT_EQ(pieces[1].page, 2);
}

TEST_F(OversizedBlock, AHeadingStaysWithTheFirstLinesOfAnOversizedParagraph) {
  auto heading = keepWithNext(text("Heading", kBody));
  auto body = paragraph(2.5);
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(plainRun({vspace(300), heading, body}));
  const auto& laid = doc.layout();
  const auto headingAt = piecesOf(laid, heading.get());
  const auto pieces = piecesOf(laid, body.get());
  ASSERT_EQ(headingAt.size(), 1u);
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_EQ(headingAt[0].page, 1);
  EXPECT_EQ(pieces[0].page, 1) << "cut below the heading, not moved away from it";
}

TEST_F(OversizedBlock, AHeaderTallerThanAQuarterOfThePageIsClippedToIt) {
  ov::pdf::Run run = plainRun({text("Body", kBody)});
  std::string words;
  for (int i = 0; i < 3000; ++i)
    words += "header" + std::to_string(i) + " ";
  run.header = [&](const PageInfo&) { return text(words, kBody); };
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(std::move(run));
  std::vector<LaidOutPage> laid;
  ASSERT_NO_THROW(laid = doc.layout());
  ASSERT_EQ(laid.size(), 1u);
  // Cut below its last whole line within a quarter, and said so.
  EXPECT_LE(laid[0].headerHeight, kBodyArea / 4);
  EXPECT_GT(laid[0].headerHeight, kBodyArea / 4 - lineHeight());
  EXPECT_NEAR(laid[0].body.at(0).at.y, 50 + laid[0].headerHeight, 0.01);
  ASSERT_EQ(doc.clips().size(), 1u);
  EXPECT_EQ(doc.clips()[0].what, "header");
  EXPECT_EQ(doc.clips()[0].room, kBodyArea / 4);
}

}  // namespace
}  // namespace ov::pdf
