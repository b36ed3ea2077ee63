#pragma once

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/revealer.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <map>
#include <string>
#include <vector>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_index.h"
#include "ui/app_bar.h"
#include "ui/loading_indicator.h"
#include "ui/search_field.h"

namespace ov {

// The browsable index of the reference: letter shortcuts, entries under letter headings and a
// type-ahead search over the full supplement list; an entry opens its detail page.
class AlmanixScreen : public Gtk::Box {
 public:
  explicit AlmanixScreen(const AlmanixContext& context);
  ~AlmanixScreen() override;

  const std::vector<AlmanixSection>& sections() const { return sections_; }
  // Scrolls the list so that a letter's heading is at its top; false when there is none.
  bool scrollToSection(const std::string& letter);
  // The suggestions shown for the query now in the search field.
  const std::vector<Supplement>& suggestions() const { return suggestions_; }
  void openSupplement(const Supplement& supplement);

 private:
  void load();
  void buildContent();
  void scheduleSuggestions();
  void showSuggestions();

  const AlmanixContext& context_;
  ui::AppBar appBar_{"Almanix"};
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  ui::SearchField field_{"Search supplements / goals"};
  Gtk::Revealer suggestionBox_;
  Gtk::ListBox suggestionList_;
  Gtk::ScrolledWindow listScroller_;
  Gtk::ListBox list_;
  std::vector<AlmanixSection> sections_;
  std::vector<Supplement> entries_;
  std::vector<Supplement> suggestions_;
  std::map<std::string, Gtk::Widget*> anchors_;
  std::map<Gtk::ListBoxRow*, Supplement> rows_;
  sigc::connection debounce_;
  sigc::connection scrollTick_;
};

}  // namespace ov
