/*
 * Shows the supplement index by letter, with a search field that suggests entries. The constructor
 * shows a loading page and defers load, which adds an error, empty or content page to the stack.
 * buildContent fills the list and records two maps: anchors_ from letter to heading row for the
 * jumps, and rows_ from row to supplement for activation. Typing restarts a timer that ends in
 * showSuggestions, which keeps suggestions_ and the suggestion rows in step. Every way of choosing
 * an entry ends in openSupplement.
 */
#include "app/almanix/almanix_screen.h"

#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <chrono>
#include <cmath>

#include "app/almanix/supplement_data.h"
#include "app/almanix/supplement_detail_page.h"
#include "platform/assets/asset_bundle.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/navigator.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

constexpr int kSuggestionDelayMs = 500;
constexpr int kShownSuggestions = 8;

Gtk::Label* centred(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  label->set_margin_start(24);
  label->set_margin_end(24);
  return label;
}

}  // namespace

AlmanixScreen::AlmanixScreen(const AlmanixContext& context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), context_(context) {
  ui::addClasses(*this, {"ov-page"});
  set_name("almanix-screen");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  body_.add(loading_, "loading");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // Loading waits for an idle moment so that the screen can appear first. track_obj drops the call
  // if the screen is destroyed before it runs.
  Glib::signal_idle().connect_once(sigc::track_obj([this] { load(); }, *this));
}

// The debounce timer captures this without track_obj, so it must be disconnected here or it could
// fire on a destroyed screen.
AlmanixScreen::~AlmanixScreen() {
  debounce_.disconnect();
  scrollTick_.disconnect();
}

void AlmanixScreen::load() {
  try {
    // Covers both a failed read and a list of the wrong shape, since almanixIndexEntries throws
    // for the latter.
    entries_ = almanixIndexEntries(context_.assets.readJson(kAlmanixIndexAsset));
  } catch (const std::exception& e) {
    body_.add(*centred(std::string("Error: ") + e.what()), "error");
    // A GtkStack switches only to a child that is itself visible, so show_all has to come before
    // set_visible_child.
    body_.show_all();
    body_.set_visible_child("error");
    return;
  }
  if (entries_.empty()) {
    body_.add(*centred("No supplements found."), "empty");
    body_.show_all();
    body_.set_visible_child("empty");
    return;
  }
  sections_ = almanixSections(entries_);
  buildContent();
}

void AlmanixScreen::buildContent() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(8);

  field_.get_accessible()->set_name("Search supplements / goals");
  ui::addClasses(field_, {"ov-search"});
  field_.signal_changed().connect(sigc::track_obj([this] { scheduleSuggestions(); }, *this));
  field_.signal_activate().connect(sigc::track_obj(
      [this] {
        // Enter opens the first suggestion and does nothing when there is none.
        if (!suggestions_.empty())
          openSupplement(suggestions_.front());
      },
      *this));
  // The final false connects this ahead of the field's own key handler, and returning true keeps
  // Down from reaching it. Down moves into the suggestions only while they are revealed.
  field_.signal_key_press_event().connect(
      sigc::track_obj(
          [this](GdkEventKey* event) {
            if (event->keyval == GDK_KEY_Down && suggestionBox_.get_reveal_child()) {
              if (Gtk::ListBoxRow* first = suggestionList_.get_row_at_index(0))
                first->grab_focus();
              return true;
            }
            return false;
          },
          *this),
      false);
  column->pack_start(field_, Gtk::PACK_SHRINK);
  suggestionList_.set_name("almanix-suggestions");
  suggestionList_.set_activate_on_single_click(true);
  suggestionList_.signal_row_activated().connect(sigc::track_obj(
      [this](Gtk::ListBoxRow* row) {
        // Row positions equal positions in suggestions_. The message row appears only when
        // suggestions_ is empty, so the range check rejects it.
        const int index = row->get_index();
        if (index >= 0 && index < static_cast<int>(suggestions_.size()))
          openSupplement(suggestions_[static_cast<std::size_t>(index)]);
      },
      *this));
  ui::setWidgetCss(suggestionList_, "border: 1px solid #e1e5e8; border-radius: 6px;");
  suggestionBox_.add(suggestionList_);
  suggestionBox_.set_reveal_child(false);
  column->pack_start(suggestionBox_, Gtk::PACK_SHRINK);

  auto* note = Gtk::make_managed<Gtk::Label>(
      "Support us by purchasing supplements presented within their Almanix page. They are the "
      "best quality, effective, and what we ourselves use.");
  note->set_line_wrap(true);
  note->set_justify(Gtk::JUSTIFY_CENTER);
  ui::setWidgetCss(*note, "font-size: 12px; font-style: italic;");
  column->pack_start(*note, Gtk::PACK_SHRINK);

  auto* letters = Gtk::make_managed<ui::WrapBox>();
  letters->setSpacing(4, 4);
  letters->setAlignment(ui::WrapAlignment::center);
  for (const AlmanixSection& section : sections_) {
    auto* button = Gtk::make_managed<Gtk::Button>(section.letter);
    ui::addClasses(*button, {"ov-text-button"});
    ui::setWidgetCss(*button, "font-weight: 700; padding: 2px 6px; min-width: 0;");
    button->get_accessible()->set_name("Jump to " + section.letter);
    // The letter is copied into the handler, which then does not depend on sections_.
    button->signal_clicked().connect([this, letter = section.letter] { scrollToSection(letter); });
    letters->add(*button);
  }
  column->pack_start(*letters, Gtk::PACK_SHRINK);

  list_.set_name("almanix-index");
  list_.set_selection_mode(Gtk::SELECTION_NONE);
  list_.set_activate_on_single_click(true);
  for (const AlmanixSection& section : sections_) {
    auto* headingRow = Gtk::make_managed<Gtk::ListBoxRow>();
    headingRow->set_activatable(false);
    headingRow->set_selectable(false);
    auto* heading = Gtk::make_managed<Gtk::Label>(section.letter);
    heading->set_xalign(0);
    ui::setWidgetCss(*heading, "font-size: 24px; font-weight: 700; margin: 12px 4px 4px;");
    headingRow->add(*heading);
    // A heading a reader can jump to, not a stop for Tab and the arrow keys.
    headingRow->set_can_focus(false);
    if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(headingRow->gobj()))) {
      atk_object_set_role(accessible, ATK_ROLE_HEADING);
      atk_object_set_name(accessible, section.letter.c_str());
    }
    list_.append(*headingRow);
    // anchors_ and rows_ hold plain pointers to rows that list_ manages, so removing a row from
    // the list would also require removing it here.
    anchors_[section.letter] = headingRow;
    for (const Supplement& s : section.entries) {
      auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
      auto* label = Gtk::make_managed<Gtk::Label>(s.name);
      label->set_xalign(0);
      label->set_margin_start(8);
      label->set_margin_top(6);
      label->set_margin_bottom(6);
      row->add(*label);
      row->get_accessible()->set_name(s.name);
      list_.append(*row);
      rows_[row] = s;
    }
  }
  list_.signal_row_activated().connect(sigc::track_obj(
      [this](Gtk::ListBoxRow* row) {
        // Heading rows are not in rows_, so they open nothing.
        const auto it = rows_.find(row);
        if (it != rows_.end())
          openSupplement(it->second);
      },
      *this));
  listScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  listScroller_.add(list_);
  column->pack_start(listScroller_, Gtk::PACK_EXPAND_WIDGET);

  body_.add(*column, "content");
  body_.show_all();
  body_.set_visible_child("content");
  field_.grab_focus();
}

