#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_pin_legend.h"
#include "app/genome_explorer/karyogram_painter.h"
#include "app/legacy_reports/panels/antibody_bar.h"
#include "app/legacy_reports/panels/dentistry_texts.h"
#include "app/legacy_reports/panels/fitness_charts.h"
#include "app/legacy_reports/panels/treatment_map.h"
#include "app/legacy_reports/panels/tug_of_war.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/pathway_patterns/pattern_diagram_painter.h"
#include "app/trait_reports/heatmap_canvas.h"
#include "app/trait_reports/heatmap_painter.h"
#include "tests/app/genome_explorer/reference_fixture.h"
#include "tests/support/ui_harness.h"
#include "ui/loading_painter.h"
#include "ui/paint_colour.h"
#include "ui/theme.h"

namespace ov {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;

// One picture of the program: painted by a free painter into a marked context, or by a widget
// shown in the harness and drawn in whichever variant the GTK settings ask for.
struct PainterCase {
  std::string name;
  std::function<void(const Cairo::RefPtr<Cairo::Context>&)> paint;
  std::function<Gtk::Widget*()> widget;
};

GenomeFinding referencePin() {
  GenomeFinding finding;
  finding.rsid = "rs1";
  finding.chrom = "7";
  finding.pos = 2'000'000;
  finding.alleles = Alleles{"C", "C"};
  finding.altCount = 0;
  return finding;
}

// Kept for the whole run: the canvas paints the data it was given, not a copy.
const HeatmapData& heatmapData() {
  static const HeatmapData data{.genes = {"AOC1", "MTHFR", "NAT2"},
                                .interventions = {"Vitamin C", "Zinc", "Folate", "Iron"},
                                .cells = {0, 0.2, 0, 1, 0.5, 0, 0.1, 0, 0, 0, 0.8, 0},
                                .max = 1};
  return data;
}

std::vector<PainterCase> painterCases() {
  std::vector<PainterCase> cases;
  const auto widget = [&](std::string name, std::function<Gtk::Widget*()> make) {
    cases.push_back({std::move(name), {}, std::move(make)});
  };
  const auto painter = [&](std::string name,
                           std::function<void(const Cairo::RefPtr<Cairo::Context>&)> paint) {
    cases.push_back({std::move(name), std::move(paint), {}});
  };
  widget("allele pips", [] { return new AllelePips(1, 2, report_colors::teal, "C"); });
  widget("treatment map", [] {
    return new TreatmentMap({{"Sertraline", 3, 1.5, 0.5}, {"Citalopram", 2, 0.5, 1.5}},
                            std::string("Sertraline"), [](std::optional<std::string>) {});
  });
  widget("tug of war", [] { return new TugOfWar(0.2, 0.1, false); });
  widget("antibody bar", [] { return new AntibodyBar(20, 100, report_colors::teal, "DQ2.5"); });
  widget("fitness meter", [] { return new FitnessMeterBar(30, std::nullopt); });
  widget("fitness distribution", [] {
    return new DistributionChart({.yours = 1,
                                  .maxCount = 3,
                                  .typical = 1,
                                  .percentile = 40,
                                  .distribution = {0.2, 0.4, 0.3, 0.1}});
  });
  widget("segmented bar track", [] { return new SegmentedBar({}, 10, "No findings"); });
  widget("heatmap", [] { return new HeatmapCanvas(heatmapData()); });
  widget("pin legend", [] { return new GenomePinLegend(true); });
  painter("heatmap painter", [](const auto& cr) {
    const HeatmapData& data = heatmapData();
    heatmap::paint(cr, data, 0, 0, heatmap::gridWidth(data), heatmap::gridHeight(data));
  });
  painter("pattern diagram", [](const auto& cr) {
    paintPatternDiagram(cr, PatternReference{}, PatternResult{}, "Folate & methionine", kWidth,
                        kHeight, "Sans");
  });
  painter("karyogram", [](const auto& cr) {
    static const GenomeReference reference = testing::smallReference();
    static const std::vector<GenomeFinding> findings = {referencePin()};
    static const KaryogramLayout::Ghosts ghosts;
    const KaryogramLayout layout(kWidth, reference, findings, ghosts);
    paintKaryogram(cr->cobj(), layout, reference, PinColoring::zygosity);
  });
  painter("genome pin", [](const auto& cr) {
    genome_painter::drawPin(cr->cobj(), {20, 20}, referencePin(), 12);
  });
  painter("loading picture without frames", [](const auto& cr) {
    ui::paintLoadingPicture(cr, {}, kWidth / 2.0, kHeight / 2.0, 100, 1, 1);
  });
  return cases;
}

// The relative luminance of a pixel's colour (alpha taken out) and its alpha.
double luminanceAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, double& alpha) {
  const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
  const std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(p);
  alpha = (argb >> 24) / 255.0;
  if (alpha == 0)
    return 0;
  const auto channel = [&](int shift) { return ((argb >> shift) & 0xFF) / 255.0 / alpha; };
  return ui::relativeLuminance({channel(16), channel(8), channel(0), 1});
}

