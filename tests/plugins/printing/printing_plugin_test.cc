#include "plugins/printing/printing_plugin.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/plugins/support/main_loop_wait.h"
#include "tests/plugins/support/plugin_host.h"

namespace ov::plugins {
namespace {

using testing::callChannel;

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Two 200 x 100 pt pages; the first has a black square in its top-left corner.
std::string twoPagePdfBase64() {
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, 200, 100);
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 0, 0, 50, 50);
  cairo_fill(cr);
  cairo_show_page(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_autofree char* base64 =
      g_base64_encode(reinterpret_cast<const guchar*>(pdf.data()), pdf.size());
  return base64;
}

struct PngReader {
  std::string bytes;
  size_t offset = 0;
};

std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> decodePng(
    const std::string& base64) {
  gsize length = 0;
  g_autofree guchar* data = g_base64_decode(base64.c_str(), &length);
  PngReader reader{std::string(reinterpret_cast<char*>(data), length)};
  auto* surface = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int want) {
        auto* r = static_cast<PngReader*>(closure);
        if (r->offset + want > r->bytes.size()) {
          return CAIRO_STATUS_READ_ERROR;
        }
        std::copy_n(r->bytes.data() + r->offset, want, out);
        r->offset += want;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  return {surface, &cairo_surface_destroy};
}

uint32_t pixel(cairo_surface_t* surface, int x, int y) {
  auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<uint32_t*>(row)[x] & 0xffffff;
}

class PrintingPluginTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.add<PrintingPlugin>(); }

  testing::PluginHost host_;
};

TEST_F(PrintingPluginTest, RendersEveryPageAtTheScaleAsPng) {
  auto result = callChannel(PrintingPlugin::kChannel, "renderPages",
                            {{"pdfBase64", twoPagePdfBase64()}, {"scale", 2.0}});

  ASSERT_TRUE(result.ok()) << result.error().message;
  const auto& pages = result.value();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]["width"], 400);
  EXPECT_EQ(pages[0]["height"], 200);

  auto first = decodePng(pages[0]["pngBase64"].get<std::string>());
  ASSERT_EQ(cairo_surface_status(first.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(first.get()), 400);
  EXPECT_EQ(pixel(first.get(), 50, 50), 0x000000u);    // inside the square, scaled to 100 px
  EXPECT_EQ(pixel(first.get(), 150, 150), 0xffffffu);  // the white page outside it
  auto second = decodePng(pages[1]["pngBase64"].get<std::string>());
  EXPECT_EQ(pixel(second.get(), 50, 50), 0xffffffu);
}

TEST_F(PrintingPluginTest, RejectsWhatIsNotARenderablePdf) {
  struct Case {
    nlohmann::ordered_json args;
    const char* code;
  };
  g_autofree char* notPdf = g_base64_encode(reinterpret_cast<const guchar*>("hello"), 5);
  const Case cases[] = {
      {{{"pdfBase64", notPdf}, {"scale", 1.0}}, "invalid_pdf"},
      {{{"pdfBase64", ""}, {"scale", 1.0}}, "invalid_pdf"},
      {{{"pdfBase64", twoPagePdfBase64()}, {"scale", 0}}, "bad_arguments"},
      {{{"pdfBase64", twoPagePdfBase64()}, {"scale", 100}}, "bad_arguments"},
      {{{"scale", 1.0}}, "bad_arguments"},
  };
  for (const auto& c : cases) {
    auto result = callChannel(PrintingPlugin::kChannel, "renderPages", c.args);
    ASSERT_FALSE(result.ok()) << c.args.dump();
    EXPECT_EQ(result.error().code, c.code) << c.args.dump();
    EXPECT_FALSE(result.error().message.empty());
  }
}

}  // namespace
}  // namespace ov::plugins
