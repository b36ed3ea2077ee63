#include "ui/loading_indicator.h"

#include <atk/atk.h>
#include <gtkmm/window.h>

#include "ui/loading_painter.h"
#include "ui/loading_timing.h"
#include "ui/paint_colour.h"
#include "ui/toolkit_texts.h"

namespace ov::ui {

LoadingIndicator::LoadingIndicator(Motion motion) : motion_(motion) {
  set_hexpand(true);
  set_vexpand(true);
  set_name("loading-indicator");
  // Read as what it stands for, not as an unnamed drawing.
  if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
    atk_object_set_role(accessible, ATK_ROLE_ANIMATION);
  watchToolkitTexts(*this, [this](const ToolkitTexts& texts) {
    if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
      atk_object_set_name(accessible, texts.loading.c_str());
  });
}

LoadingIndicator::~LoadingIndicator() {
  if (tickId_)
    remove_tick_callback(tickId_);
}

double LoadingIndicator::elapsedMs() const {
  return startUs_ ? (nowUs_ - *startUs_) / 1000.0 : 0.0;
}

void LoadingIndicator::on_map() {
  Gtk::DrawingArea::on_map();
  if (!tickId_)
    tickId_ = add_tick_callback(sigc::mem_fun(*this, &LoadingIndicator::onTick));
}

void LoadingIndicator::on_unmap() {
  if (tickId_)
    remove_tick_callback(tickId_);
  tickId_ = 0;
  Gtk::DrawingArea::on_unmap();
}

bool LoadingIndicator::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  nowUs_ = clock->get_frame_time();
  if (!startUs_)
    startUs_ = nowUs_;
  queue_draw();
  return true;
}

double LoadingIndicator::windowWidth() const {
  const Gtk::Widget* top = get_toplevel();
  return top && top->get_is_toplevel() ? top->get_allocated_width() : get_allocated_width();
}

bool LoadingIndicator::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  paintInThemeVariant(cr);
  const double elapsed = elapsedMs();
  const LoadingFrames& frames = LoadingFrames::shared();
  Cairo::RefPtr<Cairo::ImageSurface> frame;
  if (!frames.frames.empty())
    frame = frames.frames[animationFrameAt(frames.delaysMs, elapsed)];
  paintLoadingPicture(cr, frame, get_allocated_width() / 2.0, get_allocated_height() / 2.0,
                      loadingSide(windowWidth()),
                      motion_ == Motion::pulsing ? loadingScale(elapsed) : 1.0,
                      loadingOpacity(elapsed));
  return true;
}

}  // namespace ov::ui
