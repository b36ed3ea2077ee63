#include "pdf/preview/pdf_preview.h"

#include <stdexcept>

#include "ui/error_card.h"

namespace ov::pdf {

namespace {

constexpr int kMargin = 16;

// One page, as tall as its shape asks at the width it is given: a width requested from the last
// allocation kept the view from narrowing with its window.
class PageArea : public Gtk::DrawingArea {
 public:
  explicit PageArea(double heightPerWidth) : heightPerWidth_(heightPerWidth) {}

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = kMinimumWidth;
    natural = kMinimumWidth;
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = static_cast<int>(width * heightPerWidth_);
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    get_preferred_height_for_width_vfunc(kMinimumWidth, minimum, natural);
  }

 private:
  static constexpr int kMinimumWidth = 100;
  double heightPerWidth_;
};

}  // namespace

PdfPreview::PdfPreview(std::string pdfBytes, std::function<void()> onSave)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), bytes_(std::move(pdfBytes)), onSave_(std::move(onSave)) {
  try {
    document_ = openPdfPages(bytes_);
  } catch (const PdfLibraryMissing&) {
    pack_start(*Gtk::make_managed<ui::ErrorCard>(
                   "This PDF cannot be shown",
                   "The part of Orvanta that shows PDF files is missing. Installing Orvanta again "
                   "brings it back.",
                   ""),
               Gtk::PACK_SHRINK);
  }
  pages_.set_margin_top(kMargin);
  // The last page scrolls clear of the button floating over the pages.
  pages_.set_margin_bottom(onSave_ ? ui::kFloatingButtonRoom : kMargin);
  pages_.set_margin_start(kMargin);
  pages_.set_margin_end(kMargin);
  for (int i = 0; i < pageCount(); ++i) {
    double w = 1, h = 1;
    document_->pageSize(i, w, h);
    auto area = std::make_unique<PageArea>(w > 0 ? h / w : 1);
    area->signal_draw().connect(
        [this, i](const Cairo::RefPtr<Cairo::Context>& cr) { return drawPage(cr, i); });
    pages_.pack_start(*area, Gtk::PACK_SHRINK);
    areas_.push_back(std::move(area));
  }
  scroller_.add(pages_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // It takes the focus, so the pages scroll by keyboard: a screen reader names it.
  scroller_.get_accessible()->set_name("PDF pages");
  overlay_.add(scroller_);
  if (onSave_) {
    save_.signal_clicked().connect([this] { onSave_(); });
    overlay_.add_overlay(save_);
    overlay_.set_overlay_pass_through(save_, false);
  }
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

PdfPreview::~PdfPreview() = default;

int PdfPreview::pageCount() const {
  return document_ ? document_->pageCount() : 0;
}

bool PdfPreview::drawPage(const Cairo::RefPtr<Cairo::Context>& cr, int index) {
  double w = 1, h = 1;
  if (!document_->pageSize(index, w, h))
    return true;
  const double scale = areas_[index]->get_allocated_width() / w;
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  cr->scale(scale, scale);
  document_->render(index, cr->cobj());
  return true;
}

}  // namespace ov::pdf
