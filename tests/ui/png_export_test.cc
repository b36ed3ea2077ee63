#include "ui/png_export.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <stdexcept>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

std::pair<int, int> pngSize(const std::vector<std::uint8_t>& png) {
  auto be32 = [&](std::size_t at) {
    return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST(PngExport, PainterAtAPixelRatio) {
  std::vector<double> seenScale;
  auto png = paintToPng(
      [&](const Cairo::RefPtr<Cairo::Context>& cr) {
        double x = 1, y = 0;
        cr->user_to_device_distance(x, y);
        seenScale.push_back(x);
        cr->set_source_rgb(0, 0.5, 0.5);
        cr->rectangle(0, 0, 100, 50);
        cr->fill();
      },
      100, 50, 2.0);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(pngSize(png), std::make_pair(200, 100));
  EXPECT_EQ(seenScale, std::vector<double>{2.0});
  EXPECT_THROW(paintToPng([](auto&) {}, 0, 10), std::runtime_error);
}

TEST(PngExport, WidgetAsShown) {
  test::UiHarness ui(300, 120);
  Gtk::Label label("Hello");
  ui.show(label);
  auto png = widgetToPng(label, 1.5);
  EXPECT_EQ(pngSize(png), std::make_pair(450, 180));
  Gtk::Label unshown("never shown");
  EXPECT_THROW(widgetToPng(unshown), std::runtime_error);
}

}  // namespace
}  // namespace ov::ui
