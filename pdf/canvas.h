#pragma once

#include <string>
#include <vector>

#include "pdf/color.h"
#include "pdf/geometry.h"
#include "pdf/path.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo_surface cairo_surface_t;

namespace ov::pdf {

struct DocumentInfo;

// Where laid-out pages are drawn: the cairo PDF surface, or a recorder for tests. Coordinates are
// page points, y down; translate() and clipRect() apply until the matching restore().
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void beginDocument(const DocumentInfo& info) = 0;
  virtual void beginPage(Size size) = 0;
  virtual void endPage() = 0;

  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void translate(double dx, double dy) = 0;
  virtual void clipRect(const Rect& rect) = 0;
  virtual void clipPath(const Path& path) = 0;

  virtual void fill(const Path& path, Color color) = 0;
  virtual void stroke(const Path& path, Color color, const Stroke& stroke) = 0;
  // The layout's top-left corner at `origin`; `text` is its plain text, for recorders.
  virtual void text(PangoLayout* layout, Point origin, const std::string& text) = 0;
  // `image` scaled from its pixel size into `dest`.
  virtual void image(cairo_surface_t* image, const Rect& dest) = 0;
  // One link to `uri` over all of `areas` (the pieces of the lines a linked text runs across).
  virtual void link(const std::vector<Rect>& areas, const std::string& uri) = 0;
};

}  // namespace ov::pdf
