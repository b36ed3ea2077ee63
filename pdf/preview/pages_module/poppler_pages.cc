#include <poppler.h>

#include "pdf/preview/pdf_pages.h"

namespace ov::pdf {
namespace {

using Page = std::unique_ptr<PopplerPage, decltype(&g_object_unref)>;

class PopplerPages final : public PdfPages {
 public:
  explicit PopplerPages(PopplerDocument* document) : document_(document) {}
  ~PopplerPages() override { g_object_unref(document_); }
  PopplerPages(const PopplerPages&) = delete;
  PopplerPages& operator=(const PopplerPages&) = delete;

  int pageCount() const override { return poppler_document_get_n_pages(document_); }

  bool pageSize(int index, double& width, double& height) const override {
    const Page page = get(index);
    if (!page) {
      return false;
    }
    poppler_page_get_size(page.get(), &width, &height);
    return true;
  }

  void render(int index, cairo_t* cr) const override {
    if (const Page page = get(index)) {
      poppler_page_render(page.get(), cr);
    }
  }

 private:
  Page get(int index) const {
    return Page(
        index >= 0 && index < pageCount() ? poppler_document_get_page(document_, index) : nullptr,
        &g_object_unref);
  }

  PopplerDocument* document_;
};

PdfPages* open(std::string_view bytes, std::string& error) {
  GError* failure = nullptr;
  GBytes* data = g_bytes_new_static(bytes.data(), bytes.size());
  PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &failure);
  g_bytes_unref(data);
  if (document == nullptr) {
    error = failure != nullptr ? failure->message : "not a PDF";
    if (failure != nullptr) {
      g_error_free(failure);
    }
    return nullptr;
  }
  return new PopplerPages(document);
}

}  // namespace
}  // namespace ov::pdf

extern "C" __attribute__((visibility("default"))) ov::pdf::PdfPagesOpener
orvanta_pdf_pages_opener() {
  return &ov::pdf::open;
}
