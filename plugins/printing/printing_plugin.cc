#include "plugins/printing/printing_plugin.h"

#include <glib.h>

#include <stdexcept>
#include <string>

#include "engine/method_arguments.h"
#include "plugins/printing/pdf_page_renderer.h"

namespace ov::plugins {
namespace {

using nlohmann::ordered_json;

// Past this a single A4 page would need hundreds of megabytes.
constexpr double kMaxScale = 8.0;

std::string encodePng(cairo_surface_t* surface) {
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  g_autofree char* base64 =
      g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
  return base64;
}

void renderPages(const ordered_json& arguments, const engine::MethodResponder& respond) {
  auto pdfBase64 = engine::requireString(arguments, "pdfBase64");
  if (!arguments.contains("scale") || !arguments["scale"].is_number()) {
    throw engine::BadArguments("The argument \"scale\" must be a number");
  }
  double scale = arguments["scale"].get<double>();
  if (!(scale > 0 && scale <= kMaxScale)) {
    throw engine::BadArguments("The scale must be above 0 and at most 8");
  }
  gsize length = 0;
  g_autofree guchar* bytes = g_base64_decode(pdfBase64.c_str(), &length);
  try {
    PdfPageRenderer renderer(std::string_view(reinterpret_cast<const char*>(bytes), length));
    ordered_json pages = ordered_json::array();
    for (int i = 0; i < renderer.pageCount(); ++i) {
      auto surface = renderer.renderPage(i, scale);
      pages.push_back({{"width", cairo_image_surface_get_width(surface.get())},
                       {"height", cairo_image_surface_get_height(surface.get())},
                       {"pngBase64", encodePng(surface.get())}});
    }
    respond.success(std::move(pages));
  } catch (const std::runtime_error& e) {
    respond.error("invalid_pdf", e.what());
  }
}

}  // namespace

void PrintingPlugin::registerWithRegistrar(engine::PluginRegistrar& registrar) {
  registrar.setMethodHandler(kChannel,
                             [](const engine::MethodCall& call, engine::MethodResponder respond) {
                               if (call.method == "renderPages") {
                                 renderPages(call.arguments, respond);
                               } else {
                                 respond.notImplemented(call.method);
                               }
                             });
}

}  // namespace ov::plugins
