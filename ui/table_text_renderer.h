#pragma once

#include <gtkmm/cellrenderertext.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace ov::ui {

// Laid-out cell texts of one table, by text and room, so a repaint of texts drawn before (a sort
// back and forth, a scroll back) shapes nothing again. Emptied when the widget's font changes
// and when it outgrows its bound.
class TableLayoutCache {
 public:
  TableLayoutCache() = default;
  ~TableLayoutCache();
  TableLayoutCache(const TableLayoutCache&) = delete;
  TableLayoutCache& operator=(const TableLayoutCache&) = delete;

  struct Laid {
    PangoLayout* layout = nullptr;
    PangoRectangle logical{};
  };
  // The text laid out in the widget's font for `room` pixels: a text that may not fit ends in an
  // ellipsis; one that surely fits is laid out without (half the work for GTK's text).
  // `dark`: drawn in dark text whatever the theme (on a light fill).
  const Laid& layout(GtkWidget* widget, const std::string& text, int room, bool dark);

 private:
  void clear();
  int widestGlyph(GtkWidget* widget);

  std::unordered_map<std::string, Laid> laid_;
  PangoContext* context_ = nullptr;
  guint serial_ = 0;
  int widestGlyph_ = 0;
};

// The text of a table cell, drawn from its table's cache of layouts. The table sets each cell's
// text and fill before GTK draws it (a cell data function); the "text" property still carries
// the text for screen readers.
class TableTextRenderer : public Gtk::CellRendererText {
 public:
  explicit TableTextRenderer(TableLayoutCache& layouts);

  // `text` must outlive the drawing of the cell; `fill` is "#RRGGBB" or empty.
  void setCell(const std::string& text, const std::string& fill);
  // The layout the current cell is drawn with in a cell `width` pixels wide.
  const TableLayoutCache::Laid& laidOut(Gtk::Widget& widget, int width, bool selected = false);

 protected:
  void render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                    const Gdk::Rectangle& background, const Gdk::Rectangle& area,
                    Gtk::CellRendererState flags) override;

 private:
  TableLayoutCache& layouts_;
  const std::string* text_ = nullptr;
  std::optional<GdkRGBA> fill_;
};

}  // namespace ov::ui
