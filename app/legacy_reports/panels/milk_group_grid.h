#pragma once

#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

#include <array>
#include <functional>
#include <optional>

#include "app/legacy_reports/panels/lactation_logic.h"
#include "app/legacy_reports/panels/milk_group_grid_layout.h"

namespace ov {

// Paints one cell of the milk group grid into (0, 0, width, height).
void paintMilkGroupCell(const Cairo::RefPtr<Cairo::Context>& cr, const MilkGroupCellLook& look,
                        double width, double height);

// One group of the grid: a toggle button for assistive technology, pressed while its group is
// shown, drawn by paintMilkGroupCell.
class MilkGroupCell : public Gtk::ToggleButton {
 public:
  MilkGroupCell(MilkGroupCellLook look, std::function<void()> onTap);

  const MilkGroupCellLook& look() const { return look_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  MilkGroupCellLook look_;
};

// The 2 × 2 grid of milk groups with its column heads and row labels, placed by
// milkGroupGridLayout at the width it is given. A tap on a cell calls back with its number.
class MilkGroupGrid : public Gtk::Fixed {
 public:
  MilkGroupGrid(const lactation::MilkGroup* own, int shown,
                std::function<void(int number)> onSelect);

  MilkGroupCell& cell(int number) { return *cells_.at(static_cast<std::size_t>(number - 1)); }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  std::array<Gtk::Label*, 4> labels_{};
  std::array<MilkGroupCell*, 4> cells_{};
};

}  // namespace ov
