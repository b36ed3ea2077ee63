/*
 * Builds the bottom sheet in which a supplement is found and picked, and redraws it from the
 * model. Input travels one way: the field and the goal chips call the model, the model changes its
 * state and emits, and render rebuilds chips and content from that state. A tapped row ends in
 * selectSupplement, which records the pick, hands it to the callback and closes the sheet. The
 * close button and a pick both set closed_, after which further picks are ignored. The constructor
 * connects the signals before it loads data, since that load's emission draws the first content.
 */
#include "app/almanix/almanix_search_sheet.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <set>

#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/almanix_elements.h"
#include "app/almanix/supplement_data.h"
#include "ui/bottom_sheet.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"

namespace ov {

namespace {

std::string hex(std::uint32_t argb) {
  return ui::Rgba::fromArgb(argb).css();
}

Gtk::Label* heading(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_margin_top(12);
  label->set_margin_bottom(4);
  ui::setWidgetCss(*label, "font-weight: 600;");
  return label;
}

Gtk::Widget* spinner() {
  Gtk::Widget* s = almanixSpinner();
  s->set_margin_top(24);
  return s;
}

}  // namespace

// Passes a listed name through and turns every other one into a fallback: "spa" stays "spa", while
// an unlisted or empty name gives "category". A new goal icon has to be added to the set before it
// can appear.
std::string AlmanixSearchSheet::goalIcon(const std::string& iconName) {
  static const std::set<std::string> known = {
      "bedtime",        "self_improvement", "psychology", "bolt",
      "mood",           "shield",           "spa",        "accessibility_new",
      "favorite",       "psychology_alt",   "face",       "eco",
      "fitness_center", "monitor_weight",   "balance",    "hourglass_empty",
      "male",           "female",           "bloodtype"};
  return known.count(iconName) ? iconName : "category";
}

// The model keeps references to the supplements, detection service and preferences taken from the
// context, so those three must outlive the sheet; the context itself is not kept.
AlmanixSearchSheet::AlmanixSearchSheet(const AlmanixContext& context, OnSelect onSelect,
                                       std::string title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      onSelect_(std::move(onSelect)),
      model_(context.supplements, context.detection, context.preferences) {
  set_name("almanix-search-sheet");
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<Gtk::Box>();
  ui::setWidgetCss(*tile, "background-color: " + ui::palette::kTeal.withAlpha(0.1).css() +
                              "; border-radius: 8px; padding: 6px;");
  tile->add(*Gtk::make_managed<ui::Icon>("local_pharmacy", 22, ui::palette::kTeal));
  header->pack_start(*tile, Gtk::PACK_SHRINK);
  auto* titleLabel = Gtk::make_managed<Gtk::Label>(title);
  titleLabel->set_xalign(0);
  ui::addClasses(*titleLabel, {"ov-title"});
  header->pack_start(*titleLabel, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button* close = almanixIconButton("close", "Close");
  close->signal_clicked().connect([this] {
    closed_ = true;
    ui::ModalLayer::closeFrom(*this);
  });
  header->pack_start(*close, Gtk::PACK_SHRINK);
  pack_start(*header, Gtk::PACK_SHRINK);

  field_.get_accessible()->set_name("Search supplements");
  ui::addClasses(field_, {"ov-search"});
  pack_start(field_, Gtk::PACK_SHRINK);
  // With vertical scrolling off, the scroller takes the height of the chips, and a row wider than
  // the sheet scrolls sideways.
  goalScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  goalScroller_.add(goalRow_);
  pack_start(goalScroller_, Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  pack_start(content_, Gtk::PACK_EXPAND_WIDGET);

  // track_obj ties the handler to the sheet's lifetime: once the sheet is destroyed, neither this
  // one nor the field handler and timer below will run.
  model_.signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  field_.signal_changed().connect(
      sigc::track_obj([this] { model_.onSearchChanged(field_.get_text()); }, *this));
  // Has to come before loadData: the render triggered there hides the goal scroller when there are
  // no goals, and a later show_all would bring it back.
  show_all();
  model_.loadData();
  // Focus arrives after the sheet's slide-in; text typed before then must not be selected away.
  Glib::signal_timeout().connect_once(sigc::track_obj(
                                          [this] {
                                            if (!field_.has_focus())
                                              gtk_entry_grab_focus_without_selecting(field_.gobj());
                                          },
                                          *this),
                                      300);
}

void AlmanixSearchSheet::render() {
  buildGoalChips();
  buildContent();
}

void AlmanixSearchSheet::buildGoalChips() {
  for (Gtk::Widget* child : goalRow_.get_children())
    ui::discardChild(goalRow_, *child);
  const auto& state = model_.state();
  goalScroller_.set_visible(!state.goals.empty());
  for (const SupplementGoal& goal : state.goals) {
    // Goals are matched by name, as in the model's selectGoal, so two goals sharing a name would
    // both look selected.
    const bool selected = state.selectedGoal && state.selectedGoal->name == goal.name;
    const std::uint32_t color = goal.colorValue();
    const ui::Rgba rgba = ui::Rgba::fromArgb(color);
    auto* chip = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(*Gtk::make_managed<ui::Icon>(goalIcon(goal.icon), 16,
                                                 selected ? ui::palette::kWhite : rgba),
                    Gtk::PACK_SHRINK);
    auto* name = Gtk::make_managed<Gtk::Label>(goal.name);
    ui::setWidgetCss(*name, std::string("color: ") + (selected ? "#ffffff" : hex(color)) +
                                "; font-weight: " + (selected ? "600" : "500") + ";");
    row->pack_start(*name, Gtk::PACK_SHRINK);
    chip->add(*row);
    // A selected chip is filled with the goal's own colour under white text; the others get a 10 %
    // tint and a thinner border at 30 %.
    ui::setWidgetCss(*chip, "background-image: none; border-radius: 16px; background-color: " +
                                (selected ? rgba.css() : rgba.withAlpha(0.1).css()) + "; border: " +
                                (selected ? "2px solid " + rgba.css()
                                          : "1px solid " + rgba.withAlpha(0.3).css()) +
                                ";");
    // A screen reader does not convey the fill, so the state goes into the name, as in "Sleep,
    // selected".
    chip->get_accessible()->set_name(goal.name + (selected ? ", selected" : ""));
    // Captures a copy of the goal, because the loop's reference points into the model's state,
    // which can change while the chip exists.
    chip->signal_clicked().connect([this, goal] { selectGoal(goal); });
    goalRow_.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  goalRow_.show_all();
}

// Draws the first case that applies: loading, text in the field, a selected goal, recent picks,
// and last the hint. Text outranks a goal, which is why selectGoal empties the field first.
void AlmanixSearchSheet::buildContent() {
  for (Gtk::Widget* child : content_.get_children())
    ui::discardChild(content_, *child);
  const auto& state = model_.state();
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  if (state.loading) {
    list->pack_start(*spinner(), Gtk::PACK_SHRINK);
  } else if (!state.fieldText.empty()) {
    if (state.searching) {
      list->pack_start(*spinner(), Gtk::PACK_SHRINK);
    } else if (!state.results.empty()) {
      for (const Supplement& s : state.results)
        list->pack_start(*supplementTile(s, kAlmanixTeal, false), Gtk::PACK_SHRINK);
    } else {
      list->pack_start(*almanixMessage("search_off", {"No supplements found"}), Gtk::PACK_SHRINK);
    }
  } else if (state.selectedGoal) {
    if (state.goalLoading) {
      list->pack_start(*spinner(), Gtk::PACK_SHRINK);
    } else {
      const std::uint32_t color = state.selectedGoal->colorValue();
      const ui::Rgba rgba = ui::Rgba::fromArgb(color);
      auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      head->set_margin_top(12);
      head->pack_start(*Gtk::make_managed<ui::Icon>(goalIcon(state.selectedGoal->icon), 18, rgba),
                       Gtk::PACK_SHRINK);
      auto* name = Gtk::make_managed<Gtk::Label>(state.selectedGoal->name + " Supplements");
      ui::setWidgetCss(*name, "font-weight: 600; color: " + hex(color) + ";");
      head->pack_start(*name, Gtk::PACK_SHRINK);
      auto* badge = Gtk::make_managed<Gtk::Label>(std::to_string(state.goalSupplements.size()));
      ui::setWidgetCss(
          *badge, "font-size: 11px; padding: 1px 6px; border-radius: 8px; color: " + hex(color) +
                      "; background-color: " + rgba.withAlpha(0.15).css() + ";");
      head->pack_start(*badge, Gtk::PACK_SHRINK);
      list->pack_start(*head, Gtk::PACK_SHRINK);
      if (state.goalSupplements.empty()) {
        list->pack_start(*almanixMessage("search_off", {"No supplements found for this goal"}),
                         Gtk::PACK_SHRINK);
      }
      for (const Supplement& s : state.goalSupplements)
        list->pack_start(*supplementTile(s, color, false), Gtk::PACK_SHRINK);
    }
  } else if (!state.recent.empty()) {
    list->pack_start(*heading("Recent"), Gtk::PACK_SHRINK);
    for (const Supplement& s : state.recent)
      list->pack_start(*supplementTile(s, kAlmanixTeal, true), Gtk::PACK_SHRINK);
  } else {
    list->pack_start(
        *almanixMessage("lightbulb", {"Search or tap a goal chip\nto find supplements"}),
        Gtk::PACK_SHRINK);
  }
  content_.pack_start(*list, Gtk::PACK_SHRINK);
  // Widgets start hidden in GTK 3, so the new ones need showing after each rebuild.
  content_.show_all();
}

// Makes the same kind of row for results, goal lists and recent picks. The colour tints both icons
// and the tile behind the first; isRecent changes only that first icon.
Gtk::Widget* AlmanixSearchSheet::supplementTile(const Supplement& supplement, std::uint32_t color,
                                                bool isRecent) {
  const ui::Rgba rgba = ui::Rgba::fromArgb(color);
  auto* button = Gtk::make_managed<Gtk::Button>();
  ui::addClasses(*button, {"ov-text-button"});
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<Gtk::Box>();
  ui::setWidgetCss(*tile, "background-color: " + rgba.withAlpha(0.1).css() +
                              "; border-radius: 8px; padding: 6px;");
  tile->add(*Gtk::make_managed<ui::Icon>(isRecent ? "history" : "local_pharmacy", 20, rgba));
  row->pack_start(*tile, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = Gtk::make_managed<Gtk::Label>(supplement.name);
  name->set_xalign(0);
  ui::setWidgetCss(*name, "font-weight: 500;");
  texts->pack_start(*name, Gtk::PACK_SHRINK);
  if (!supplement.tokens.empty()) {
    std::string subtitle;
    // Joins at most the first three tokens: A, B, C and D give "A • B • C". A supplement without
    // tokens gets no second line.
    for (std::size_t i = 0; i < supplement.tokens.size() && i < 3; ++i)
      subtitle += (i ? " \u2022 " : "") + supplement.tokens[i];
    auto* sub = Gtk::make_managed<Gtk::Label>(subtitle);
    sub->set_xalign(0);
    sub->set_ellipsize(Pango::ELLIPSIZE_END);
    ui::addClasses(*sub, {"ov-muted"});
    ui::setWidgetCss(*sub, "font-size: 12px;");
    texts->pack_start(*sub, Gtk::PACK_SHRINK);
  }
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(*Gtk::make_managed<ui::Icon>("add_circle", 20, rgba), Gtk::PACK_SHRINK);
  button->add(*row);
  button->get_accessible()->set_name(supplement.name);
  // The copy matters for recent rows: there `supplement` refers to an element of the model's
  // recent list, which saveRecentSelection moves from.
  button->signal_clicked().connect([this, supplement] { selectSupplement(supplement); });
  return button;
}

// Emptying a filled field runs onSearchChanged, which clears the old results. Typing a query has
// already dropped any goal, so a chip tapped after a search is selected, not toggled off.
void AlmanixSearchSheet::selectGoal(const SupplementGoal& goal) {
  field_.set_text("");
  model_.selectGoal(goal);
}

// Saves before calling back and closes last. A second tap after that finds closed_ set and
// returns, so it is neither recorded nor handed on.
void AlmanixSearchSheet::selectSupplement(const Supplement& supplement) {
  if (closed_)
    return;
  model_.saveRecentSelection(supplement);
  if (onSelect_)
    onSelect_(supplement);
  closed_ = true;
  ui::ModalLayer::closeFrom(*this);
}

void showAlmanixSearchSheet(Gtk::Widget& anchor, const AlmanixContext& context,
                            AlmanixSearchSheet::OnSelect onSelect, const std::string& title) {
  auto* sheet = Gtk::make_managed<AlmanixSearchSheet>(context, std::move(onSelect), title);
  ui::SheetOptions options;
  // Least, first and greatest share of the height: in a window 1000 pixels high, 400, 750 and 950.
  options.extent = {0.4, 0.75, 0.95};
  ui::showBottomSheet(anchor, *sheet, options);
}

}  // namespace ov
