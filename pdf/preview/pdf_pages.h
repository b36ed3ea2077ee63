#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

// PDF pages read by poppler, which lives in a library of its own (liborvanta_pdf_pages.so) loaded
// when the first document is opened, so that starting the program does not load it.
namespace ov::pdf {

class PdfPages {
 public:
  virtual ~PdfPages() = default;
  virtual int pageCount() const = 0;
  // In points; false when there is no such page.
  virtual bool pageSize(int index, double& width, double& height) const = 0;
  // In points from the context's origin.
  virtual void render(int index, cairo_t* cr) const = 0;
};

// The library's one export, extern "C" PdfPagesOpener orvanta_pdf_pages_opener(): opens the bytes
// (kept by the caller while the pages live), or returns null with the reason in `error`.
using PdfPagesOpener = PdfPages* (*)(std::string_view bytes, std::string& error);
inline constexpr char kPdfPagesLibrary[] = "liborvanta_pdf_pages.so";
inline constexpr char kPdfPagesEntry[] = "orvanta_pdf_pages_opener";

// Thrown by openPdfPages when the library could not be loaded.
class PdfLibraryMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws std::runtime_error when the bytes are not a readable PDF, PdfLibraryMissing when poppler's
// library cannot be loaded.
std::unique_ptr<PdfPages> openPdfPages(std::string_view bytes);

}  // namespace ov::pdf
