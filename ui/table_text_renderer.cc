#include "ui/table_text_renderer.h"

#include <gdkmm/general.h>

#include <algorithm>

namespace ov::ui {
namespace {

// Enough for several screens of cells; a full cache starts again rather than tracking age.
constexpr std::size_t kMaxLaid = 1024;

}  // namespace

TableLayoutCache::~TableLayoutCache() {
  clear();
  if (context_ != nullptr)
    g_object_unref(context_);
}

void TableLayoutCache::clear() {
  for (auto& [key, laid] : laid_)
    g_object_unref(laid.layout);
  laid_.clear();
}

int TableLayoutCache::widestGlyph(GtkWidget* widget) {
  if (widestGlyph_ == 0) {
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, nullptr);
    for (const char* glyph : {"W", "M", "@", "\u2014", "\u4E2D", "\uFF37", "\U0001F600"}) {
      pango_layout_set_text(layout, glyph, -1);
      int width = 0;
      pango_layout_get_pixel_size(layout, &width, nullptr);
      widestGlyph_ = std::max(widestGlyph_, width);
    }
    g_object_unref(layout);
  }
  return widestGlyph_;
}

const TableLayoutCache::Laid& TableLayoutCache::layout(GtkWidget* widget, const std::string& text,
                                                       int room, bool dark) {
  // The widget's context changes its serial with the font, resolution or direction.
  PangoContext* context = gtk_widget_get_pango_context(widget);
  if (context != context_ || pango_context_get_serial(context) != serial_) {
    clear();
    if (context_ != nullptr)
      g_object_unref(context_);
    context_ = PANGO_CONTEXT(g_object_ref(context));
    serial_ = pango_context_get_serial(context);
    widestGlyph_ = 0;
  }
  const bool fits =
      text.find_first_of("\t\n") == std::string::npos &&
      g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) * widestGlyph(widget) <= room;
  std::string key = text;
  key.push_back('\0');
  key += fits ? "-" : std::to_string(room);
  key += dark ? 'd' : 't';
  if (const auto found = laid_.find(key); found != laid_.end())
    return found->second;
  if (laid_.size() >= kMaxLaid)
    clear();

  PangoLayout* layout = gtk_widget_create_pango_layout(widget, nullptr);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  if (!fits) {
    pango_layout_set_width(layout, std::max(room, 0) * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
  if (dark) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_foreground_new(0, 0, 0));
    pango_attr_list_insert(attributes, pango_attr_foreground_alpha_new(0xDEB8));  // 87 %
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  Laid laid{layout, {}};
  pango_layout_get_pixel_extents(layout, nullptr, &laid.logical);
  return laid_.emplace(std::move(key), laid).first->second;
}

TableTextRenderer::TableTextRenderer(TableLayoutCache& layouts)
    : Glib::ObjectBase(typeid(TableTextRenderer)), layouts_(layouts) {
  // What GTK measures a column's cells by; the drawing itself chooses per cell.
  property_ellipsize() = Pango::ELLIPSIZE_END;
}

void TableTextRenderer::setCell(const std::string& text, const std::string& fill) {
  text_ = &text;
  GdkRGBA colour;
  if (!fill.empty() && gdk_rgba_parse(&colour, fill.c_str()))
    fill_ = colour;
  else
    fill_.reset();
}

const TableLayoutCache::Laid& TableTextRenderer::laidOut(Gtk::Widget& widget, int width,
                                                         bool selected) {
  static const std::string none;
  int xpad = 0, ypad = 0;
  get_padding(xpad, ypad);
  // A selected row shows the selection's colours instead of the fill.
  return layouts_.layout(widget.gobj(), text_ ? *text_ : none, width - 2 * xpad,
                         fill_.has_value() && !selected);
}

void TableTextRenderer::render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                                     const Gdk::Rectangle& background, const Gdk::Rectangle& area,
                                     Gtk::CellRendererState flags) {
  if (text_ == nullptr)
    return;
  const bool selected = (flags & Gtk::CELL_RENDERER_SELECTED) != 0;
  if (fill_ && !selected) {
    Gdk::Cairo::add_rectangle_to_path(cr, background);
    cr->set_source_rgba(fill_->red, fill_->green, fill_->blue, fill_->alpha);
    cr->fill();
  }
  const TableLayoutCache::Laid& laid = laidOut(widget, area.get_width(), selected);
  int xpad = 0, ypad = 0;
  get_padding(xpad, ypad);
  float xalign = 0, yalign = 0;
  get_alignment(xalign, yalign);
  if (widget.get_direction() == Gtk::TEXT_DIR_RTL)
    xalign = 1.0f - xalign;
  // Placed as GTK's own text renderer places it.
  const int x =
      std::max(0, static_cast<int>(xalign * static_cast<float>(area.get_width() -
                                                               laid.logical.width - 2 * xpad)));
  const int y =
      std::max(0, static_cast<int>(yalign * static_cast<float>(area.get_height() -
                                                               laid.logical.height - 2 * ypad)));
  cr->save();
  Gdk::Cairo::add_rectangle_to_path(cr, area);
  cr->clip();
  gtk_render_layout(widget.get_style_context()->gobj(), cr->cobj(),
                    area.get_x() + x - laid.logical.x + xpad, area.get_y() + y + ypad, laid.layout);
  cr->restore();
}

}  // namespace ov::ui
