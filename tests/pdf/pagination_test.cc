#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// Letter with 50-point margins and no header or footer: a 692-point body area.
Run plainRun(Blocks body) {
  Run run;
  run.format = PageFormat::letter().withMargins(Edges::all(50));
  run.body = std::move(body);
  return run;
}

// Documents in Helvetica, on the fonts the program ships.
class Pagination : public ::testing::Test {
 protected:
  FontProvider fonts_{assets::programAssetsDir() / "fonts"};
};

std::vector<RecordingCanvas::Op> textsNamed(const RecordingCanvas& canvas, const std::string& s) {
  std::vector<RecordingCanvas::Op> out;
  for (const auto& op : canvas.ops()) {
    if (op.kind == RecordingCanvas::Kind::text && op.text == s)
      out.push_back(op);
  }
  return out;
}

TEST_F(Pagination, KeepTogetherMovesTheWholeGroupToTheNextPage) {
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(plainRun({vspace(600), keepTogether({vspace(60), text("first", kBody), vspace(40),
                                                  text("second", kBody)})}));
  RecordingCanvas canvas;
  doc.render(canvas);
  ASSERT_EQ(canvas.pageCount(), 2);
  const auto first = textsNamed(canvas, "first");
  const auto second = textsNamed(canvas, "second");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].page, 2);
  EXPECT_EQ(second[0].page, 2);
  EXPECT_NEAR(first[0].bounds.y, 50 + 60, 0.01);
}

TEST_F(Pagination, BlocksThatFitStayOnThePage) {
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(plainRun({vspace(600), keepTogether({vspace(60), text("fits", kBody)})}));
  RecordingCanvas canvas;
  doc.render(canvas);
  EXPECT_EQ(canvas.pageCount(), 1);
}

TEST_F(Pagination, AHeadingMovesWithTheBlockAfterIt) {
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(plainRun({vspace(600), keepWithNext(text("Heading", kBody)), vspace(85)}));
  RecordingCanvas canvas;
  doc.render(canvas);
  ASSERT_EQ(canvas.pageCount(), 2);
  EXPECT_EQ(textsNamed(canvas, "Heading").at(0).page, 2);
}

TEST_F(Pagination, ContinuingTextIsCutBetweenLinesAndLosesNone) {
  std::string words;
  for (int i = 0; i < 400; ++i)
    words += "word" + std::to_string(i) + " ";
  auto paragraph = std::make_shared<TextBlock>(std::vector<Span>{{words, kBody, {}}});
  paragraph->continues();
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(plainRun({vspace(640), paragraph}));
  RecordingCanvas canvas;
  doc.render(canvas);
  ASSERT_EQ(canvas.pageCount(), 2);
  // The same layout is drawn twice, clipped to the part that belongs on each page.
  const auto drawn = textsNamed(canvas, words);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].page, 1);
  EXPECT_EQ(drawn[1].page, 2);
  const auto& laid = doc.layout();
  const Placement& head = laid[0].body.back();
  const Placement& tail = laid[1].body.front();
  EXPECT_EQ(head.from, 0);
  EXPECT_GT(head.to, 0);
  EXPECT_LE(head.to, 692 - 640 + 0.01);
  EXPECT_DOUBLE_EQ(tail.from, head.to);
  EXPECT_DOUBLE_EQ(tail.to, paragraph->size().height);
}

TableRow numberedRow(int i) {
  return {{{text("row " + std::to_string(i), kBody)}, {text("x", kBody)}}};
}

TableRow tableHeader() {
  return {{{text("Gene", kBody)}, {text("Value", kBody)}}};
}

TEST_F(Pagination, ATableRepeatsItsHeaderOnEveryPage) {
  // Rows kept by the table, and rows built by a row source when needed: the same pages.
  std::vector<std::vector<RecordingCanvas::Op>> drawn;
  for (const bool fromSource : {false, true}) {
    SCOPED_TRACE(fromSource ? "row source" : "kept rows");
    TableStyle style;
    style.headerRows = 1;
    const std::vector<TableColumn> columns{TableColumn::ratio(2), TableColumn::intrinsic()};
    std::weak_ptr<Block> builtCell;
    int built = 0;
    BlockPtr tableBlock;
    if (fromSource) {
      tableBlock = table(
          columns, 201,
          [&](std::size_t r) {
            TableRow row = r == 0 ? tableHeader() : numberedRow(static_cast<int>(r) - 1);
            builtCell = row.cells[0].block;
            ++built;
            return row;
          },
          style);
    } else {
      std::vector<TableRow> rows{tableHeader()};
      for (int i = 0; i < 200; ++i)
        rows.push_back(numberedRow(i));
      tableBlock = table(columns, std::move(rows), style);
    }
    Document doc({"t"}, FontTheme::helvetica(), fonts_);
    doc.addRun(plainRun({text("Before the table", kBody), tableBlock}));
    doc.layout();
    if (fromSource) {
      // A table fed by a row source keeps none of the rows it measured.
      EXPECT_GT(built, 200);
      EXPECT_TRUE(builtCell.expired());
    }
    RecordingCanvas canvas;
    doc.render(canvas);
    ASSERT_GE(canvas.pageCount(), 4);
    const auto headers = textsNamed(canvas, "Gene");
    ASSERT_EQ(static_cast<int>(headers.size()), canvas.pageCount());
    int rowsSeen = 0;
    for (int page = 1; page <= canvas.pageCount(); ++page) {
      EXPECT_EQ(headers[page - 1].page, page);
      const auto texts = canvas.textsOnPage(page);
      // The header is the first thing of the table on each page; body rows follow below it.
      double headerY = headers[page - 1].bounds.y;
      for (const auto& t : texts) {
        if (t.text.rfind("row ", 0) == 0) {
          EXPECT_GT(t.bounds.y, headerY);
          EXPECT_LE(t.bounds.bottom(), 792 - 50 + 0.01);
          ++rowsSeen;
        }
      }
      if (page > 1) {
        EXPECT_NEAR(headerY, 50 + 3, 0.01);
      }
    }
    EXPECT_EQ(rowsSeen, 200);
    drawn.push_back(canvas.ops());
  }
  ASSERT_EQ(drawn[0].size(), drawn[1].size());
  for (std::size_t i = 0; i < drawn[0].size(); ++i) {
    EXPECT_EQ(drawn[0][i].text, drawn[1][i].text) << i;
    EXPECT_EQ(drawn[0][i].page, drawn[1][i].page) << i;
    EXPECT_NEAR(drawn[0][i].bounds.y, drawn[1][i].bounds.y, 0.01) << i;
    EXPECT_NEAR(drawn[0][i].bounds.width, drawn[1][i].bounds.width, 0.01) << i;
  }
}

