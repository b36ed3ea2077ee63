#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/legacy_reports/panels/drug_logic.h"
#include "app/legacy_reports/report_query.h"

namespace ov {

// One medication's bar: reduced studies grow left of the centre line, better ones right.
class DivergingBar : public Gtk::DrawingArea {
 public:
  DivergingBar(std::int64_t reduced, std::int64_t better, std::int64_t scale);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::int64_t reduced_;
  std::int64_t better_;
  std::int64_t scale_;
};

// Better against reduced response studies, one tappable row per medication.
class DivergingDrugBars : public Gtk::Box {
 public:
  using OnTap = std::function<void(const DrugProfile& profile)>;

  // The profiles must outlive the bars (the section keeps them).
  DivergingDrugBars(const std::vector<const DrugProfile*>& profiles, const ReportQuery& query,
                    int width, OnTap onTap);
};

}  // namespace ov
