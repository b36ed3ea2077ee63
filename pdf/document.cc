#include "pdf/document.h"

#include <glib-object.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

#include "pdf/cairo_canvas.h"
#include "platform/log/log.h"
#include "platform/text/number_format.h"

namespace ov::pdf {

namespace {

constexpr double kEpsilon = 0.01;

// The last of the ascending `cuts` after `offset` and at most at `limit`; -1 when none.
double lastCutWithin(const std::vector<double>& cuts, double offset, double limit) {
  const auto fits = std::upper_bound(cuts.begin(), cuts.end(), limit + kEpsilon);
  if (fits != cuts.begin() && *(fits - 1) > offset + kEpsilon)
    return *(fits - 1);
  return -1;
}

// The first of the ascending `cuts` after `offset`; `end` when none.
double firstCutAfter(const std::vector<double>& cuts, double offset, double end) {
  const auto next = std::upper_bound(cuts.begin(), cuts.end(), offset + kEpsilon);
  return next == cuts.end() ? end : *next;
}

// Where a header or footer taller than `most` is cut: below its last whole line that fits.
double cutWithin(const Block& block, double most) {
  const double cut = lastCutWithin(block.lastResortBreaks(), 0, most);
  return cut > 0 ? cut : most;
}

void paintClipped(Canvas& canvas, const Block& block, Point at, double height) {
  if (block.size().height <= height + kEpsilon)
    block.paint(canvas, at);
  else
    block.paintSlice(canvas, at, 0, height);
}

}  // namespace

Document::Document(DocumentInfo info, FontTheme fonts, FontProvider& provider)
    : info_(std::move(info)), fonts_(std::move(fonts)), pango_(provider.createContext()) {}

Document::~Document() {
  runs_.clear();
  pages_.clear();
  g_object_unref(pango_);
}

void Document::addRun(Run run) {
  runs_.push_back(std::move(run));
  laidOut_ = false;
}

std::vector<LaidOutPage> Document::paginate(int pageCount, std::vector<Clip>& clips) {
  const LayoutContext context = layoutContext();
  std::vector<LaidOutPage> pages;
  for (Run& run : runs_) {
    const PageFormat& f = run.format;
    const double width = f.contentWidth();
    double y = 0, bottom = 0;
    // Where the body of the current page starts.
    double bodyTop = 0;
    bool pageEmpty = true;

    auto newPage = [&] {
      LaidOutPage page;
      page.format = f;
      const PageInfo info{static_cast<int>(pages.size()) + 1, pageCount};
      page.header = run.header ? run.header(info) : nullptr;
      page.footer = run.footer ? run.footer(info) : nullptr;
      y = f.margins.top;
      bottom = f.height - f.margins.bottom;
      // A header or footer (of a text taken from a report) takes a quarter of the page at most.
      const double most = f.contentHeight() / 4;
      const int number = static_cast<int>(pages.size()) + 1;
      if (page.header) {
        page.headerAt = {f.margins.left, y};
        const double whole = page.header->layout(context, width).height;
        page.headerHeight = std::min(most, whole);
        if (whole > most + kEpsilon) {
          page.headerHeight = cutWithin(*page.header, most);
          clips.push_back({number, "header", whole, most});
        }
        y += page.headerHeight;
      }
      if (page.footer) {
        const double whole = page.footer->layout(context, width).height;
        page.footerHeight = std::min(most, whole);
        if (whole > most + kEpsilon) {
          page.footerHeight = cutWithin(*page.footer, most);
          clips.push_back({number, "footer", whole, most});
        }
        bottom -= page.footerHeight;
        page.footerAt = {f.margins.left, bottom};
      }
      if (bottom - y <= 0)
        throw LayoutError("The page header and footer leave no room for the body.");
      bodyTop = y;
      pages.push_back(std::move(page));
      pageEmpty = true;
    };

    // Places `block` (laid out, `h` high) from here, cut over as many pages as it needs.
    auto place = [&](Block& block, double h) {
      std::vector<double> cuts = block.breaks();
      // Asked for only when needed.
      std::optional<std::vector<double>> forced;
      std::optional<std::vector<double>> lastResort;
      const double repeated = block.repeatedHeight();
      double offset = 0;
      bool topOfPage = pageEmpty;
      while (true) {
        const double avail = bottom - y;
        const double body = bottom - bodyTop;
        // A head that takes half a page or more is not drawn again.
        const double head = offset > 0 && repeated < body / 2 ? repeated : 0;
        auto put = [&](double to) {
          pages.back().body.push_back({&block, {f.margins.left, y}, offset, to, head > 0});
        };
        if (head + h - offset <= avail + kEpsilon) {
          put(h);
          y += head + h - offset;
          pageEmpty = false;
          return;
        }
        const double room = avail - head;
        double cut = lastCutWithin(cuts, offset, offset + room);
        // What is kept together is cut inside only where it would not fit on a page of its own
        // either; then from here, not from the next page.
        const double again = repeated < body / 2 ? repeated : 0;
        auto tooTall = [&](const std::vector<double>& within) {
          const double start = std::max(cut, offset);
          return (cut < 0 && pageEmpty) || again + firstCutAfter(within, start, h) - start > body;
        };
        if (tooTall(cuts)) {
          if (!forced)
            forced = block.forcedBreaks();
          cut = std::max(cut, lastCutWithin(*forced, offset, offset + room));
          // Blocks side by side that share no cut: each is cut at its own.
          if (tooTall(*forced)) {
            if (!lastResort)
              lastResort = block.lastResortBreaks();
            cut = std::max(cut, lastCutWithin(*lastResort, offset, offset + room));
          }
        }
        if (cut > 0) {
          put(cut);
          const double before = block.size().height;
          const CutOutcome outcome = block.cutAt(cut, offset, topOfPage);
          if (outcome.clipped > 0)
            clips.push_back(
                {static_cast<int>(pages.size()), "side by side", outcome.clipped, body});
          if (outcome.changed) {
            h += block.size().height - before;
            cuts = block.breaks();
            forced.reset();
            lastResort.reset();
          }
          offset = cut;
          newPage();
          topOfPage = true;
          continue;
        }
        if (!pageEmpty) {
          newPage();
          topOfPage = true;
          continue;
        }
        // A single line or picture taller than the page: what fits is drawn, the rest clipped.
        if (!lastResort)
          lastResort = block.lastResortBreaks();
        put(offset + room);
        const double next = firstCutAfter(*lastResort, offset + room, h);
        clips.push_back({static_cast<int>(pages.size()), "body", next - offset, room});
        offset = next;
        y = bottom;
        pageEmpty = false;
        if (offset >= h - kEpsilon)
          return;
        newPage();
        topOfPage = true;
      }
    };

    newPage();
    for (std::size_t i = 0; i < run.body.size(); ++i) {
      const BlockPtr& block = run.body[i];
      const double h = block->layout(context, width).height;
      const double body = bottom - bodyTop;
      if (block->keepsWithNext() && !pageEmpty) {
        // The chain of headings from here and the first piece of the block they introduce.
        double need = h;
        std::size_t j = i + 1;
        for (; j < run.body.size() && run.body[j - 1]->keepsWithNext(); ++j) {
          Block& next = *run.body[j];
          double piece = next.layout(context, width).height;
          // A block that moves whole needs all its height, unless it is cut anyway.
          const bool cutAnyway = piece > body + kEpsilon;
          if (!next.keepsWithNext() && (!next.wholeWhenItFits() || cutAnyway)) {
            if (const auto nextCuts = next.breaks(); !nextCuts.empty())
              piece = nextCuts.front();
            if (piece > body + kEpsilon) {
              if (const auto forced = next.forcedBreaks(); !forced.empty())
                piece = std::min(piece, forced.front());
            }
          }
          need += piece;
        }
        if (y + need > bottom + kEpsilon)
          newPage();
      }
      if (block->wholeWhenItFits() && !pageEmpty && y + h > bottom + kEpsilon &&
          h <= body + kEpsilon)
        newPage();
      place(*block, h);
    }
  }
  return pages;
}

const std::vector<LaidOutPage>& Document::layout() {
  if (laidOut_)
    return pages_;
  // A footer's height may depend on the page count it prints: lay out until the count holds.
  int count = 0;
  for (int pass = 0; pass < 4; ++pass) {
    clips_.clear();
    pages_ = paginate(count, clips_);
    if (static_cast<int>(pages_.size()) == count)
      break;
    count = static_cast<int>(pages_.size());
  }
  laidOut_ = true;
  const log::Logger log{"PdfLayout"};
  for (const Clip& clip : clips_) {
    log.print("\"" + info_.title + "\" page " + std::to_string(clip.page) + ": a " + clip.what +
              " piece of " + text::formatDecimal(clip.height) + " pt clipped to " +
              text::formatDecimal(clip.room) + " pt");
  }
  return pages_;
}

void Document::render(Canvas& canvas) {
  layout();
  canvas.beginDocument(info_);
  for (const LaidOutPage& page : pages_) {
    canvas.beginPage({page.format.width, page.format.height});
    if (page.header)
      paintClipped(canvas, *page.header, page.headerAt, page.headerHeight);
    for (const Placement& p : page.body) {
      const double whole = p.block->size().height;
      if (p.from <= 0 && p.to >= whole) {
        p.block->paint(canvas, p.at);
        continue;
      }
      double top = p.at.y;
      if (p.repeatHeader && p.block->repeatedHeight() > 0) {
        p.block->paintRepeated(canvas, p.at);
        top += p.block->repeatedHeight();
      }
      p.block->paintSlice(canvas, {p.at.x, top}, p.from, p.to);
    }
    if (page.footer)
      paintClipped(canvas, *page.footer, page.footerAt, page.footerHeight);
    canvas.endPage();
  }
}

std::string Document::savePdf() {
  CairoCanvas canvas;
  render(canvas);
  return canvas.finish();
}

void Document::writePdf(std::ostream& out) {
  CairoCanvas canvas([&out](const char* data, std::size_t length) {
    out.write(data, static_cast<std::streamsize>(length));
    return static_cast<bool>(out);
  });
  render(canvas);
  canvas.finish();
}

}  // namespace ov::pdf
