#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/gesturezoom.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/genome_explorer/chromosome_screen_model.h"
#include "app/genome_explorer/explorer_sheet_context.h"
#include "app/genome_explorer/genome_text_layouts.h"
#include "ui/app_bar.h"

namespace ov {

// One chromosome up close: an overview with the window in view, a ruler, the zoomed body with its
// bands, gold spans, gene rows and the findings as pins on stems; zoom by buttons, wheel or pinch,
// drag to move. Each pin stack is also a named button; the list under the track names every
// finding on the chromosome.
class ChromosomeScreen : public Gtk::Box {
 public:
  ChromosomeScreen(ChromosomeScreenArguments arguments, ExplorerSheetContext context);
  ~ChromosomeScreen() override;

  ChromosomeScreenModel& model() { return model_; }
  // What a tap at a point of the track does.
  void tapAt(double x, double y);
  void openFinding(const GenomeFinding& finding);
  void openGene(const std::string& symbol);
  void showGene(const GeneSpan& gene);
  // The view changed: redraw now, rebuild the header, list and stack buttons a moment later.
  void viewChanged();

 protected:
  void on_map() override;

 private:
  class Track : public Gtk::DrawingArea {
   public:
    explicit Track(ChromosomeScreen& owner);

   protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

   private:
    ChromosomeScreen& owner_;
    GenomeTextLayouts texts_;
  };

  void buildStackButtons();
  void buildList();
  void updateHeader();
  bool childPosition(Gtk::Widget* child, Gdk::Rectangle& position);
  double trackWidth() const;

  ChromosomeScreenModel model_;
  ExplorerSheetContext context_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  ui::AppBar appBar_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label range_;
  Gtk::Label count_;
  Gtk::Overlay trackOverlay_;
  Track track_;
  Gtk::Label hint_;
  Gtk::ScrolledWindow listScroller_;
  Gtk::ListBox list_;
  Glib::RefPtr<Gtk::GestureZoom> zoom_;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
  bool pinching_ = false;
  double dragStartX_ = 0;
  double dragStartY_ = 0;
  std::vector<std::pair<Gtk::Widget*, GenomeRect>> stackButtons_;
  sigc::connection settleTimer_;
  bool focusOpened_ = false;
  int stackWidth_ = 0;
};

}  // namespace ov
