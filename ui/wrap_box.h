#pragma once

#include <gtkmm/container.h>

#include <vector>

#include "ui/wrap_layout.h"

namespace ov::ui {

// Inline items that wrap onto further runs, with spacing between items and between runs.
class WrapBox : public Gtk::Container {
 public:
  WrapBox(int spacing = 8, int runSpacing = 8, WrapAlignment alignment = WrapAlignment::start,
          WrapCrossAlignment cross = WrapCrossAlignment::start);
  ~WrapBox() override;

  void setSpacing(int spacing, int runSpacing);
  void setAlignment(WrapAlignment alignment);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  GType child_type_vfunc() const override;

 private:
  std::vector<Gtk::Widget*> visibleChildren() const;
  WrapResult layout(int width) const;

  std::vector<Gtk::Widget*> children_;
  int spacing_;
  int runSpacing_;
  WrapAlignment alignment_;
  WrapCrossAlignment cross_;
};

}  // namespace ov::ui
