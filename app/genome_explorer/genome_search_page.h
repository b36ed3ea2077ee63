#pragma once

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/genome_explorer/genome_search.h"
#include "ui/app_bar.h"
#include "ui/search_field.h"

namespace ov {

// The full-window search over the explorer's findings: results follow every keystroke; the start
// page offers the genes with the most SNPs and those read by the most panels. Choosing a hit
// closes the page and hands the hit on.
class GenomeSearchPage : public Gtk::Box {
 public:
  using OnHit = std::function<void(const GenomeSearchHit& hit)>;

  GenomeSearchPage(std::shared_ptr<const GenomeSearchIndex> index,
                   std::vector<const GenomeReportSource*> loadedSources, OnHit onHit);

  ui::SearchField& field() { return field_; }
  const std::vector<ScoredHit>& hits() const { return hits_; }

 protected:
  void on_map() override;

 private:
  void update(const std::string& query);
  void choose(std::size_t index);

  std::shared_ptr<const GenomeSearchIndex> index_;
  std::vector<const GenomeReportSource*> sources_;
  OnHit onHit_;
  ui::AppBar appBar_;
  ui::SearchField field_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::ListBox list_;
  std::vector<ScoredHit> hits_;
};

}  // namespace ov
