#include "tests/support/layout_audit.h"

#include <cxxabi.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

#include "tests/support/ui_harness.h"
#include "ui/exclusive_state.h"
#include "ui/palette.h"

namespace ov::test {

namespace {

constexpr double kMinimumContrast = 4.5;

std::string typeName(GtkWidget* widget) {
  Gtk::Widget* wrapped = Glib::wrap(widget);
  const char* mangled = typeid(*wrapped).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // The screen's own classes read best without their namespaces.
  if (name.rfind("ov::", 0) == 0)
    name = name.substr(name.rfind("::") + 2);
  return name;
}

bool isOwnClass(GtkWidget* widget) {
  Gtk::Widget* wrapped = Glib::wrap(widget);
  const char* mangled = typeid(*wrapped).name();
  return std::string_view(mangled).find("2ov") != std::string_view::npos;
}

std::string ownName(GtkWidget* widget) {
  const char* name = gtk_widget_get_name(widget);
  if (!name || std::string_view(name) == G_OBJECT_TYPE_NAME(widget))
    return {};
  return name;
}

// "HormoneGeneCard > Gtk::Box > Gtk::Label.ov-muted#name": the nearest of the screen's own
// widgets above it, its parent, and the widget with its style classes and name.
std::string widgetPath(GtkWidget* widget) {
  std::string own;
  GtkWidget* parent = gtk_widget_get_parent(widget);
  for (GtkWidget* up = parent; up; up = gtk_widget_get_parent(up)) {
    if (isOwnClass(up) && !GTK_IS_WINDOW(up)) {
      own = typeName(up);
      if (const std::string name = ownName(up); !name.empty())
        own += "#" + name;
      break;
    }
  }
  std::string path = own;
  if (parent && !GTK_IS_WINDOW(parent) && typeName(parent) != own)
    path += (path.empty() ? "" : " > … > ") + typeName(parent);
  path += (path.empty() ? "" : " > ") + typeName(widget);
  GList* classes = gtk_style_context_list_classes(gtk_widget_get_style_context(widget));
  for (GList* c = classes; c; c = c->next)
    path += "." + std::string(static_cast<const char*>(c->data));
  g_list_free(classes);
  if (const std::string name = ownName(widget); !name.empty())
    path += "#" + name;
  return path;
}

std::string firstText(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget))
    return gtk_label_get_text(GTK_LABEL(widget));
  std::string text = UiHarness::textOf(*Glib::wrap(widget));
  if (!text.empty() || !GTK_IS_CONTAINER(widget))
    return text;
  std::string found;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto& out = *static_cast<std::string*>(data);
        if (out.empty() && gtk_widget_get_visible(child))
          out = firstText(child);
      },
      &found);
  return found;
}

