#include "pdf/preview/pdf_preview.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <stdexcept>

#include "pdf/document.h"
#include "pdf/text_block.h"
#include "platform/assets/install_paths.h"
#include "platform/lazy_library/lazy_library.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"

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

// Where a widget lies in another's coordinates.
Gdk::Rectangle boundsIn(Gtk::Widget& widget, Gtk::Widget& in) {
  int x = 0, y = 0;
  widget.translate_coordinates(in, 0, 0, x, y);
  return {x, y, widget.get_allocated_width(), widget.get_allocated_height()};
}

// The button floats over the pages, not in a strip of its own: a pointer press the display
// delivers at its centre reaches it, also while a snack bar shows at the window's foot, and so do
// Tab and Return from the pages; the last page can be scrolled clear of it.
TEST_F(PdfPreviewTest, SaveFloatsOverThePagesAndTakesPointerAndKeys) {
  for (int width : {700, 1280}) {
    SCOPED_TRACE(width);
    test::UiHarness ui(width, 600);
    int saves = 0;
    auto* preview = Gtk::make_managed<PdfPreview>(threePagePdf(), [&saves] { ++saves; });
    ui::Shell shell(*preview);
    ui.show(shell);
    Gtk::Button& save = *preview->saveButton();
    Gtk::ScrolledWindow& pages = preview->pagesView();
    const Gdk::Rectangle button = boundsIn(save, pages);
    const Gdk::Rectangle view = boundsIn(pages, *preview);
    // The pages fill the preview; the button lies inside them, at the bottom right.
    EXPECT_EQ(view.get_y() + view.get_height(), preview->get_allocated_height());
    EXPECT_EQ(view.get_width(), preview->get_allocated_width());
    EXPECT_GE(button.get_y(), 0);
    EXPECT_LE(button.get_y() + button.get_height(), pages.get_allocated_height());
    EXPECT_GT(button.get_x(), pages.get_allocated_width() / 2);
    EXPECT_LE(button.get_x() + button.get_width(), pages.get_allocated_width());

    ASSERT_TRUE(ui.clickOnDisplay(save));
    EXPECT_EQ(saves, 1) << "a press over the pages did not reach the button";
    shell.snackbars().show(
        "Saved to /home/someone/Downloads/Orvanta_Histamine_Gene_SNP_Tables.pdf");
    ui.settle();
    ASSERT_TRUE(shell.snackbars().get_mapped());
    ASSERT_TRUE(ui.clickOnDisplay(save));
    EXPECT_EQ(saves, 2) << "the snack bar took the press";
    shell.snackbars().clear();

    pages.grab_focus();
    ui.pressKey(GDK_KEY_Tab);
    EXPECT_TRUE(save.has_focus()) << "Tab from the pages does not reach the button";
    ui.pressKey(GDK_KEY_Return);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(save.get_accessible()->get_name(), "Save PDF");

    // Scrolled to the end, the last page ends above the button.
    auto adjustment = pages.get_vadjustment();
    ui.pumpUntil([&] { return adjustment->get_upper() > adjustment->get_page_size(); });
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    ui.settle();
    auto* viewport = dynamic_cast<Gtk::Viewport*>(pages.get_child());
    ASSERT_NE(viewport, nullptr);
    auto* column = dynamic_cast<Gtk::Box*>(viewport->get_child());
    ASSERT_NE(column, nullptr);
    Gtk::Widget* lastPage = column->get_children().back();
    const Gdk::Rectangle last = boundsIn(*lastPage, pages);
    EXPECT_LE(last.get_y() + last.get_height(), boundsIn(save, pages).get_y());
  }
}

// Pages are scaled to the width the window gives, also when it narrows: a page kept at the wider
// width pushed the button and the pages' right side out of the window.
TEST_F(PdfPreviewTest, PagesFollowTheWindowNarrowerAndWider) {
  test::UiHarness ui(1280, 600);
  auto* preview = Gtk::make_managed<PdfPreview>(threePagePdf(), [] {});
  ui::Shell shell(*preview);
  ui.show(shell);
  for (int width : {700, 400, 1280}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 600));
    ui.settle();
    EXPECT_EQ(preview->get_allocated_width(), width);
    const Gdk::Rectangle button = boundsIn(*preview->saveButton(), shell);
    EXPECT_LE(button.get_x() + button.get_width(), width);
    auto* viewport = dynamic_cast<Gtk::Viewport*>(preview->pagesView().get_child());
    ASSERT_NE(viewport, nullptr);
    for (Gtk::Widget* page : dynamic_cast<Gtk::Box*>(viewport->get_child())->get_children()) {
      EXPECT_LE(page->get_allocated_width(), width - 32);
      EXPECT_GE(page->get_allocated_width(), width - 60);
      EXPECT_NEAR(static_cast<double>(page->get_allocated_height()) / page->get_allocated_width(),
                  841.89 / 595.28, 0.01);
    }
  }
}

TEST_F(PdfPreviewTest, PagesAreDrawnInAWindow) {
  Gtk::Window window;
  window.set_default_size(400, 600);
  PdfPreview preview(threePagePdf());
  window.add(preview);
  window.show_all();
  for (int i = 0; i < 200 && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
  auto* viewport = dynamic_cast<Gtk::Viewport*>(preview.pagesView().get_child());
  ASSERT_NE(viewport, nullptr);
  auto* pages = dynamic_cast<Gtk::Box*>(viewport->get_child());
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->get_children().size(), 3u);
  // Pages are scaled to the width: each as tall as an A4 page that wide.
  for (Gtk::Widget* page : pages->get_children()) {
    const int w = page->get_allocated_width();
    ASSERT_GT(w, 300);
    EXPECT_NEAR(static_cast<double>(page->get_allocated_height()) / w, 841.89 / 595.28, 0.01);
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
