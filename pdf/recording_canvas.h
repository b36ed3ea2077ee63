#pragma once

#include <string>
#include <vector>

#include "pdf/canvas.h"

namespace ov::pdf {

// Records what a document draws, in page coordinates, so tests can check geometry without a PDF.
class RecordingCanvas : public Canvas {
 public:
  enum class Kind { fill, stroke, text, image, link };
  // A line of a text op that shows inside the clip in force.
  struct Line {
    std::string text;
    Rect bounds;
    bool whole = true;  // not cut by the clip
  };
  struct Op {
    Kind kind;
    int page = 0;  // from 1
    Rect bounds;   // after translation, before clipping
    Color color;
    std::string text;  // text: its plain text; link: the URI
    double lineWidth = 0;
    std::vector<Line> lines;  // text: its lines that show, top to bottom
  };

  void beginDocument(const DocumentInfo& info) override;
  void beginPage(Size size) override;
  void endPage() override {}
  void save() override;
  void restore() override;
  void translate(double dx, double dy) override;
  void clipRect(const Rect& rect) override;
  void clipPath(const Path& path) override;
  void fill(const Path& path, Color color) override;
  void stroke(const Path& path, Color color, const Stroke& stroke) override;
  void text(PangoLayout* layout, Point origin, const std::string& text) override;
  void image(cairo_surface_t* image, const Rect& dest) override;
  void link(const std::vector<Rect>& areas, const std::string& uri) override;

  const std::vector<Op>& ops() const { return ops_; }
  int pageCount() const { return page_; }
  std::string title() const { return title_; }
  // Text ops of one page, top to bottom, that lie at least partly inside the clip in force.
  std::vector<Op> textsOnPage(int page) const;
  // The page size of each page, from 1.
  const std::vector<Size>& pageSizes() const { return pageSizes_; }

 private:
  struct State {
    Point offset;
    Rect clip{-1e9, -1e9, 2e9, 2e9};
  };
  Rect place(const Rect& r) const;
  void record(Op op);

  std::vector<Op> ops_;
  std::vector<State> stack_{State{}};
  int page_ = 0;
  std::string title_;
  std::vector<Size> pageSizes_;
};

}  // namespace ov::pdf
