#include "ui/bottom_sheet.h"

#include <stdexcept>

#include "ui/css.h"
#include "ui/shell_lookup.h"

namespace ov::ui {

BottomSheetLayer::BottomSheetLayer(Gtk::Widget& content, SheetOptions options, OnClosed onClosed)
    : ModalLayer(options.dismissible, std::move(onClosed)),
      options_(options),
      extent_(options.extent.normalized()),
      fraction_(extent_.initial),
      sheet_(Gtk::ORIENTATION_VERTICAL) {
  set_name("sheet-layer");
  addClasses(sheet_, {"ov-sheet"});
  sheet_.set_name("sheet");
  handleArea_.set_name("sheet-handle");
  handleArea_.set_visible_window(false);
  handleBar_.set_halign(Gtk::ALIGN_CENTER);
  addClasses(handleBar_, {"ov-sheet-handle"});
  handleArea_.add(handleBar_);
  if (!options_.dragHandle)
    handleBar_.set_opacity(0);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_vexpand(true);
  // Padding on a box of our own: the content keeps whatever margins it has.
  auto* padded = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  padded->pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  padded->set_margin_start(options_.padding);
  padded->set_margin_end(options_.padding);
  padded->set_margin_bottom(options_.padding);
  scroller_.add(*padded);
  sheet_.pack_start(handleArea_, Gtk::PACK_SHRINK);
  sheet_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  add(sheet_);

  handleArea_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
                         Gdk::BUTTON1_MOTION_MASK);
  handleArea_.signal_button_press_event().connect(sigc::mem_fun(*this, &BottomSheetLayer::onPress));
  handleArea_.signal_motion_notify_event().connect(
      sigc::mem_fun(*this, &BottomSheetLayer::onMotion));
  handleArea_.signal_button_release_event().connect(
      sigc::mem_fun(*this, &BottomSheetLayer::onRelease));
}

ModalRect BottomSheetLayer::contentRect(int width, int height) {
  layerHeight_ = height;
  if (options_.fitContent && !fitted_ && height > 0) {
    // The first layout decides the starting height from what the content wants.
    int minimumWidth = 0, naturalWidth = 0, minimum = 0, natural = 0;
    Gtk::Widget* content = scroller_.get_child();
    content->get_preferred_width(minimumWidth, naturalWidth);
    content->get_preferred_height_for_width(std::max(width, minimumWidth), minimum, natural);
    int handleMinimum = 0, handleNatural = 0;
    handleArea_.get_preferred_height(handleMinimum, handleNatural);
    fraction_ =
        std::clamp(static_cast<double>(natural + handleNatural) / height, extent_.min, extent_.max);
    fitted_ = true;
  }
  return sheetRect(width, height, fraction_, options_.maxWidth);
}

bool BottomSheetLayer::onPress(GdkEventButton* event) {
  if (event->button != 1)
    return false;
  dragging_ = true;
  dragStartY_ = lastY_ = event->y_root;
  dragStartFraction_ = fraction_;
  lastTime_ = event->time;
  velocity_ = 0;
  return true;
}

bool BottomSheetLayer::onMotion(GdkEventMotion* event) {
  if (!dragging_)
    return false;
  dragTo(event->y_root, event->time);
  return true;
}

bool BottomSheetLayer::onRelease(GdkEventButton* event) {
  if (!dragging_ || event->button != 1)
    return false;
  dragTo(event->y_root, event->time);
  dragging_ = false;
  const SheetRelease release = sheetRelease(extent_, fraction_, velocity_, dismissible());
  if (release.dismiss) {
    close();
    return true;
  }
  fraction_ = release.fraction;
  queue_resize();
  return true;
}

void BottomSheetLayer::dragTo(double rootY, guint32 time) {
  if (time > lastTime_)
    velocity_ = (rootY - lastY_) * 1000.0 / (time - lastTime_);
  lastY_ = rootY;
  lastTime_ = time;
  fraction_ = sheetFractionDuringDrag(extent_, dragStartFraction_, rootY - dragStartY_,
                                      layerHeight_, dismissible());
  queue_resize();
}

BottomSheetLayer& showBottomSheet(Gtk::Widget& anchor, Gtk::Widget& content, SheetOptions options,
                                  ModalLayer::OnClosed onClosed) {
  ShellParts* parts = shellPartsOf(anchor);
  if (parts == nullptr || parts->modals == nullptr)
    throw std::logic_error("showBottomSheet: the widget is not in a shell");
  auto* layer = Gtk::manage(new BottomSheetLayer(content, options, std::move(onClosed)));
  parts->modals->showModal(*layer);
  return *layer;
}

}  // namespace ov::ui
