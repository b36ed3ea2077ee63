#include "pdf/preview/pdf_preview.h"

#include <stdexcept>

#include "ui/error_card.h"

namespace ov::pdf {

namespace {

constexpr int kMargin = 16;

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
    auto area = std::make_unique<Gtk::DrawingArea>();
    area->signal_draw().connect(
        [this, i](const Cairo::RefPtr<Cairo::Context>& cr) { return drawPage(cr, i); });
    pages_.pack_start(*area, Gtk::PACK_SHRINK);
    areas_.push_back(std::move(area));
  }
  scroller_.add(pages_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // It takes the focus, so the pages scroll by keyboard: a screen reader names it.
  scroller_.get_accessible()->set_name("PDF pages");
  // Resized after the allocation pass: sizes requested while it runs would wait for another.
  scroller_.signal_size_allocate().connect([this](Gtk::Allocation&) {
    Glib::signal_idle().connect_once(sigc::track_obj([this] { resizePages(); }, *this));
  });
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

void PdfPreview::resizePages() {
  const int width = std::max(100, scroller_.get_allocated_width() - 2 * kMargin);
  for (int i = 0; i < pageCount(); ++i) {
    double w = 1, h = 1;
    document_->pageSize(i, w, h);
    const int height = static_cast<int>(width * h / w);
    if (areas_[i]->get_allocated_height() != height)
      areas_[i]->set_size_request(width, height);
  }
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
