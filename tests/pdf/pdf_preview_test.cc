#include "pdf/preview/pdf_preview.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <stdexcept>

#include "pdf/document.h"
#include "pdf/text_block.h"
#include "platform/assets/install_paths.h"
#include "platform/lazy_library/lazy_library.h"

namespace ov::pdf {
namespace {

std::string threePagePdf() {
  FontProvider fonts(assets::programAssetsDir() / "fonts");
  Document doc({"Preview"}, FontTheme::helvetica(), fonts);
  for (int i = 0; i < 3; ++i) {
    Run run;
    run.format = PageFormat::a4();
    run.body.push_back(text("Page body " + std::to_string(i), TextStyle{12}));
    doc.addRun(std::move(run));
  }
  return doc.savePdf();
}

class PdfPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs an X display (xvfb-run)";
    Gtk::Main::init_gtkmm_internals();
  }
};

TEST_F(PdfPreviewTest, ShowsEveryPageAndOffersSaveOnlyWhenAsked) {
  PdfPreview plain(threePagePdf());
  EXPECT_EQ(plain.pageCount(), 3);
  EXPECT_EQ(plain.saveButton(), nullptr);

  int saves = 0;
  PdfPreview withSave(threePagePdf(), [&saves] { ++saves; });
  ASSERT_NE(withSave.saveButton(), nullptr);
  EXPECT_EQ(withSave.saveButton()->get_accessible()->get_name(), "Save PDF");
  // A floating button at the bottom right.
  EXPECT_NE(dynamic_cast<ui::FloatingButton*>(withSave.saveButton()), nullptr);
  EXPECT_EQ(withSave.saveButton()->get_halign(), Gtk::ALIGN_END);
  EXPECT_EQ(withSave.saveButton()->get_valign(), Gtk::ALIGN_END);
  withSave.saveButton()->clicked();
  EXPECT_EQ(saves, 1);
}

TEST_F(PdfPreviewTest, PagesAreDrawnInAWindow) {
  Gtk::Window window;
  window.set_default_size(400, 600);
  PdfPreview preview(threePagePdf());
  window.add(preview);
  window.show_all();
  for (int i = 0; i < 200 && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(preview.get_children().back());
  ASSERT_NE(scroller, nullptr);
  auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller->get_child());
  ASSERT_NE(viewport, nullptr);
  auto* pages = dynamic_cast<Gtk::Box*>(viewport->get_child());
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->get_children().size(), 3u);
  // Pages are scaled to the width: each as tall as an A4 page that wide.
  for (Gtk::Widget* page : pages->get_children()) {
    int w = 0, h = 0;
    page->get_size_request(w, h);
    ASSERT_GT(w, 0);
    EXPECT_NEAR(static_cast<double>(h) / w, 841.89 / 595.28, 0.01);
  }
  window.remove();
}

TEST_F(PdfPreviewTest, BytesThatAreNotAPdfAreRefused) {
  EXPECT_THROW(PdfPreview("not a pdf"), std::runtime_error);
}

bool showsText(Gtk::Widget& widget, const std::string& text) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget);
      label != nullptr && label->get_text() == text)
    return true;
  auto* container = dynamic_cast<Gtk::Container*>(&widget);
  if (container == nullptr)
    return false;
  for (Gtk::Widget* child : container->get_children()) {
    if (showsText(*child, text))
      return true;
  }
  return false;
}

// Poppler's library is loaded with the first document, not with the program.
TEST_F(PdfPreviewTest, WithoutPopplersLibraryThePreviewSaysSoAndStillSaves) {
  lazy::setLibraryFileForTesting(kPdfPagesLibrary, "/nonexistent/liborvanta_pdf_pages.so");
  EXPECT_THROW(openPdfPages(threePagePdf()), PdfLibraryMissing);
  int saves = 0;
  PdfPreview preview(threePagePdf(), [&saves] { ++saves; });
  lazy::setLibraryFileForTesting(kPdfPagesLibrary, {});
  EXPECT_EQ(preview.pageCount(), 0);
  EXPECT_TRUE(showsText(preview, "This PDF cannot be shown"));
  ASSERT_NE(preview.saveButton(), nullptr);
  preview.saveButton()->clicked();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(PdfPreview(threePagePdf()).pageCount(), 3);
}

}  // namespace
}  // namespace ov::pdf
