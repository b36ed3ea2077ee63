#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/block.h"
#include "pdf/font_provider.h"
#include "pdf/page_format.h"
#include "platform/error/error.h"

namespace ov::pdf {

// A document that cannot be laid out (a header and footer that leave no room for the body).
class LayoutError : public ov::Error {
 public:
  using ov::Error::Error;
};

struct DocumentInfo {
  std::string title;
  std::string author;
  std::string creator;
  std::optional<std::chrono::system_clock::time_point> created;
};

// The page a header or footer is built for; numbers count from 1 over the whole document.
struct PageInfo {
  int number = 1;
  int count = 1;
};

// Pages that start on a new page and flow `body` over as many pages as it needs, with a header
// and footer built for each page (either may return nullptr).
struct Run {
  PageFormat format = PageFormat::letter();
  std::function<BlockPtr(const PageInfo&)> header;
  std::function<BlockPtr(const PageInfo&)> footer;
  Blocks body;
};

// Where one block (or the part of it between two cuts) sits on a page.
struct Placement {
  Block* block = nullptr;
  Point at;
  double from = 0;
  double to = 0;
  bool repeatHeader = false;
};

struct LaidOutPage {
  PageFormat format;
  BlockPtr header;
  BlockPtr footer;
  Point headerAt;
  Point footerAt;
  // The heights drawn: a header or footer is clipped to a quarter of the page.
  double headerHeight = 0;
  double footerHeight = 0;
  std::vector<Placement> body;
};

// What a document could not draw whole: a line or picture taller than a page's body, or a header
// or footer taller than a quarter of the page. Everything else given is drawn over the pages.
struct Clip {
  int page = 1;
  std::string what;   // "body", "side by side", "header" or "footer"
  double height = 0;  // of the piece that did not fit
  double room = 0;    // what the page had for it
};

class Document {
 public:
  Document(DocumentInfo info, FontTheme fonts, FontProvider& provider);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  void addRun(Run run);

  // Lays out every run (twice, so footers know the page count). A block taller than the page body
  // is cut at its breaks(), else at its forcedBreaks(); a single line or picture taller than a page
  // is clipped to it, and so listed in clips() and logged. Throws LayoutError.
  const std::vector<LaidOutPage>& layout();
  // What the last layout() clipped.
  const std::vector<Clip>& clips() const { return clips_; }
  void render(Canvas& canvas);
  // The finished PDF file.
  std::string savePdf();
  // Writes the PDF file to `out` page by page, so that a long document is never held whole in
  // memory. Throws std::runtime_error when `out` fails.
  void writePdf(std::ostream& out);

  const DocumentInfo& info() const { return info_; }
  LayoutContext layoutContext() { return {pango_, &fonts_, false, &keepBudget_}; }

 private:
  std::vector<LaidOutPage> paginate(int pageCount, std::vector<Clip>& clips);

  DocumentInfo info_;
  FontTheme fonts_;
  PangoContext* pango_ = nullptr;
  std::vector<Run> runs_;
  std::vector<LaidOutPage> pages_;
  std::vector<Clip> clips_;
  bool laidOut_ = false;
  // Paragraphs that keep their shaped text until drawn (about 1.5 KB each, so at most some 25 MB):
  // every one of a report, a hundred pages of table cells; those past it are shaped again when
  // drawn.
  int keepBudget_ = 16384;
};

}  // namespace ov::pdf
