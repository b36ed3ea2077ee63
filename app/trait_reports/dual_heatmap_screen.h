#pragma once

#include <gtkmm/box.h>
#include <gtkmm/notebook.h>

#include <string>
#include <vector>

#include "app/trait_reports/gene_table_logic.h"
#include "app/trait_reports/heatmap_data.h"
#include "ui/app_bar.h"

namespace ov {

class HeatmapCanvas;

// Two heatmaps of a trait report's gene rows, on two tabs: non-pharmaceutical and
// pharmaceutical interventions across, genes down.
class DualHeatmapScreen : public Gtk::Box {
 public:
  DualHeatmapScreen(const std::vector<json::Json>& rows, const ColumnDisplayNames& displayNames,
                    const std::string& nonPharmaLabel, const std::string& pharmaLabel);

  const HeatmapData& nonPharma() const { return nonPharma_; }
  const HeatmapData& pharma() const { return pharma_; }
  Gtk::Notebook& tabs() { return tabs_; }
  HeatmapCanvas* canvas(int tab) const { return canvases_[tab]; }

 private:
  Gtk::Widget* buildHeatmap(const HeatmapData& data, const std::string& title, int tab);

  HeatmapData nonPharma_;
  HeatmapData pharma_;
  ui::AppBar appBar_;
  Gtk::Notebook tabs_;
  HeatmapCanvas* canvases_[2] = {nullptr, nullptr};
};

}  // namespace ov
