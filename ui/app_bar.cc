#include "ui/app_bar.h"

#include <glibmm/main.h>

#include <algorithm>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/navigator.h"
#include "ui/theme.h"
#include "ui/toolkit_texts.h"

namespace ov::ui {

namespace {
constexpr int kIconToLabel = 6;
// The title keeps this much of its width (or all of it, when shorter) before the labels fold.
constexpr int kTitleRoom = 160;
}  // namespace

AppBar::AppBar(std::string title)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4),
      titles_(Gtk::ORIENTATION_VERTICAL, 0),
      actions_(Gtk::ORIENTATION_HORIZONTAL, 0) {
  addClasses(*this, {"ov-appbar"});
  set_name("app-bar");
  backIcon_ = Gtk::manage(new Icon("arrow_back", 24));
  back_.set_image(*backIcon_);
  // Icon-only buttons are named for screen readers by what their tooltip says.
  watchToolkitTexts(back_, [this](const ToolkitTexts& texts) {
    back_.set_tooltip_text(texts.back);
    back_.get_accessible()->set_name(texts.back);
  });
  back_.set_name("back");
  back_.set_valign(Gtk::ALIGN_CENTER);
  addClasses(back_, {"ov-icon-button"});
  back_.signal_clicked().connect([this] {
    if (Navigator* navigator = Navigator::of(*this))
      navigator->back();
  });
  back_.set_no_show_all(true);
  back_.hide();

  title_.set_text(title);
  title_.set_xalign(0);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  addClasses(title_, {"ov-appbar-title"});
  subtitle_.set_xalign(0);
  subtitle_.set_ellipsize(Pango::ELLIPSIZE_END);
  subtitle_.set_lines(1);
  addClasses(subtitle_, {"ov-appbar-subtitle"});
  subtitle_.set_no_show_all(true);
  titles_.set_valign(Gtk::ALIGN_CENTER);
  titles_.set_margin_start(12);
  titles_.pack_start(title_, Gtk::PACK_SHRINK);
  titles_.pack_start(subtitle_, Gtk::PACK_SHRINK);

  actions_.set_valign(Gtk::ALIGN_CENTER);
  pack_start(back_, Gtk::PACK_SHRINK);
  pack_start(titles_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(actions_, Gtk::PACK_SHRINK);
}

AppBar::~AppBar() {
  refold_.disconnect();
}

void AppBar::setTitle(const std::string& title) {
  title_.set_text(title);
}

void AppBar::setSubtitle(const std::string& subtitle) {
  subtitle_.set_text(subtitle);
  subtitle_.set_visible(!subtitle.empty());
}

void AppBar::setCenteredTitle(bool centered) {
  titles_.set_halign(centered ? Gtk::ALIGN_CENTER : Gtk::ALIGN_FILL);
  title_.set_xalign(centered ? 0.5f : 0.0f);
  subtitle_.set_xalign(centered ? 0.5f : 0.0f);
}

void AppBar::setBackground(Rgba colour) {
  setWidgetCss(*this, "background-color: " + colour.css() + ";");
  const Rgba text = textColourOn(colour, currentThemeVariant());
  backIcon_->setColor(text);
  setWidgetCss(title_, "color: " + text.css() + ";");
  // The muted grey of the subtitle reads only on the light bars.
  setWidgetCss(subtitle_, text == palette::kTextDark ? "" : "color: " + text.css() + ";");
  actionColour_ = text == palette::kTextDark ? palette::kTeal : text;
  for (const TextAction& action : textActions_)
    colourTextAction(action);
}

void AppBar::colourTextAction(const TextAction& action) {
  action.icon->setColor(actionColour_);
  // The text button's own teal is the theme's; another colour is the bar's.
  setWidgetCss(*action.button,
               actionColour_ == palette::kTeal ? "" : "color: " + actionColour_.css() + ";");
}

void AppBar::useThemeColour() {
  setBackground(palette::kTeal);
  setWidgetCss(title_, "color: white; font-weight: bold;");
  setWidgetCss(subtitle_, "color: white;");
  back_.set_image(*Gtk::manage(new Icon("arrow_back", 24, palette::kWhite)));
}

Gtk::Button& AppBar::addAction(const std::string& icon, const std::string& tooltip,
                               std::function<void()> onPressed, Rgba colour) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_image(*Gtk::manage(new Icon(icon, 24, colour)));
  button->set_tooltip_text(tooltip);
  button->get_accessible()->set_name(tooltip);
  addClasses(*button, {"ov-icon-button"});
  button->signal_clicked().connect(std::move(onPressed));
  actions_.pack_start(*button, Gtk::PACK_SHRINK);
  button->show_all();
  return *button;
}

