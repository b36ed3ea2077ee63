/*
 * Inspects a window that is already drawn and reports layout faults as findings, each with a path
 * to the widget, its text and the problem. auditLayout builds an Audit, whose run() first compares
 * the page's minimum size with the limits, then walks the widget tree once. The walk checks edges,
 * broken words, Tab handling and colours, and on the way collects the rows and the exclusive
 * states that two later passes need. The last pass puts each collected row into its other states
 * for a moment and measures the colours again. The free functions above the class name widgets,
 * find their text and work out sizes and possible states.
 */
#include "tests/support/layout_audit.h"

#include <cxxabi.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

#include "tests/support/audit_colours.h"
#include "ui/exclusive_state.h"
#include "ui/palette.h"

namespace ov::test {

namespace {

// The lowest ratio accepted for text, WCAG's level AA figure for text of normal size; it is
// applied to text of any size here.
constexpr double kMinimumContrast = 4.5;
// Icons and other graphics a person needs to see (WCAG's non-text contrast).
constexpr double kIconContrast = 3.0;

// Dereferencing the wrapper makes typeid give the dynamic C++ class, so a subclass is named rather
// than its GTK base. __cxa_demangle allocates with malloc, hence std::free as the deleter; if it
// fails, the mangled name is used.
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

// Mangled names put each part's length before it, so the namespace ov shows up as "2ov". Searching
// for that avoids demangling for each ancestor.
bool isOwnClass(GtkWidget* widget) {
  Gtk::Widget* wrapped = Glib::wrap(widget);
  const char* mangled = typeid(*wrapped).name();
  return std::string_view(mangled).find("2ov") != std::string_view::npos;
}

// GTK returns the type's name for a widget that was never given one, so that answer counts as no
// name.
std::string ownName(GtkWidget* widget) {
  const char* name = gtk_widget_get_name(widget);
  if (!name || std::string_view(name) == G_OBJECT_TYPE_NAME(widget))
    return {};
  return name;
}

// "HormoneGeneCard > Gtk::Box > Gtk::Label.ov-muted#name": the nearest of the screen's own
// widgets above it, its parent, and the widget with its style classes and name.
std::string widgetPath(GtkWidget* widget) {
  // Stays empty when no ancestor below the window is one of the screen's own classes; the path
  // then begins at the parent.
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
  // Only the list belongs to the caller; the class names in it stay with GTK.
  g_list_free(classes);
  if (const std::string name = ownName(widget); !name.empty())
    path += "#" + name;
  return path;
}

// The widget's own text, else the first text of what it holds.
std::string firstText(GtkWidget* widget) {
  const char* own = nullptr;
  if (GTK_IS_LABEL(widget))
    own = gtk_label_get_text(GTK_LABEL(widget));
  else if (GTK_IS_ENTRY(widget))
    own = gtk_entry_get_text(GTK_ENTRY(widget));
  else if (GTK_IS_EXPANDER(widget))
    own = gtk_expander_get_label(GTK_EXPANDER(widget));
  else if (GTK_IS_BUTTON(widget))
    own = gtk_button_get_label(GTK_BUTTON(widget));
  std::string text = own ? own : "";
  // A widget with text of its own ends the search. Otherwise the visible children are searched
  // depth first, and once found is filled the remaining children are skipped.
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

// Counts and cuts by UTF-8 characters, not bytes, so no character is split: 60 characters come
// back unchanged, 61 become the first 60 and an ellipsis.
std::string shortened(const std::string& text) {
  constexpr std::size_t kLimit = 60;
  if (g_utf8_strlen(text.c_str(), -1) <= static_cast<glong>(kLimit))
    return text;
  const char* end = g_utf8_offset_to_pointer(text.c_str(), kLimit);
  return std::string(text.c_str(), end) + "…";
}

// The minimum a widget asks for along one axis. A height is the one at the narrowest width, where
// wrapped text has the most lines: GTK gives a window that minimum height at any width.
int minimumOf(GtkWidget* widget, GtkOrientation axis) {
  int minimum = 0;
  gtk_widget_get_preferred_width(widget, &minimum, nullptr);
  // Here minimum goes in as the width and comes out as the height for that width.
  if (axis == GTK_ORIENTATION_VERTICAL)
    gtk_widget_get_preferred_height_for_width(widget, minimum, &minimum, nullptr);
  return minimum;
}

// From the widget down, the innermost shown child that asks for at least `limit` less a margin
// along the axis: the one that keeps the page from being smaller.
GtkWidget* innermostAsking(GtkWidget* widget, GtkOrientation axis, int limit) {
  // Each turn moves one level down to the visible child with the largest minimum, the first one if
  // several are equal, and stops where no child is large enough to explain the size.
  for (;;) {
    if (!GTK_IS_CONTAINER(widget))
      return widget;
    struct Pick {
      GtkOrientation axis;
      GtkWidget* widget = nullptr;
      int size = 0;
    } pick{axis};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          auto& p = *static_cast<Pick*>(data);
          if (!gtk_widget_get_visible(child))
            return;
          if (const int minimum = minimumOf(child, p.axis); minimum > p.size) {
            p.widget = child;
            p.size = minimum;
          }
        },
        &pick);
    // The 48 px allow for padding and margins between a container and its child. With a limit of
    // 360, a child asking for 312 px is followed, while one asking for 311 px leaves its parent as
    // the answer.
    if (!pick.widget || pick.size + 48 < limit)
      return widget;
    widget = pick.widget;
  }
}

const char* stateName(GtkStateFlags state) {
  switch (state) {
    case GTK_STATE_FLAG_PRELIGHT:
      return "hovered";
    case GTK_STATE_FLAG_SELECTED:
      return "selected";
    case GTK_STATE_FLAG_CHECKED:
      return "checked";
    default:
      return "";
  }
}

// The states with colours of their own a person can put the widget in: any button or row can be
// hovered, a toggle checked, a row of a list that selects selected.
std::vector<GtkStateFlags> statesOf(GtkWidget* widget) {
  // An insensitive widget gets no states, in line with checkColours, which does not measure
  // insensitive widgets either.
  if (!gtk_widget_is_sensitive(widget))
    return {};
  std::vector<GtkStateFlags> states;
  const bool button = GTK_IS_BUTTON(widget);
  const bool listRow = GTK_IS_LIST_BOX_ROW(widget);
  const bool flowChild = GTK_IS_FLOW_BOX_CHILD(widget);
  if (!button && !listRow && !flowChild)
    return {};
  states.push_back(GTK_STATE_FLAG_PRELIGHT);
  if (GTK_IS_TOGGLE_BUTTON(widget))
    states.push_back(GTK_STATE_FLAG_CHECKED);
  GtkWidget* parent = gtk_widget_get_parent(widget);
  // A row can only be selected if its list has a selection mode, and a list box row must also be
  // selectable itself.
  const bool selects =
      (listRow && GTK_IS_LIST_BOX(parent) &&
       gtk_list_box_row_get_selectable(GTK_LIST_BOX_ROW(widget)) &&
       gtk_list_box_get_selection_mode(GTK_LIST_BOX(parent)) != GTK_SELECTION_NONE) ||
      (flowChild && GTK_IS_FLOW_BOX(parent) &&
       gtk_flow_box_get_selection_mode(GTK_FLOW_BOX(parent)) != GTK_SELECTION_NONE);
  if (selects)
    states.push_back(GTK_STATE_FLAG_SELECTED);
  // A state the widget is already in was measured by the walk. Leaving it out also means
  // checkRowStates, which unsets each state afterwards, never clears one that was set before.
  std::erase_if(states, [&](GtkStateFlags s) { return (gtk_widget_get_state_flags(widget) & s); });
  return states;
}

// gtk_container_forall also visits a container's internal children, which gtk_container_foreach
// would leave out.
std::vector<GtkWidget*> childrenOf(GtkWidget* widget) {
  std::vector<GtkWidget*> children;
  if (!GTK_IS_CONTAINER(widget))
    return children;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        static_cast<std::vector<GtkWidget*>*>(data)->push_back(child);
      },
      &children);
  // A collapsed expander keeps its content mapped, but neither allocates (1 px) nor draws it.
  if (GTK_IS_EXPANDER(widget) && !gtk_expander_get_expanded(GTK_EXPANDER(widget)))
    std::erase(children, gtk_bin_get_child(GTK_BIN(widget)));
  return children;
}

