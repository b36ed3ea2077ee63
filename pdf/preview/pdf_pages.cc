#include "pdf/preview/pdf_pages.h"

#include "platform/lazy_library/lazy_library.h"

namespace ov::pdf {

std::unique_ptr<PdfPages> openPdfPages(std::string_view bytes) {
  const lazy::Entry& entry = lazy::entry(kPdfPagesLibrary, kPdfPagesEntry);
  const PdfPagesOpener open =
      entry.symbol != nullptr ? reinterpret_cast<PdfPagesOpener (*)()>(entry.symbol)() : nullptr;
  if (open == nullptr) {
    throw PdfLibraryMissing("Cannot read PDF files: " + entry.error);
  }
  std::string error;
  std::unique_ptr<PdfPages> pages(open(bytes, error));
  if (!pages) {
    throw std::runtime_error("The document is not a readable PDF: " + error);
  }
  return pages;
}

}  // namespace ov::pdf
