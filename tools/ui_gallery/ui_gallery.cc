// Screenshots of the UI kit's components, for a reviewer: ov_ui_gallery <output folder>.
#include <gtkmm/label.h>

#include <filesystem>
#include <iostream>

#include "tests/support/ui_harness.h"
#include "tools/ui_gallery/gallery_page.h"
#include "ui/bottom_sheet.h"
#include "ui/date_picker.h"
#include "ui/loading_indicator.h"
#include "ui/png_export.h"
#include "ui/popup.h"
#include "ui/shell.h"

namespace {

using namespace ov;
using namespace std::chrono_literals;

void shoot(test::UiHarness& ui, const std::filesystem::path& folder, const std::string& name,
           double ratio = 1.0) {
  ui.settle();
  const auto path = folder / name;
  ui::writePngFile(path.string(),
                   ratio == 1.0 ? ui.capture() : ui::widgetToPng(ui.window(), ratio));
  std::cout << path.string() << "\n";
}

// Every component once, in the theme variant in effect; file names end in the suffix.
void shootAll(test::UiHarness& ui, const std::filesystem::path& folder, const std::string& suffix) {
  ui.resize(1280, 900);
  ui::Shell shell(gallery::makeGalleryPage());
  ui.show(shell);
  shoot(ui, folder, "gallery_page" + suffix + ".png");
  shoot(ui, folder, "gallery_page" + suffix + "@2x.png", 2.0);

  shell.snackbars().show({.text = "Saved to /home/user/Downloads/Orvanta_nutrition_report.pdf",
                          .action = ui::SnackbarAction{"Open", [] {}}});
  shoot(ui, folder, "gallery_snackbar" + suffix + ".png");
  shell.snackbars().clear();
  shell.snackbars().show({.text = "Chat is in beta: only testers can open it for now.",
                          .duration = 3s,
                          .background = ui::palette::kOrange});
  shoot(ui, folder, "gallery_snackbar_orange" + suffix + ".png");
  shell.snackbars().clear();

  ui::showPopup(shell, gallery::makePopupContent(), {.maxWidth = 640});
  shoot(ui, folder, "gallery_dialog" + suffix + ".png");
  shell.topModal()->close();

  ui::showDatePicker(shell, {2025, 3, 5}, {2020, 1, 1}, {2026, 12, 31}, nullptr);
  shoot(ui, folder, "gallery_date_picker" + suffix + ".png");
  shell.topModal()->close();

  shell.navigator().push(gallery::makeTablePage(10000));
  shoot(ui, folder, "gallery_table" + suffix + ".png");

  shell.navigator().push(gallery::makeLoadingPage());
  ui.pump(1100ms);  // past the fade, near the top of the pulse
  shoot(ui, folder, "gallery_loading" + suffix + ".png");
  shell.navigator().popToRoot();

  ui.resize(420, 860);
  shoot(ui, folder, "gallery_page_narrow" + suffix + ".png");
  ui::showPopup(shell, gallery::makePopupContent());
  shoot(ui, folder, "gallery_sheet" + suffix + ".png");
  shell.topModal()->close();
  ui.settle();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <output folder>\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    test::UiHarness ui(1280, 900);
    shootAll(ui, folder, "");
    // The dark variant: what a desktop set to prefer dark themes shows.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    shootAll(ui, folder, "_dark");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "ov_ui_gallery: " << e.what() << "\n";
    return 1;
  }
}