// One audit of one window. The window must have its size before construction, since width_ is read
// once there, and must outlive the audit, because only raw widget pointers are kept.
class Audit {
 public:
  Audit(Gtk::Window& window, int intendedWidth, int screenHeight, bool ownColours)
      : window_(GTK_WIDGET(window.gobj())),
        width_(gtk_widget_get_allocated_width(window_)),
        intendedWidth_(intendedWidth),
        screenHeight_(screenHeight),
        ownColours_(ownColours) {}

  // The order matters: the walk fills shownStates_ and rows_, which the two checks after it read.
  // Row states come last because they change the widgets' state flags. The findings are moved out,
  // so an Audit is meant for one run.
  std::vector<LayoutFinding> run() {
    checkSize();
    walk(window_, false, false);
    checkStates();
    checkRowStates();
    return std::move(findings_);
  }

 private:
  // The path and text are taken at once, while the widget is as it was measured. The last field,
  // seenAt, is left empty here.
  void add(LayoutCheck check, GtkWidget* widget, std::string problem) {
    findings_.push_back(
        {check, widgetPath(widget), shortened(firstText(widget)), std::move(problem), {}});
  }

  // A page narrows to 360 px and fits the screen's height; the window stays wider than asked
  // when its content cannot narrow. Each names the innermost widget that asks for the size.
  void checkSize() {
    // Works from the minimum sizes the content asks for, not from what it was allocated, so a page
    // can fail here although it fits the window as drawn.
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_));
    if (!content || !gtk_widget_get_visible(content))
      return;
    const int minimumWidth = minimumOf(content, GTK_ORIENTATION_HORIZONTAL);
    if (minimumWidth > kNarrowestWidth) {
      GtkWidget* widest = innermostAsking(content, GTK_ORIENTATION_HORIZONTAL, kNarrowestWidth);
      add(LayoutCheck::tooWide, widest,
          "the page needs " + std::to_string(minimumWidth) + " px, more than " +
              std::to_string(kNarrowestWidth) + " px; this widget asks for " +
              std::to_string(minimumOf(widest, GTK_ORIENTATION_HORIZONTAL)) + " px");
    } else if (width_ > intendedWidth_) {
      // Reached only when the page itself can be as narrow as kNarrowestWidth, so one cause is not
      // reported under both checks. It needs an intended width below the one the window really
      // got.
      GtkWidget* widest = innermostAsking(content, GTK_ORIENTATION_HORIZONTAL, intendedWidth_);
      add(LayoutCheck::pastRightEdge, widest,
          "the window cannot narrow to " + std::to_string(intendedWidth_) +
              " px: its content needs " + std::to_string(minimumWidth) +
              " px; this widget asks for " +
              std::to_string(minimumOf(widest, GTK_ORIENTATION_HORIZONTAL)) + " px");
    }
    const int minimumHeight = minimumOf(content, GTK_ORIENTATION_VERTICAL);
    if (minimumHeight > screenHeight_) {
      GtkWidget* tallest = innermostAsking(content, GTK_ORIENTATION_VERTICAL, screenHeight_);
      add(LayoutCheck::tooTall, tallest,
          "the page needs " + std::to_string(minimumHeight) +
              " px of height at its narrowest, more than the screen's " +
              std::to_string(screenHeight_) + " px; this widget asks for " +
              std::to_string(minimumOf(tallest, GTK_ORIENTATION_VERTICAL)) + " px");
    }
  }

  // True only where the user can scroll to content past the edge, which is why walk stops checking
  // the right edge inside such a widget.
  static bool scrollsSideways(GtkWidget* widget) {
    if (!GTK_IS_SCROLLED_WINDOW(widget))
      return false;
    GtkPolicyType horizontal = GTK_POLICY_NEVER;
    gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(widget), &horizontal, nullptr);
    // An external policy shows no scroll bar: what runs past its edge is cut off.
    return horizontal == GTK_POLICY_AUTOMATIC || horizontal == GTK_POLICY_ALWAYS;
  }

  void walk(GtkWidget* widget, bool insideScroller, bool ancestorPast) {
    // Drawable means visible and mapped. A widget that is not ends the walk for its whole subtree,
    // so hidden pages add no findings, rows or states.
    if (!gtk_widget_is_drawable(widget))
      return;
    if (widget != window_) {
      // The flags are passed by value and so hold for one subtree. Once a widget is reported past
      // the edge, its descendants are not reported for the same overflow, but its siblings still
      // are.
      if (!insideScroller && !ancestorPast && checkRightEdge(widget))
        ancestorPast = true;
      if (GTK_IS_LABEL(widget))
        checkBrokenWords(widget);
      if (GTK_IS_TEXT_VIEW(widget))
        checkTakesTab(widget);
      // State 0 means as drawn now; it selects the plain contrast checks instead of stateContrast.
      checkColours(widget, GtkStateFlags(0));
      if (!statesOf(widget).empty())
        rows_.push_back(widget);
    }
    if (auto mark = ui::exclusiveStateOf(*Glib::wrap(widget)))
      shownStates_[mark->group][mark->state].push_back(widget);
    // Updated after the widget's own checks, so a scroller that itself runs past the window's edge
    // is still reported and only its content is exempt.
    insideScroller = insideScroller || scrollsSideways(widget);
    for (GtkWidget* child : childrenOf(widget))
      walk(child, insideScroller, ancestorPast);
  }

  // GTK's text view types Tab into an editable text unless told not to.
  void checkTakesTab(GtkWidget* widget) {
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    if (gtk_widget_get_can_focus(widget) && gtk_text_view_get_editable(view) &&
        gtk_text_view_get_accepts_tab(view))
      add(LayoutCheck::takesTab, widget, "Tab types a tab character instead of moving the focus");
  }

  bool checkRightEdge(GtkWidget* widget) {
    const int width = gtk_widget_get_allocated_width(widget);
    // GTK gives 1 px to a widget that has no real allocation, so there is nothing to measure.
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

  // Looks at where each line of the label starts. A start where Pango allows no line break lies
  // inside a word, which happens when wrapping falls back to breaking between characters.
  void checkBrokenWords(GtkWidget* widget) {
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(widget));
    if (!layout || pango_layout_get_line_count(layout) < 2)
      return;
    const char* text = pango_layout_get_text(layout);
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &attrCount);
    // Pango gives one attribute per character position including the end, so a text of 3
    // characters has 4.
    const int chars = attrCount - 1;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
      const auto* line = static_cast<PangoLayoutLine*>(l->data);
      // start_index counts bytes while attrs is indexed by characters, so text beyond ASCII needs
      // the conversion.
      const int at = static_cast<int>(g_utf8_pointer_to_offset(text, text + line->start_index));
      if (at <= 0 || at >= chars || attrs[at].is_line_break)
        continue;
      // The piece of text that cannot be broken without breaking a word.
      int start = at, end = at;
      // Widens from the break to the nearest allowed breaks on both sides. In "foo barbaz" with a
      // line starting at offset 7, start goes back to 4 and end runs on to 10, which gives
      // "barbaz".
      while (start > 0 && !attrs[start].is_line_break)
        --start;
      while (end < chars && !attrs[end].is_line_break)
        ++end;
      const char* from = g_utf8_offset_to_pointer(text, start);
      const char* to = g_utf8_offset_to_pointer(text, end);
      std::string word(from, to);
      // An allowed break comes after the spaces that follow a word, so they are dropped before
      // measuring.
      while (!word.empty() && g_ascii_isspace(word.back()))
        word.pop_back();
      // The copy keeps the label's font. Its attributes are cleared because their ranges refer to
      // the full text, and width -1 turns wrapping off so the word is measured on one line.
      PangoLayout* probe = pango_layout_copy(layout);
      pango_layout_set_attributes(probe, nullptr);
      pango_layout_set_width(probe, -1);
      pango_layout_set_text(probe, word.c_str(), -1);
      int wordWidth = 0;
      pango_layout_get_pixel_size(probe, &wordWidth, nullptr);
      g_object_unref(probe);
      // A word as wide as the window has to break whatever the layout does. The comparison is with
      // the window, not the label, so a label squeezed by its neighbours is reported.
      if (wordWidth >= width_)
        continue;
      add(LayoutCheck::brokenWord, widget,
          "\"" + shortened(word) + "\" is broken across lines in a label " +
              std::to_string(gtk_widget_get_allocated_width(widget)) + " px wide, though it is " +
              std::to_string(wordWidth) + " px and the window " + std::to_string(width_) + " px");
      return;  // one finding a label
    }
  }

  // Text (a label's or a text view's, with the colours of their spans and tags) at 4.5:1, an
  // icon at 3:1 (graphics a person must see), in the state the widget is drawn in now or, with
  // `state`, in the state its row was put in.
  void checkColours(GtkWidget* widget, GtkStateFlags state) {
    if (!gtk_widget_is_sensitive(widget))
      return;
    const bool label = GTK_IS_LABEL(widget);
    if (!label && !GTK_IS_TEXT_VIEW(widget) && !GTK_IS_IMAGE(widget))
      return;
    // Without a known background there is no ratio to compute, so the widget is passed over.
    const auto background = backgroundOf(widget);
    if (!background)
      return;
    const double opacity = opacityOf(widget, window_);
    const std::string when = state ? std::string("when ") + stateName(state) + ": " : "";
    if (GTK_IS_IMAGE(widget)) {
      const auto colour = iconColourOf(GTK_IMAGE(widget));
      if (!colour)
        return;
      // Opacity is folded into the alpha and the result laid over the background, so the ratio is
      // that of the colour as seen, not as set.
      const ui::Rgba drawn = over(colour->withAlpha(colour->alpha * opacity), *background);
      if (const double ratio = ui::contrastRatio(drawn, *background); ratio < kIconContrast) {
        add(state ? LayoutCheck::stateContrast : LayoutCheck::iconContrast, widget,
            when + "icon " + colourText(drawn) + " on " + colourText(*background) + " is " +
                ratioText(ratio) + ", below " + ratioText(kIconContrast));
      }
      return;
    }
    const std::vector<ColourRun> runs =
        label ? spanRuns(gtk_label_get_layout(GTK_LABEL(widget))) : tagRuns(GTK_TEXT_VIEW(widget));
    const ui::Rgba own = cssColourOf(widget);
    struct Worst {
      // Starting at the minimum means only a failing run can replace it, so run stays null when
      // the text passes. It points into runs, which must live until the finding is written.
      double ratio = kMinimumContrast;
      const ColourRun* run = nullptr;
      ui::Rgba text, on;
    } worst;
    for (const ColourRun& run : runs) {
      // With ownColours off, runs that set a colour themselves are left out and only text in the
      // widget's CSS colour is judged.
      if (!ownColours_ && (run.foreground || run.background))
        continue;
      // A run's background may be translucent, so it is laid over the widget's background first;
      // the text is then laid over that result.
      const ui::Rgba on = run.background ? over(*run.background, *background) : *background;
      const ui::Rgba colour = run.foreground.value_or(own);
      const ui::Rgba text = over(colour.withAlpha(colour.alpha * opacity), on);
      if (const double ratio = ui::contrastRatio(text, on); ratio < worst.ratio)
        worst = {ratio, &run, text, on};
    }
    if (!worst.run)
      return;
    const bool ownColours = worst.run->foreground || worst.run->background;
    add(state ? LayoutCheck::stateContrast : LayoutCheck::lowContrast, widget,
        when + (ownColours ? "span \"" + shortened(worst.run->text) + "\": " : std::string()) +
            "text " + colourText(worst.text) + " on " + colourText(worst.on) + " is " +
            ratioText(worst.ratio) + ", below " + ratioText(kMinimumContrast));
  }

  // Each row in each state it can be put in, its text and icons measured as drawn then.
  void checkRowStates() {
    for (GtkWidget* row : rows_) {
      for (const GtkStateFlags state : statesOf(row)) {
        // FALSE adds the state to the present flags instead of replacing them, so a checked button
        // is measured as checked and hovered together.
        gtk_widget_set_state_flags(row, state, FALSE);
        measureIn(row, state);
        gtk_widget_unset_state_flags(row, state);
      }
    }
  }

  // Repeats only the colour check below the row. The state passed along sets the kind and wording
  // of a finding; the flags themselves were already set by checkRowStates.
  void measureIn(GtkWidget* widget, GtkStateFlags state) {
    if (!gtk_widget_is_drawable(widget))
      return;
    checkColours(widget, state);
    for (GtkWidget* child : childrenOf(widget))
      measureIn(child, state);
  }

  void checkStates() {
    for (const auto& [group, states] : shownStates_) {
      // One state shown by several widgets is fine; only two or more different states of one group
      // are a conflict.
      if (states.size() < 2)
        continue;
      std::string shown;
      for (const auto& [state, widgets] : states)
        shown += (shown.empty() ? "" : ", ") + state;
      const auto& first = *states.begin();
      // Names the first widget of the first state in map order. front() is valid because walk
      // creates an entry only by adding a widget to it.
      add(LayoutCheck::statesTogether, first.second.front(),
          "states of \"" + group + "\" shown together: " + shown);
    }
  }

  GtkWidget* window_;
  // The width the window really got, which can be more than intendedWidth_ when the content cannot
  // narrow.
  int width_;
  int intendedWidth_;
  int screenHeight_;
  bool ownColours_;
  std::vector<LayoutFinding> findings_;
  // Buttons, list rows and flow box children that had at least one further state during the walk,
  // in tree order.
  std::vector<GtkWidget*> rows_;
  // Group, then state, then the drawn widgets that show it. The sorted maps keep the order of the
  // findings stable.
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
    case LayoutCheck::stateContrast:
      return "low contrast in a state";
    case LayoutCheck::iconContrast:
      return "icon contrast";
    case LayoutCheck::tooWide:
      return "too wide";
    case LayoutCheck::tooTall:
      return "too tall";
    case LayoutCheck::takesTab:
      return "takes Tab";
  }
  // Reached only for a value outside the enumerators. Having no default lets a compiler warn when
  // a new check has no name.
  return "";
}

}  // namespace

// Gives one line such as: [too wide] Gtk::Box "Save": the page needs 400 px. The text and the
// seenAt part are left out when empty.
std::string LayoutFinding::describe() const {
  std::string line = std::string("[") + checkName(check) + "] " + widget;
  if (!text.empty())
    line += " \"" + text + "\"";
  line += ": " + problem;
  if (!seenAt.empty())
    line += " (" + seenAt + ")";
  return line;
}

// Call it once the window is shown and has been given its size, since widgets that are not
// drawable are skipped. Row states are changed during the audit and put back before it returns.
std::vector<LayoutFinding> auditLayout(Gtk::Window& window, int intendedWidth, int screenHeight,
                                       bool ownColours) {
  return Audit(window, intendedWidth, screenHeight, ownColours).run();
}

// Puts each finding on a line of its own; no findings give an empty string.
std::string describe(const std::vector<LayoutFinding>& findings) {
  std::string out;
  for (const LayoutFinding& finding : findings)
    out += finding.describe() + "\n";
  return out;
}

}  // namespace ov::test
