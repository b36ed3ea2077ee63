/*
 * Builds the shared blocks of the trait PDFs with the pdf layout library. Small functions supply
 * styles, colours and the page format, and the block builders combine them into headers, footers,
 * bands, pills and the cover. Nothing is drawn while they run: they return blocks that are laid
 * out to a width first and painted afterwards. The cover takes its height from the page format, so
 * a change of margins resizes it too.
 */
#include "app/trait_reports/pdf/trait_pdf_kit.h"

#include <algorithm>
#include <array>

#include "pdf/box.h"
#include "pdf/drawing.h"
#include "pdf/flex.h"
#include "pdf/path.h"
#include "pdf/text_block.h"
#include "platform/assets/asset_bundle.h"
#include "platform/settings/installation_settings.h"

namespace ov {

// The kit refers to `fonts` and `assets` without owning them, so both must outlive every copy of
// it; the two labels are strings of its own.
TraitPdfKit TraitPdfKit::of(pdf::FontProvider& fonts, const assets::AssetBundle& assets,
                            const settings::InstallationSettings& settings) {
  return {fonts, assets, settings.traitPdfSiteLabel(), settings.traitPdfContactLabel()};
}

namespace trait_pdf {

using pdf::BlockPtr;
using pdf::Color;

namespace {

// The cover: a gradient from the cover colour to white behind a column at the top and a band at
// the foot of the page.
class CoverPage : public pdf::Block {
 public:
  CoverPage(BlockPtr top, BlockPtr bottom, double height)
      : top_(std::move(top)), bottom_(std::move(bottom)), height_(height) {}

  // Both children get 24 pt less on each side, matching the offsets in paint(). The reported
  // height is the fixed one, whatever the children measure.
  pdf::Size layout(const pdf::LayoutContext& context, double maxWidth) override {
    top_->layout(context, maxWidth - 48);
    bottom_->layout(context, maxWidth - 48);
    size_ = {maxWidth, height_};
    return size_;
  }
  // Reads the width stored by layout(), so it means something only after that has run.
  double intrinsicWidth(const pdf::LayoutContext&) override { return size_.width; }
  void paint(pdf::Canvas& canvas, pdf::Point origin) const override {
    constexpr int kBands = 96;
    const Color from = coverColor();
    const double step = height_ / kBands;
    for (int i = 0; i < kBands; ++i) {
      // The colour is sampled at the middle of each band: t runs from 0.5/96 to 95.5/96, so
      // neither pure end colour is painted.
      const double t = (i + 0.5) / kBands;
      const Color band{from.r + (1 - from.r) * t, from.g + (1 - from.g) * t,
                       from.b + (1 - from.b) * t, 1};
      // The extra 0.5 pt makes each band overlap the next, which hides hairline gaps where edges
      // fall between device pixels.
      canvas.fill(pdf::Path::rect({origin.x, origin.y + i * step, size_.width, step + 0.5}), band);
    }
    top_->paint(canvas, {origin.x + 24, origin.y + 24});
    // Placed upwards from the foot by its measured height, hence the need for layout() before
    // painting.
    bottom_->paint(canvas, {origin.x + 24, origin.y + height_ - 24 - bottom_->size().height});
  }

