#pragma once

#include <gtkmm/bin.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/width_class.h"

namespace ov::ui {

// Builds its content from the width it is given and builds it again only when that width moves
// into another class (for example across a breakpoint). It asks for no minimum width itself, so
// a narrow window really gets the narrow content.
//
// The first content is built as soon as the builder is in a window, from the width it will be
// given (its allocated ancestor's or the window's, less what lies between), so the first frame
// is laid out once. A width of another class, seen at allocation, rebuilds on idle, once; content
// is never added during a layout pass.
class WidthBuilder : public Gtk::Bin {
 public:
  using Classifier = std::function<int(int width)>;
  using Builder = std::function<Gtk::Widget*(int widthClass, int width)>;  // managed widget

  WidthBuilder(Classifier classify, Builder build);
  // Classes by breakpoints: class n when the width passes n of them.
  WidthBuilder(std::vector<double> breakpoints, Boundary boundary, Builder build);
  ~WidthBuilder() override;

  int currentClass() const { return class_; }
  int builds() const { return builds_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  // The same as without a height: a scrolled page's viewport asks this way, and the container's
  // own answer (its content's width) would hold the page at the width it was built for.
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  void rebuild(int widthClass, int width);
  void rebuildOnIdle();
  // The width this builder will be allocated, as far as it can be known before layout; 0 when
  // it is in no window.
  int expectedWidth() const;

  Classifier classify_;
  Builder build_;
  int class_ = -1;
  int builds_ = 0;
  sigc::connection idleRebuild_;
};

}  // namespace ov::ui