Gtk::Button& AppBar::addTextAction(const std::string& icon, const std::string& label,
                                   std::function<void()> onPressed) {
  auto* button = Gtk::manage(new Gtk::Button());
  auto* content = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kIconToLabel));
  auto* image = Gtk::manage(new Icon(icon, 20, actionColour_));
  content->pack_start(*image, Gtk::PACK_SHRINK);
  auto* text = Gtk::manage(new Gtk::Label(label));
  // Shown or folded by the bar alone, whatever shows the page.
  text->set_no_show_all(true);
  text->set_visible(!labelsFolded_);
  content->pack_start(*text, Gtk::PACK_SHRINK);
  button->add(*content);
  setAccessibleName(*button, label);
  addClasses(*button, {"ov-text-button"});
  button->signal_clicked().connect(std::move(onPressed));
  actions_.pack_start(*button, Gtk::PACK_SHRINK);
  button->show_all();
  textActions_.push_back({button, image, text});
  colourTextAction(textActions_.back());
  if (labelsFolded_)
    button->set_tooltip_text(label);
  return *button;
}

void AppBar::addActionWidget(Gtk::Widget& widget) {
  actions_.pack_start(widget, Gtk::PACK_SHRINK);
  widget.show_all();
}

void AppBar::clearActions() {
  textActions_.clear();
  for (Gtk::Widget* child : actions_.get_children())
    discardChild(actions_, *child);
}

int AppBar::labelsWidth() const {
  int width = 0;
  for (const TextAction& action : textActions_) {
    if (!action.label->get_visible())
      continue;
    int minimum = 0;
    int natural = 0;
    action.label->get_preferred_width(minimum, natural);
    width += natural + kIconToLabel;
  }
  return width;
}

void AppBar::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  // The labels fold away where there is no room for them: they set no minimum.
  minimum -= labelsWidth();
}

void AppBar::on_size_allocate(Gtk::Allocation& allocation) {
  if (!textActions_.empty()) {
    int minimum = 0;
    int natural = 0;
    Gtk::Box::get_preferred_width_vfunc(minimum, natural);
    const int folded = minimum - labelsWidth();
    int labels = 0;
    for (const TextAction& action : textActions_) {
      // The text itself: a folded (hidden) label measures no width, which unfolded it again.
      int textWidth = 0;
      int textHeight = 0;
      action.label->create_pango_layout(action.label->get_text())
          ->get_pixel_size(textWidth, textHeight);
      labels += textWidth + kIconToLabel;
    }
    int titleMinimum = 0;
    int titleNatural = 0;
    title_.get_preferred_width(titleMinimum, titleNatural);
    const bool fold = allocation.get_width() < folded + labels + std::min(titleNatural, kTitleRoom);
    wantFolded_ = fold;
    if (fold != labelsFolded_ && !refold_.connected()) {
      // Not during the layout pass: the bar is laid out again with the labels in or out.
      refold_ = Glib::signal_idle().connect([this] {
        if (wantFolded_ != labelsFolded_)
          foldLabels(wantFolded_);
        return false;
      });
    }
  }
  Gtk::Box::on_size_allocate(allocation);
}

void AppBar::foldLabels(bool folded) {
  labelsFolded_ = folded;
  for (const TextAction& action : textActions_) {
    action.label->set_visible(!folded);
    action.button->set_tooltip_text(folded ? action.label->get_text() : Glib::ustring());
    if (!folded)
      action.button->set_has_tooltip(false);
  }
}

void AppBar::on_map() {
  updateBack();
  Gtk::Box::on_map();
}

void AppBar::updateBack() {
  const Navigator* navigator = Navigator::of(*this);
  back_.set_visible(navigator && navigator->pageIndexOf(*this) > 0);
}

}  // namespace ov::ui