 private:
  BlockPtr top_;
  BlockPtr bottom_;
  double height_;
};

}  // namespace

Color coverColor() {
  // Flattened to an opaque colour, since the cover gradient mixes its channels directly. Blue 204,
  // for example, becomes 204 * 231/255 + 24, about 208.8.
  return Color::hex(0xF7F5CC).overWhite(231.0 / 255.0);
}

pdf::TextStyle h1() {
  return {.size = 28, .bold = true};
}
pdf::TextStyle h2() {
  return {.size = 20, .bold = true};
}
pdf::TextStyle h3() {
  return {.size = 16, .bold = true};
}
pdf::TextStyle body(Color color) {
  return {.size = 11, .color = color};
}
pdf::TextStyle small(Color color) {
  return {.size = 9, .color = color};
}

pdf::PageFormat pageTheme() {
  return pdf::PageFormat::a4().withMargins({36, 48, 36, 54});
}

std::string fmtDate(std::chrono::system_clock::time_point time) {
  static constexpr std::array<const char*, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // Flooring rounds towards the earlier day even before 1970, where a plain cast would round
  // towards zero and give the next day.
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(time)};
  // Months count from 1 and the array from 0: March is 3 and reads kMonths[2].
  return std::string(kMonths[static_cast<unsigned>(date.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(date.day())) + ", " +
         std::to_string(static_cast<int>(date.year()));
}

pdf::FontTheme fontTheme(pdf::FontProvider& fonts) {
  using Face = pdf::FontProvider::OpenSans;
  const auto regular = fonts.openSans(Face::regular);
  const auto bold = fonts.openSans(Face::bold);
  // The fourth face reuses bold.
  return {regular, bold, fonts.openSans(Face::italic), bold};
}

std::shared_ptr<pdf::Picture> loadCoverPicture(const assets::AssetBundle& assets,
                                               const std::string& name) {
  try {
    return pdf::Picture::fromBytes(assets.readBytes(name));
  } catch (const std::exception&) {
    // Reached when either reading or decoding the named asset throws. This call is outside the try
    // block, so its own failure goes to the caller.
    return pdf::Picture::fromBytes(assets.readBytes("assets/images/checkout_image.png"));
  }
}

BlockPtr spreadRow(const std::string& left, const std::string& middle, const std::string& right) {
  // With no fixed spacing, the leftover width is shared between the texts, which puts the outer
  // two at the edges.
  return pdf::row({pdf::fixed(pdf::text(left, small())), pdf::fixed(pdf::text(middle, small())),
                   pdf::fixed(pdf::text(right, small()))},
                  0, pdf::MainAlign::spaceBetween, pdf::CrossAlign::center);
}

BlockPtr runningHeader(const TraitPdfKit& kit) {
  return pdf::column(
      {pdf::padded(pdf::Edges::all(12), spreadRow("Orvanta", kit.siteLabel, kit.contactLabel)),
       rule(1)});
}

// An empty `dateAndVersion` drops the separator as well, leaving "Page 2 of 9" on the right.
BlockPtr pageFooter(const std::string& nickname, const std::string& custID,
                    const std::string& dateAndVersion, int page, int count) {
  const std::string pageText = "Page " + std::to_string(page) + " of " + std::to_string(count);
  return pdf::column({rule(1), pdf::padded(pdf::Edges::all(12),
                                           spreadRow(nickname, custID,
                                                     dateAndVersion.empty()
                                                         ? pageText
                                                         : dateAndVersion + " - " + pageText))});
}

// The conditional selects one border by reference, so only that side gets the 1 pt line.
BlockPtr coverBand(BlockPtr content, bool ruleBelow) {
  pdf::BoxStyle style;
  style.padding = pdf::Edges::all(12);
  style.background = coverColor();
  (ruleBelow ? style.borders.bottom : style.borders.top) = {1, kBorder};
  return pdf::box(style, std::move(content));
}

BlockPtr framedPicture(std::shared_ptr<pdf::Picture> picture) {
  constexpr double kSide = 300;
  // The lambda holds its own shared pointer, keeping the picture alive until the block is painted.
  return pdf::drawing(kSide, kSide, [picture](pdf::Canvas& canvas, pdf::Size) {
    const pdf::Rect frame{0, 0, kSide, kSide};
    // The smaller ratio fits the whole picture without distortion: 600 x 400 pixels scale by 0.5
    // to 300 x 200, centred with 50 pt above and below.
    const double scale = std::min(kSide / picture->pixelWidth(), kSide / picture->pixelHeight());
    const double w = picture->pixelWidth() * scale;
    const double h = picture->pixelHeight() * scale;
    canvas.save();
    canvas.clipPath(pdf::Path::roundedRect(frame, 15));
    canvas.image(picture->surface(), {(kSide - w) / 2, (kSide - h) / 2, w, h});
    // Ends the clip before the border is stroked, so the rounded clip can't trim it.
    canvas.restore();
    // Insetting the path by 1 keeps the outer half of the 2 pt stroke inside the frame.
    canvas.stroke(pdf::Path::roundedRect({1, 1, kSide - 2, kSide - 2}, 15), kPrimary, {2});
  });
}

// The two runs are joined as given, so `label` must bring its own colon and space.
BlockPtr pill(const std::string& label, const std::string& value) {
  pdf::BoxStyle style;
  style.padding = pdf::Edges::symmetric(12, 6);
  style.borders = pdf::Borders::all(1, kPrimary);
  style.radius = 15;
  style.shrink = true;
  return pdf::box(style, pdf::richText({{label, small(kPrimaryDark)}, {value, small()}}));
}

BlockPtr centredRow(pdf::Blocks blocks, double spacing) {
  std::vector<pdf::FlexChild> children;
  for (auto& block : blocks)
    children.push_back(pdf::fixed(std::move(block)));
  return pdf::row(std::move(children), spacing, pdf::MainAlign::center, pdf::CrossAlign::center);
}

BlockPtr rule(double thickness, Color color) {
  pdf::BoxStyle style;
  style.height = thickness;
  style.background = color;
  return pdf::box(style);
}

BlockPtr coverPage(BlockPtr top, BlockPtr bottom) {
  // A hair under the frame's height, so rounding never pushes the cover onto a second page.
  return std::make_shared<CoverPage>(std::move(top), std::move(bottom),
                                     pageTheme().contentHeight() - 1);
}

}  // namespace trait_pdf
}  // namespace ov
