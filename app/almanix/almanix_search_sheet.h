#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_search_model.h"
#include "ui/search_field.h"

namespace ov {

// Lets the user pick a reference supplement by name, by goal or among the ten latest picks;
// hands the pick to onSelect and closes. Open it with showAlmanixSearchSheet.
class AlmanixSearchSheet : public Gtk::Box {
 public:
  using OnSelect = std::function<void(const Supplement& supplement)>;

  AlmanixSearchSheet(const AlmanixContext& context, OnSelect onSelect,
                     std::string title = "Insert Supplement");

  AlmanixSearchModel& model() { return model_; }
  ui::SearchField& searchField() { return field_; }

  // Chooses a supplement as tapping its row does: recorded, handed on, sheet closed.
  void selectSupplement(const Supplement& supplement);
  void selectGoal(const SupplementGoal& goal);
  // The symbol name of a goal's icon name.
  static std::string goalIcon(const std::string& iconName);

 private:
  void render();
  void buildGoalChips();
  void buildContent();
  Gtk::Widget* supplementTile(const Supplement& supplement, std::uint32_t color, bool isRecent);

  OnSelect onSelect_;
  AlmanixSearchModel model_;
  ui::SearchField field_{"Search supplements..."};
  Gtk::ScrolledWindow goalScroller_;
  Gtk::Box goalRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 0};
  bool closed_ = false;
};

// Opens the sheet over the window of `anchor` (40 % to 95 % of its height, 75 % at first).
void showAlmanixSearchSheet(Gtk::Widget& anchor, const AlmanixContext& context,
                            AlmanixSearchSheet::OnSelect onSelect,
                            const std::string& title = "Insert Supplement");

}  // namespace ov
