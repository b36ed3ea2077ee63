#include "pdf/preview/pdf_preview.h"

#include <poppler.h>

#include <stdexcept>

namespace ov::pdf {

namespace {

constexpr int kMargin = 16;

}  // namespace

PdfPreview::PdfPreview(std::string pdfBytes, std::function<void()> onSave)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), bytes_(std::move(pdfBytes)), onSave_(std::move(onSave)) {
  GError* error = nullptr;
  GBytes* data = g_bytes_new_static(bytes_.data(), bytes_.size());
  document_ = poppler_document_new_from_bytes(data, nullptr, &error);
  g_bytes_unref(data);
  if (document_ == nullptr) {
    std::string message = error != nullptr ? error->message : "not a PDF";
    if (error != nullptr)
      g_error_free(error);
    throw std::runtime_error("Cannot show the PDF: " + message);
  }
  if (onSave_) {
    save_.signal_clicked().connect([this] { onSave_(); });
    actions_.pack_end(save_);
    pack_start(actions_, Gtk::PACK_SHRINK);
  }
  pages_.set_margin_top(kMargin);
  pages_.set_margin_bottom(kMargin);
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
  scroller_.signal_size_allocate().connect([this](Gtk::Allocation&) { resizePages(); });
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

PdfPreview::~PdfPreview() {
  if (document_ != nullptr)
    g_object_unref(document_);
}

int PdfPreview::pageCount() const {
  return poppler_document_get_n_pages(document_);
}

void PdfPreview::resizePages() {
  const int width = std::max(100, scroller_.get_allocated_width() - 2 * kMargin);
  for (int i = 0; i < pageCount(); ++i) {
    PopplerPage* page = poppler_document_get_page(document_, i);
    double w = 1, h = 1;
    poppler_page_get_size(page, &w, &h);
    g_object_unref(page);
    const int height = static_cast<int>(width * h / w);
    if (areas_[i]->get_allocated_height() != height)
      areas_[i]->set_size_request(width, height);
  }
}

bool PdfPreview::drawPage(const Cairo::RefPtr<Cairo::Context>& cr, int index) {
  PopplerPage* page = poppler_document_get_page(document_, index);
  if (page == nullptr)
    return true;
  double w = 1, h = 1;
  poppler_page_get_size(page, &w, &h);
  const double scale = areas_[index]->get_allocated_width() / w;
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  cr->scale(scale, scale);
  poppler_page_render(page, cr->cobj());
  g_object_unref(page);
  return true;
}

}  // namespace ov::pdf
