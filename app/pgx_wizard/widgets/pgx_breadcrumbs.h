#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>
#include <vector>

namespace ov {

// The crumb trail above the wizard's step: links to the earlier crumbs, the last one in bold, and
// a start-over control at the right end (a labelled button from 560 px, else an icon). Hidden
// with fewer than two crumbs.
class PgxBreadcrumbs : public Gtk::Box {
 public:
  static constexpr int kLabelledWidth = 560;
  static bool startOverIsIcon(int width) { return width < kLabelledWidth; }

  PgxBreadcrumbs(std::function<void(std::size_t)> onCrumbTap, std::function<void()> onStartOver);

  void setCrumbs(const std::vector<std::string>& crumbs);
  Gtk::Button& startOverButton() { return startOver_; }
  bool startOverShowsLabel() const { return labelled_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void setLabelled(bool labelled);

  std::function<void(std::size_t)> onCrumbTap_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box trail_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Button startOver_;
  bool labelled_ = true;
};

}  // namespace ov