// Each change restarts the wait: three letters typed 200 ms apart cause one lookup, 500 ms after
// the third. Returning false makes the timer fire once.
void AlmanixScreen::scheduleSuggestions() {
  debounce_.disconnect();
  debounce_ = Glib::signal_timeout().connect(
      [this] {
        showSuggestions();
        return false;
      },
      kSuggestionDelayMs);
}

void AlmanixScreen::showSuggestions() {
  // get_children returns a separate vector, so rows can be discarded during the loop.
  for (Gtk::Widget* child : suggestionList_.get_children())
    ui::discardChild(suggestionList_, *child);
  const std::string query = field_.get_text();
  if (query.empty()) {
    suggestions_.clear();
    suggestionBox_.set_reveal_child(false);
    return;
  }
  std::string problem;
  try {
    suggestions_ = context_.supplements.suggestionsNow(query);
  } catch (const std::exception& e) {
    // The earlier suggestions must go as well, or Enter would open one that is no longer shown.
    suggestions_.clear();
    problem = "Suggestions are not available: " + std::string(e.what());
  }
  // Cut before the rows are made, so that rows and suggestions_ stay the same length.
  if (suggestions_.size() > static_cast<std::size_t>(kShownSuggestions))
    suggestions_.resize(kShownSuggestions);
  auto addRow = [this](const std::string& text, bool activatable) {
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_margin_start(12);
    label->set_margin_top(8);
    label->set_margin_bottom(8);
    row->add(*label);
    row->set_activatable(activatable);
    row->get_accessible()->set_name(text);
    suggestionList_.append(*row);
  };
  // A failure is told apart from an empty result; either one shows a single row that cannot be
  // activated.
  if (!problem.empty())
    addRow(problem, false);
  else if (suggestions_.empty())
    addRow("No Supplements/Goals Found.", false);
  for (const Supplement& s : suggestions_)
    addRow(s.name, true);
  suggestionList_.show_all();
  suggestionBox_.set_reveal_child(true);
}

// Returns false for a letter without a section or when the heading's position cannot be
// determined.
bool AlmanixScreen::scrollToSection(const std::string& letter) {
  const auto it = anchors_.find(letter);
  if (it == anchors_.end())
    return false;
  int x = 0;
  int y = 0;
  if (!it->second->translate_coordinates(list_, 0, 0, x, y))
    return false;
  Glib::RefPtr<Gtk::Adjustment> adjustment = listScroller_.get_vadjustment();
  const double from = adjustment->get_value();
  // The last headings cannot reach the top: with a height of 3000, a page of 600 and a heading at
  // 2800 the scroll ends at 2400.
  const double to = std::min<double>(y, adjustment->get_upper() - adjustment->get_page_size());
  // Ends a jump still under way, which would otherwise pull the same adjustment towards another
  // target.
  scrollTick_.disconnect();
  const auto start = std::chrono::steady_clock::now();
  scrollTick_ = Glib::signal_timeout().connect(
      [adjustment, from, to, start] {
        // Progress follows the clock, not the number of ticks, so late ticks do not stretch the
        // 300 ms.
        const double t = std::min(
            1.0, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                         .count() /
                     300.0);
        // Slow at both ends: from 0 to 2400, t = 0.25 gives 0.125 and position 300, t = 0.75 gives
        // 0.875 and position 2100. At t = 1 the value is exactly the target, and the timer stops.
        const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        adjustment->set_value(from + (to - from) * eased);
        return t < 1.0;
      },
      16);
  return true;
}

void AlmanixScreen::openSupplement(const Supplement& supplement) {
  // Does nothing when the screen is not inside a navigator.
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->push(*Gtk::make_managed<SupplementDetailPage>(context_, supplement));
}

}  // namespace ov