std::string shortened(const std::string& text) {
  constexpr std::size_t kLimit = 60;
  if (g_utf8_strlen(text.c_str(), -1) <= static_cast<glong>(kLimit))
    return text;
  const char* end = g_utf8_offset_to_pointer(text.c_str(), kLimit);
  return std::string(text.c_str(), end) + "…";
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

// Separators and other marks without a letter or digit are decoration, not text to read.
bool hasWords(const char* text) {
  for (const char* p = text; *p; p = g_utf8_next_char(p)) {
    if (g_unichar_isalnum(g_utf8_get_char(p)))
      return true;
  }
  return false;
}

ui::Rgba over(const ui::Rgba& top, const ui::Rgba& below) {
  const double a = top.alpha;
  return {top.red * a + below.red * (1 - a), top.green * a + below.green * (1 - a),
          top.blue * a + below.blue * (1 - a), 1};
}

class Audit {
 public:
  Audit(Gtk::Window& window, int intendedWidth)
      : window_(GTK_WIDGET(window.gobj())),
        width_(gtk_widget_get_allocated_width(window_)),
        intendedWidth_(intendedWidth) {}

  std::vector<LayoutFinding> run() {
    checkNarrowed();
    walk(window_, false, false);
    checkStates();
    return std::move(findings_);
  }

 private:
  void add(LayoutCheck check, GtkWidget* widget, std::string problem) {
    findings_.push_back(
        {check, widgetPath(widget), shortened(firstText(widget)), std::move(problem), {}});
  }

  // The window stays wider than asked when its content cannot narrow: name the innermost widget
  // that asks for about that width.
  void checkNarrowed() {
    if (width_ <= intendedWidth_)
      return;
    GtkWidget* widest = window_;
    int needed = 0;
    if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_)))
      gtk_widget_get_preferred_width(content, &needed, nullptr);
    for (;;) {
      GtkWidget* next = nullptr;
      int nextWidth = 0;
      if (GTK_IS_CONTAINER(widest)) {
        struct Pick {
          GtkWidget* widget = nullptr;
          int width = 0;
        } pick;
        gtk_container_forall(
            GTK_CONTAINER(widest),
            [](GtkWidget* child, gpointer data) {
              auto& p = *static_cast<Pick*>(data);
              if (!gtk_widget_get_visible(child))
                return;
              int minimum = 0;
              gtk_widget_get_preferred_width(child, &minimum, nullptr);
              if (minimum > p.width) {
                p.widget = child;
                p.width = minimum;
              }
            },
            &pick);
        next = pick.widget;
        nextWidth = pick.width;
      }
      if (!next || nextWidth + 48 < intendedWidth_)
        break;
      widest = next;
    }
    int widestMinimum = 0;
    gtk_widget_get_preferred_width(widest, &widestMinimum, nullptr);
    add(LayoutCheck::pastRightEdge, widest,
        "the window cannot narrow to " + std::to_string(intendedWidth_) +
            " px: its content needs " + std::to_string(needed) + " px; this widget asks for " +
            std::to_string(widestMinimum) + " px");
  }

  static bool scrollsSideways(GtkWidget* widget) {
    if (!GTK_IS_SCROLLED_WINDOW(widget))
      return false;
    GtkPolicyType horizontal = GTK_POLICY_NEVER;
    gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(widget), &horizontal, nullptr);
    return horizontal != GTK_POLICY_NEVER;
  }

  void walk(GtkWidget* widget, bool insideScroller, bool ancestorPast) {
    if (!gtk_widget_is_drawable(widget))
      return;
    if (widget != window_) {
      if (!insideScroller && !ancestorPast && checkRightEdge(widget))
        ancestorPast = true;
      if (GTK_IS_LABEL(widget)) {
        checkBrokenWords(widget);
        checkContrast(widget);
      }
    }
    if (auto mark = ui::exclusiveStateOf(*Glib::wrap(widget)))
      shownStates_[mark->group][mark->state].push_back(widget);
    insideScroller = insideScroller || scrollsSideways(widget);
    if (!GTK_IS_CONTAINER(widget))
      return;
    std::vector<GtkWidget*> children;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          static_cast<std::vector<GtkWidget*>*>(data)->push_back(child);
        },
        &children);
    // A collapsed expander keeps its content mapped, but neither allocates (1 px) nor draws it.
    GtkWidget* undrawn = GTK_IS_EXPANDER(widget) && !gtk_expander_get_expanded(GTK_EXPANDER(widget))
                             ? gtk_bin_get_child(GTK_BIN(widget))
                             : nullptr;
    for (GtkWidget* child : children)
      if (child != undrawn)
        walk(child, insideScroller, ancestorPast);
  }

  bool checkRightEdge(GtkWidget* widget) {
    const int width = gtk_widget_get_allocated_width(widget);
    if (width <= 1)
      return false;
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget, window_, 0, 0, &x, &y))
      return false;
    // One pixel of rounding is not a fault.
    if (x + width <= width_ + 1)
      return false;
    add(LayoutCheck::pastRightEdge, widget,
        "spans " + std::to_string(x) + ".." + std::to_string(x + width) +
            " px, past the window's right edge at " + std::to_string(width_) + " px");
    return true;
  }

  void checkBrokenWords(GtkWidget* widget) {
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(widget));
    if (!layout || pango_layout_get_line_count(layout) < 2)
      return;
    const char* text = pango_layout_get_text(layout);
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &attrCount);
    const int chars = attrCount - 1;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
      const auto* line = static_cast<PangoLayoutLine*>(l->data);
      const int at = static_cast<int>(g_utf8_pointer_to_offset(text, text + line->start_index));
      if (at <= 0 || at >= chars || attrs[at].is_line_break)
        continue;
      // The piece of text that cannot be broken without breaking a word.
      int start = at, end = at;
      while (start > 0 && !attrs[start].is_line_break)
        --start;
      while (end < chars && !attrs[end].is_line_break)
        ++end;
      const char* from = g_utf8_offset_to_pointer(text, start);
      const char* to = g_utf8_offset_to_pointer(text, end);
      std::string word(from, to);
      while (!word.empty() && g_ascii_isspace(word.back()))
        word.pop_back();
      PangoLayout* probe = pango_layout_copy(layout);
      pango_layout_set_attributes(probe, nullptr);
      pango_layout_set_width(probe, -1);
      pango_layout_set_text(probe, word.c_str(), -1);
      int wordWidth = 0;
      pango_layout_get_pixel_size(probe, &wordWidth, nullptr);
      g_object_unref(probe);
      if (wordWidth >= width_)
        continue;
      add(LayoutCheck::brokenWord, widget,
          "\"" + shortened(word) + "\" is broken across lines in a label " +
              std::to_string(gtk_widget_get_allocated_width(widget)) + " px wide, though it is " +
              std::to_string(wordWidth) + " px and the window " + std::to_string(width_) + " px");
      return;  // one finding a label
    }
  }

  // The colour the widget's background shows, from its own style and its ancestors' down to
  // the first opaque one; nullopt when one of them draws an image (gradients, pictures).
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
      ui::Rgba layer;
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

  void checkContrast(GtkWidget* widget) {
    if (!gtk_widget_is_sensitive(widget) || !hasWords(gtk_label_get_text(GTK_LABEL(widget))))
      return;
    const auto background = backgroundOf(widget);
    if (!background)
      return;
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    GdkRGBA colour;
    gtk_style_context_get_color(context, gtk_style_context_get_state(context), &colour);
    double alpha = colour.alpha;
    for (GtkWidget* w = widget; w && w != window_; w = gtk_widget_get_parent(w))
      alpha *= gtk_widget_get_opacity(w);
    const ui::Rgba text = over({colour.red, colour.green, colour.blue, alpha}, *background);
    const double ratio = ui::contrastRatio(text, *background);
    if (ratio >= kMinimumContrast)
      return;
    add(LayoutCheck::lowContrast, widget,
        "text " + colourText(text) + " on " + colourText(*background) + " is " + ratioText(ratio) +
            ", below " + ratioText(kMinimumContrast));
  }

  void checkStates() {
    for (const auto& [group, states] : shownStates_) {
      if (states.size() < 2)
        continue;
      std::string shown;
      for (const auto& [state, widgets] : states)
        shown += (shown.empty() ? "" : ", ") + state;
      const auto& first = *states.begin();
      add(LayoutCheck::statesTogether, first.second.front(),
          "states of \"" + group + "\" shown together: " + shown);
    }
  }

  GtkWidget* window_;
  int width_;
  int intendedWidth_;
  std::vector<LayoutFinding> findings_;
  std::map<std::string, std::map<std::string, std::vector<GtkWidget*>>> shownStates_;
};

const char* checkName(LayoutCheck check) {
  switch (check) {
    case LayoutCheck::brokenWord:
      return "word broken";
    case LayoutCheck::pastRightEdge:
      return "past right edge";
    case LayoutCheck::lowContrast:
      return "low contrast";
    case LayoutCheck::statesTogether:
      return "states together";
  }
  return "";
}

}  // namespace

std::string LayoutFinding::describe() const {
  std::string line = std::string("[") + checkName(check) + "] " + widget;
  if (!text.empty())
    line += " \"" + text + "\"";
  line += ": " + problem;
  if (!seenAt.empty())
    line += " (" + seenAt + ")";
  return line;
}

std::vector<LayoutFinding> auditLayout(Gtk::Window& window, int intendedWidth) {
  return Audit(window, intendedWidth).run();
}

std::string describe(const std::vector<LayoutFinding>& findings) {
  std::string out;
  for (const LayoutFinding& finding : findings)
    out += finding.describe() + "\n";
  return out;
}

}  // namespace ov::test
