#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <vector>

#include "platform/json/json.h"
#include "ui/bounded_width.h"
#include "ui/segmented_button.h"

namespace ov {

// The report's genes as expandable cards grouped by pathway, with an All/Changed filter; genes
// that only the SNP rows name show as "no variants" cards.
class HormoneGeneCards : public Gtk::ScrolledWindow {
 public:
  using GeneTap = std::function<void(const json::Json& row)>;

  HormoneGeneCards(std::vector<json::Json> geneRows, std::vector<json::Json> snpRows,
                   GeneTap onGeneTap);

  bool changedOnly() const { return changedOnly_; }
  void setChangedOnly(bool changedOnly);
  ui::SegmentedButton& filter() { return *filter_; }

 private:
  void render();

  std::vector<json::Json> rows_;
  GeneTap onGeneTap_;
  bool changedOnly_ = false;
  ui::BoundedWidth bound_{1.0, 820};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box cards_{Gtk::ORIENTATION_VERTICAL, 8};
  ui::SegmentedButton* filter_ = nullptr;
  Gtk::Label* header_ = nullptr;
};

}  // namespace ov
