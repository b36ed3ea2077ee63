#pragma once

#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/preview/pdf_preview.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/desktop/user_folders.h"
#include "ui/app_bar.h"

namespace ov {

// Where exported PDFs are written and how the desktop opens them.
struct PdfDelivery {
  desktop::UserFolders folders;
  std::function<async::Task<void>(std::filesystem::path file)> open;
};

// The texts of a name prompt.
struct NicknamePrompt {
  std::string title = "Enter a nickname";
  std::string message =
      "To personalise your report, please provide a nickname.\nThis nickname will only appear on "
      "the report and will not be saved or shared.";
  std::string hint = "Your nickname";
  std::string label;
  std::string confirm = "Continue";
  // The answer for a blank field; none ends the export.
  std::optional<std::string> blankName;
};

// Asks for the name printed on a PDF: the trimmed text, the blank answer, or none when cancelled.
// A click outside does not close it.
async::Task<std::optional<std::string>> askNickname(Gtk::Widget& context, NicknamePrompt prompt);

// Writes `bytes` as `fileName` in `folder` without replacing a file: a taken name gets " (2)",
// " (3)" … before its extension. The file appears whole or not at all. Returns its path.
std::filesystem::path saveWithoutReplacing(const std::filesystem::path& folder,
                                           const std::string& fileName, std::string_view bytes);

// The texts of saving from a preview.
struct SaveTexts {
  std::string saved = "Saved to ";
  std::string failed = "Could not save the PDF: ";
};

// A page that shows a PDF with a "Save PDF" action; every save writes a new file and opens it.
class PdfPreviewPage : public Gtk::Box {
 public:
  // `fileName` is asked for at each save (names may carry the time).
  PdfPreviewPage(std::string title, std::string bytes, std::function<std::string()> fileName,
                 PdfDelivery delivery, SaveTexts texts = {});
  ~PdfPreviewPage() override;

  pdf::PdfPreview& preview() { return preview_; }
  // The path of the last save, when one succeeded.
  const std::optional<std::filesystem::path>& lastSaved() const { return lastSaved_; }

 private:
  async::Task<void> save();

  std::string bytes_;
  std::function<std::string()> fileName_;
  PdfDelivery delivery_;
  SaveTexts texts_;
  ui::AppBar appBar_;
  pdf::PdfPreview preview_;
  std::optional<std::filesystem::path> lastSaved_;
  bool saving_ = false;
  async::TaskScope scope_{"PdfPreviewPage"};
};

// Pushes the preview page over `context` and completes when the page is closed.
async::Task<void> showPdfPreview(Gtk::Widget& context, PdfPreviewPage& page);

}  // namespace ov
