#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <vector>

#include "app/hormone/hormone_snp.h"
#include "ui/bounded_width.h"
#include "ui/search_field.h"
#include "ui/segmented_button.h"
#include "ui/sortable_table.h"

namespace ov {

// The SNPs as cards grouped by pathway, with the carried/all filter and a search that applies
// at every keystroke.
class HormoneSnpList : public Gtk::ScrolledWindow {
 public:
  explicit HormoneSnpList(std::vector<HormoneSnp> snps);

  bool carriedOnly() const { return carriedOnly_; }
  void setCarriedOnly(bool carriedOnly);
  void setQuery(const std::string& query);
  ui::SearchField& search() { return search_; }
  ui::SegmentedButton& filter() { return *filter_; }

 private:
  void render();

  std::vector<HormoneSnp> snps_;
  bool carriedOnly_ = true;
  std::string query_;
  ui::BoundedWidth bound_{1.0, 820};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box groups_{Gtk::ORIENTATION_VERTICAL, 8};
  ui::SearchField search_{"Search gene or rsID"};
  ui::SegmentedButton* filter_ = nullptr;
};

// The SNPs in one sortable table of nine columns; carried variants are tinted.
class HormoneSnpTable : public Gtk::Box {
 public:
  explicit HormoneSnpTable(std::vector<HormoneSnp> snps);

  ui::SortableTable& table() { return table_; }

 private:
  std::vector<HormoneSnp> snps_;
  ui::SortableTable table_;
};

}  // namespace ov
