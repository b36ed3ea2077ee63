#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "pdf/preview/pdf_pages.h"
#include "ui/floating_button.h"

namespace ov::pdf {

// PDF bytes shown as pages, one under the other, in a scrolled view scaled to its width. The
// toolkit's own print, share and page-format controls are not offered; a "Save PDF" button floats
// over the pages at the bottom right only when the owner gives a save action.
// Without poppler's library the preview says so and shows no page; saving still works.
class PdfPreview : public Gtk::Box {
 public:
  // Throws std::runtime_error when the bytes are not a PDF.
  explicit PdfPreview(std::string pdfBytes, std::function<void()> onSave = nullptr);
  ~PdfPreview() override;

  int pageCount() const;
  Gtk::Button* saveButton() { return onSave_ ? &save_ : nullptr; }
  Gtk::ScrolledWindow& pagesView() { return scroller_; }

 private:
  bool drawPage(const Cairo::RefPtr<Cairo::Context>& cr, int index);

  std::string bytes_;
  std::function<void()> onSave_;
  std::unique_ptr<PdfPages> document_;  // null when poppler's library is missing
  ui::FloatingButton save_{"save", "Save PDF"};
  Gtk::Overlay overlay_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box pages_{Gtk::ORIENTATION_VERTICAL, 12};
  std::vector<std::unique_ptr<Gtk::DrawingArea>> areas_;
};

}  // namespace ov::pdf
