#include "tests/support/audit_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace ov::test {

namespace {

ui::Rgba fromPango(const PangoColor& c, std::optional<guint16> alpha) {
  return {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, alpha ? *alpha / 65535.0 : 1.0};
}

std::optional<ui::Rgba> fromGdk(const GdkRGBA* c, bool set) {
  if (!set || c == nullptr)
    return std::nullopt;
  return ui::Rgba{c->red, c->green, c->blue, c->alpha};
}

// Pixels of an image, straight alpha: how they are read does not matter to what is counted.
struct Pixels {
  std::vector<ui::Rgba> colours;

  void addPremultiplied(const unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = row[x];
        const double a = ((p >> 24) & 0xFF) / 255.0;
        if (a <= 0)
          continue;
        colours.push_back({((p >> 16) & 0xFF) / 255.0 / a, ((p >> 8) & 0xFF) / 255.0 / a,
                           (p & 0xFF) / 255.0 / a, a});
      }
    }
  }

  void addSurface(cairo_surface_t* surface) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_t* probe = cairo_create(surface);
    cairo_clip_extents(probe, &x0, &y0, &x1, &y1);
    cairo_destroy(probe);
    const int width = static_cast<int>(std::ceil(x1 - x0));
    const int height = static_cast<int>(std::ceil(y1 - y0));
    if (width <= 0 || height <= 0)
      return;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    addPremultiplied(cairo_image_surface_get_data(copy), width, height,
                     cairo_image_surface_get_stride(copy));
    cairo_surface_destroy(copy);
  }

  void addPixbuf(GdkPixbuf* pixbuf) {
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
      for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
        const guchar* p = data + y * stride + x * channels;
        const double a = channels == 4 ? p[3] / 255.0 : 1.0;
        if (a > 0)
          colours.push_back({p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, a});
      }
    }
  }

  // The colour the most covered pixels share, at their coverage; nullopt when they differ.
  std::optional<ui::Rgba> oneColour() const {
    double strongest = 0;
    for (const ui::Rgba& c : colours)
      strongest = std::max(strongest, c.alpha);
    if (strongest <= 0)
      return std::nullopt;
    ui::Rgba sum{0, 0, 0, 0};
    int core = 0;
    for (const ui::Rgba& c : colours) {
      if (c.alpha < strongest * 0.9)
        continue;
      sum = {sum.red + c.red, sum.green + c.green, sum.blue + c.blue, 0};
      ++core;
    }
    const ui::Rgba mean{sum.red / core, sum.green / core, sum.blue / core, strongest};
    // A picture of several colours (a photo, a logo) is not one colour to measure.
    int apart = 0;
    for (const ui::Rgba& c : colours) {
      if (c.alpha < strongest * 0.9)
        continue;
      const double distance = std::max({std::abs(c.red - mean.red), std::abs(c.green - mean.green),
                                        std::abs(c.blue - mean.blue)});
      apart += distance > 0.12 ? 1 : 0;
    }
    if (apart * 20 > core)
      return std::nullopt;
    return mean;
  }
};

bool symbolicName(const char* name) {
  const std::string_view n = name ? name : "";
  constexpr std::string_view suffix = "-symbolic";
  return n.size() > suffix.size() && n.substr(n.size() - suffix.size()) == suffix;
}

// A symbolic theme icon is drawn in the image's CSS colour.
bool drawsSymbolic(GtkImage* image) {
  switch (gtk_image_get_storage_type(image)) {
    case GTK_IMAGE_ICON_NAME: {
      const gchar* name = nullptr;
      gtk_image_get_icon_name(image, &name, nullptr);
      return symbolicName(name);
    }
    case GTK_IMAGE_GICON: {
      GIcon* icon = nullptr;
      gtk_image_get_gicon(image, &icon, nullptr);
      if (!G_IS_THEMED_ICON(icon))
        return false;
      const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
      return names && names[0] && symbolicName(names[0]);
    }
    default:
      return false;
  }
}

}  // namespace

ui::Rgba over(const ui::Rgba& top, const ui::Rgba& below) {
  const double a = top.alpha;
  return {top.red * a + below.red * (1 - a), top.green * a + below.green * (1 - a),
          top.blue * a + below.blue * (1 - a), 1};
}

std::optional<ui::Rgba> backgroundOf(GtkWidget* widget) {
  std::vector<ui::Rgba> layers;
  for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w)) {
    GtkStyleContext* context = gtk_widget_get_style_context(w);
    const GtkStateFlags state = gtk_style_context_get_state(context);
    GdkRGBA* colour = nullptr;
    cairo_pattern_t* image = nullptr;
    gtk_style_context_get(context, state, "background-color", &colour, "background-image", &image,
                          nullptr);
    const bool drawsImage = image != nullptr;
    if (image)
      cairo_pattern_destroy(image);
    ui::Rgba layer{0, 0, 0, 0};
    if (colour) {
      layer = {colour->red, colour->green, colour->blue, colour->alpha};
      gdk_rgba_free(colour);
    }
    if (drawsImage)
      return std::nullopt;
    if (layer.alpha <= 0)
      continue;
    if (layer.alpha >= 1) {
      ui::Rgba result = layer;
      for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        result = over(*it, result);
      return result;
    }
    layers.push_back(layer);
  }
  return std::nullopt;
}

double opacityOf(GtkWidget* widget, GtkWidget* top) {
  double opacity = 1;
  for (GtkWidget* w = widget; w && w != top; w = gtk_widget_get_parent(w))
    opacity *= gtk_widget_get_opacity(w);
  return opacity;
}