class PaintersDarkTheme : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("GTK_THEME"); }
  void TearDown() override { setDark(false); }

  static void setDark(bool dark) {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  }

  Cairo::RefPtr<Cairo::ImageSurface> render(const PainterCase& painterCase, Gtk::Widget* shown,
                                            ui::ThemeVariant variant) {
    setDark(variant == ui::ThemeVariant::dark);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
    auto cr = Cairo::Context::create(surface);
    ui::markPaintVariant(cr->cobj(), variant);
    if (shown)
      gtk_widget_draw(shown->gobj(), cr->cobj());
    else
      painterCase.paint(cr);
    surface->flush();
    return surface;
  }

  test::UiHarness ui_{kWidth, kHeight};
};

TEST_F(PaintersDarkTheme, NoLightFillOfTheLightThemeStaysLightInTheDarkTheme) {
  for (const PainterCase& painterCase : painterCases()) {
    SCOPED_TRACE(painterCase.name);
    std::unique_ptr<Gtk::Widget> widget;
    if (painterCase.widget) {
      widget.reset(painterCase.widget());
      widget->set_size_request(kWidth, -1);
      ui_.show(*widget);
    }
    const auto light = render(painterCase, widget.get(), ui::ThemeVariant::light);
    const auto dark = render(painterCase, widget.get(), ui::ThemeVariant::dark);
    int lightPixels = 0;
    int stillLight = 0;
    std::string first;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        double lightAlpha = 0;
        double darkAlpha = 0;
        // A light fill: opaque and at least as light as a mid grey-blue bar (#B0BEC5).
        if (luminanceAt(light, x, y, lightAlpha) < 0.45 || lightAlpha < 0.9)
          continue;
        ++lightPixels;
        if (luminanceAt(dark, x, y, darkAlpha) >= 0.3 && darkAlpha >= 0.5 && stillLight++ == 0)
          first = std::to_string(x) + "," + std::to_string(y);
      }
    }
    // Each case paints a light fill in the light theme, so the check below has something to see.
    EXPECT_GT(lightPixels, 0);
    EXPECT_EQ(stillLight, 0) << "first at " << first;
    if (widget) {
      ui_.window().remove();
      // A widget taller than the picture grew the window; the next one starts at the picture's
      // size.
      ui_.resize(kWidth, kHeight);
    }
  }
}

TEST_F(PaintersDarkTheme, UnmarkedContextsPaintLightForFilesAndSharedPictures) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 4, 4);
  auto cr = Cairo::Context::create(surface);
  setDark(true);
  EXPECT_EQ(ui::paintVariantOf(cr->cobj()), ui::ThemeVariant::light);
  EXPECT_EQ(ui::paintColour(cr, ui::palette::kWhite), ui::palette::kWhite);
  ui::paintInThemeVariant(cr);
  EXPECT_EQ(ui::paintVariantOf(cr->cobj()), ui::ThemeVariant::dark);
  EXPECT_EQ(ui::paintColour(cr, ui::palette::kWhite),
            ui::forVariant(ui::palette::kWhite, ui::ThemeVariant::dark));
  ui::markPaintVariant(cr->cobj(), ui::ThemeVariant::light);
  EXPECT_EQ(ui::paintColour(cr, ui::palette::kTextDark), ui::palette::kTextDark);
}

}  // namespace
}  // namespace ov
