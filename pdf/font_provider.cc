#include "pdf/font_provider.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>

namespace ov::pdf {

namespace {

constexpr std::array<const char*, 3> kOpenSansFiles = {"OpenSans-Regular.ttf", "OpenSans-Bold.ttf",
                                                       "OpenSans-Italic.ttf"};

FontFace helveticaFace(int weight, bool italic) {
  return {"Helvetica", weight, italic, false};
}

}  // namespace

const FontFace& FontTheme::face(bool isBold, bool isItalic) const {
  if (isBold)
    return isItalic ? boldItalic : bold;
  return isItalic ? italic : regular;
}

FontTheme FontTheme::helvetica() {
  return {helveticaFace(400, false), helveticaFace(700, false), helveticaFace(400, true),
          helveticaFace(700, true)};
}

struct FontProvider::Impl {
  PangoFontMap* fontMap = nullptr;
  std::array<bool, 3> loaded{};
};

FontProvider::FontProvider(std::filesystem::path fontsFolder) : impl_(std::make_unique<Impl>()) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  for (std::size_t i = 0; i < kOpenSansFiles.size(); ++i) {
    const auto file = fontsFolder / "open-sans" / kOpenSansFiles[i];
    impl_->loaded[i] =
        std::filesystem::is_regular_file(file) &&
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())) == FcTrue;
  }
  impl_->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(impl_->fontMap), config);
  FcConfigDestroy(config);
}

FontProvider::~FontProvider() {
  g_object_unref(impl_->fontMap);
}

FontFace FontProvider::openSans(OpenSans face) const {
  const int weight = face == OpenSans::bold ? 700 : 400;
  const bool italic = face == OpenSans::italic;
  if (!impl_->loaded[static_cast<std::size_t>(face)])
    return helveticaFace(weight, italic);
  return {"Open Sans", weight, italic, true};
}

PangoContext* FontProvider::createContext() const {
  PangoContext* context = pango_font_map_create_context(impl_->fontMap);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 72);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

}  // namespace ov::pdf