ui::Rgba cssColourOf(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GdkRGBA colour;
  gtk_style_context_get_color(context, gtk_style_context_get_state(context), &colour);
  return {colour.red, colour.green, colour.blue, colour.alpha};
}

ui::Rgba drawnColour(GtkWidget* widget, GtkWidget* top, const ui::Rgba& background) {
  const ui::Rgba colour = cssColourOf(widget);
  return over(colour.withAlpha(colour.alpha * opacityOf(widget, top)), background);
}

std::vector<ColourRun> spanRuns(PangoLayout* layout) {
  std::vector<ColourRun> runs;
  if (!layout)
    return runs;
  const char* text = pango_layout_get_text(layout);
  PangoAttrList* attributes = pango_layout_get_attributes(layout);
  if (!attributes) {
    if (hasWords(text))
      runs.push_back({text, std::nullopt, std::nullopt});
    return runs;
  }
  const int length = static_cast<int>(std::strlen(text));
  PangoAttrIterator* it = pango_attr_list_get_iterator(attributes);
  do {
    int start = 0, end = 0;
    pango_attr_iterator_range(it, &start, &end);
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    const auto* fg =
        reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
    const auto* bg =
        reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_BACKGROUND));
    std::string piece(text + start, text + end);
    if (!hasWords(piece.c_str()))
      continue;
    const auto alpha = [&](PangoAttrType type) -> std::optional<guint16> {
      const auto* a = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(it, type));
      if (!a)
        return std::nullopt;
      return static_cast<guint16>(a->value);
    };
    ColourRun run{std::move(piece), std::nullopt, std::nullopt};
    if (fg)
      run.foreground = fromPango(fg->color, alpha(PANGO_ATTR_FOREGROUND_ALPHA));
    if (bg)
      run.background = fromPango(bg->color, alpha(PANGO_ATTR_BACKGROUND_ALPHA));
    runs.push_back(std::move(run));
  } while (pango_attr_iterator_next(it));
  pango_attr_iterator_destroy(it);
  return runs;
}

std::vector<ColourRun> tagRuns(GtkTextView* view) {
  std::vector<ColourRun> runs;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  GtkTextIter at, end;
  gtk_text_buffer_get_bounds(buffer, &at, &end);
  while (gtk_text_iter_compare(&at, &end) < 0) {
    GtkTextIter next = at;
    if (!gtk_text_iter_forward_to_tag_toggle(&next, nullptr))
      next = end;
    // Tags come lowest priority first: the last one that sets a colour wins.
    std::optional<ui::Rgba> foreground, background;
    GSList* tags = gtk_text_iter_get_tags(&at);
    for (GSList* t = tags; t; t = t->next) {
      GdkRGBA* fg = nullptr;
      GdkRGBA* bg = nullptr;
      GdkRGBA* paragraph = nullptr;
      gboolean fgSet = FALSE, bgSet = FALSE, paragraphSet = FALSE;
      g_object_get(t->data, "foreground-rgba", &fg, "foreground-set", &fgSet, "background-rgba",
                   &bg, "background-set", &bgSet, "paragraph-background-rgba", &paragraph,
                   "paragraph-background-set", &paragraphSet, nullptr);
      if (auto c = fromGdk(fg, fgSet))
        foreground = c;
      // The text's own background lies above its paragraph's.
      if (auto c = fromGdk(paragraph, paragraphSet); c && !background)
        background = c;
      if (auto c = fromGdk(bg, bgSet))
        background = c;
      for (GdkRGBA* c : {fg, bg, paragraph}) {
        if (c)
          gdk_rgba_free(c);
      }
    }
    g_slist_free(tags);
    gchar* text = gtk_text_iter_get_visible_text(&at, &next);
    if (hasWords(text))
      runs.push_back({text, foreground, background});
    g_free(text);
    at = next;
  }
  return runs;
}

std::optional<ui::Rgba> iconColourOf(GtkImage* image) {
  Pixels pixels;
  switch (gtk_image_get_storage_type(image)) {
    case GTK_IMAGE_SURFACE: {
      cairo_surface_t* surface = nullptr;
      g_object_get(image, "surface", &surface, nullptr);
      if (!surface)
        return std::nullopt;
      pixels.addSurface(surface);
      cairo_surface_destroy(surface);
      break;
    }
    case GTK_IMAGE_PIXBUF:
      pixels.addPixbuf(gtk_image_get_pixbuf(image));
      break;
    default:
      if (!drawsSymbolic(image))
        return std::nullopt;
      return cssColourOf(GTK_WIDGET(image));
  }
  return pixels.oneColour();
}

bool hasWords(const char* text) {
  for (const char* p = text; *p; p = g_utf8_next_char(p)) {
    if (g_unichar_isalnum(g_utf8_get_char(p)))
      return true;
  }
  return false;
}

std::string colourText(const ui::Rgba& c) {
  char buffer[8];
  const auto channel = [](double v) { return static_cast<int>(std::lround(v * 255)); };
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(c.red), channel(c.green),
                channel(c.blue));
  return buffer;
}

std::string ratioText(double ratio) {
  // Integer arithmetic: the figure must not follow LC_NUMERIC. Truncated, so 4.499 is no "4.50".
  const int hundredths = static_cast<int>(ratio * 100);
  const int fraction = hundredths % 100;
  return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") +
         std::to_string(fraction) + ":1";
}

}  // namespace ov::test