// A framed one-column table of `rows` 20-point rows under a header "Head".
BlockPtr framedCard(int rows) {
  TableStyle style;
  style.headerRows = 1;
  style.lines = TableLines::none;
  style.cellPadding = Edges::all(0);
  std::vector<TableRow> cells{{{{text("Head", kBody)}}}};
  for (int i = 0; i < rows; ++i)
    cells.push_back({{{column({text("line " + std::to_string(i), kBody), vspace(8)})}}});
  BoxStyle frame;
  frame.borders = Borders::all(1, Color::black());
  frame.padding = Edges::all(5);
  return wholeWhenItFits(box(frame, table({TableColumn::ratio(1)}, std::move(cells), style)));
}

TEST_F(Pagination, ABlockWholeWhenItFitsMovesOnOrIsCutOnlyWhenTallerThanAPage) {
  {
    // Fits on a page but not below 600 points: moves whole, not cut.
    Document doc({"t"}, FontTheme::helvetica(), fonts_);
    doc.addRun(plainRun({vspace(600), keepWithNext(text("Title", kBody)), framedCard(8)}));
    RecordingCanvas canvas;
    doc.render(canvas);
    ASSERT_EQ(canvas.pageCount(), 2);
    EXPECT_EQ(textsNamed(canvas, "Title").at(0).page, 2);
    EXPECT_EQ(textsNamed(canvas, "Head").size(), 1u);
    EXPECT_EQ(textsNamed(canvas, "line 0").at(0).page, 2);
    EXPECT_EQ(textsNamed(canvas, "line 7").at(0).page, 2);
  }
  {
    // Taller than any page: cut between rows, the frame's top and the header drawn again.
    Document doc({"t"}, FontTheme::helvetica(), fonts_);
    doc.addRun(plainRun({text("Before", kBody), framedCard(60)}));
    RecordingCanvas canvas;
    doc.render(canvas);
    ASSERT_GE(canvas.pageCount(), 2);
    const auto heads = textsNamed(canvas, "Head");
    ASSERT_EQ(static_cast<int>(heads.size()), canvas.pageCount());
    EXPECT_EQ(heads[0].page, 1);
    EXPECT_EQ(heads[1].page, 2);
    EXPECT_NEAR(heads[1].bounds.y, 50 + 5, 0.01);  // below the frame's top padding
    for (int i = 0; i < 60; ++i)
      EXPECT_EQ(textsNamed(canvas, "line " + std::to_string(i)).size(), 1u) << i;
    EXPECT_GT(textsNamed(canvas, "line 59").at(0).page, 1);
  }
}

TEST_F(Pagination, PageNumbersCountToTheFinalTotal) {
  ov::pdf::Run run;
  run.format = PageFormat::letter().withMargins(Edges::all(36));
  run.header = [](const PageInfo& p) -> BlockPtr {
    return p.number == 1 ? nullptr : text("Running header", kBody);
  };
  run.footer = [](const PageInfo& p) {
    return text("Page " + std::to_string(p.number) + " of " + std::to_string(p.count), kBody);
  };
  for (int i = 0; i < 12; ++i)
    run.body.push_back(vspace(680));
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(std::move(run));
  RecordingCanvas canvas;
  doc.render(canvas);
  ASSERT_EQ(canvas.pageCount(), 12);
  for (int page = 1; page <= 12; ++page) {
    const auto texts = canvas.textsOnPage(page);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "Page " + std::to_string(page) + " of 12");
    EXPECT_EQ(texts.front().text == "Running header", page > 1) << "page " << page;
  }
}

TEST_F(Pagination, RunsStartOnANewPage) {
  Document doc({"t"}, FontTheme::helvetica(), fonts_);
  doc.addRun(plainRun({text("one", kBody)}));
  doc.addRun(plainRun({text("two", kBody)}));
  RecordingCanvas canvas;
  doc.render(canvas);
  ASSERT_EQ(canvas.pageCount(), 2);
  EXPECT_EQ(textsNamed(canvas, "two").at(0).page, 2);
}

}  // namespace
}  // namespace ov::pdf
