#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "pdf/block.h"
#include "pdf/color.h"
#include "pdf/font_provider.h"
#include "pdf/image_block.h"
#include "pdf/page_format.h"
#include "pdf/text_style.h"

namespace ov {
namespace assets {
class AssetBundle;
}
namespace settings {
class InstallationSettings;
}

// What the trait report PDFs are made with: fonts, the pictures of the asset bundle and the two
// lines of the installation that every page prints.
struct TraitPdfKit {
  pdf::FontProvider& fonts;
  const assets::AssetBundle& assets;
  std::string siteLabel;
  std::string contactLabel;

  static TraitPdfKit of(pdf::FontProvider& fonts, const assets::AssetBundle& assets,
                        const settings::InstallationSettings& settings);
};

// The pieces both trait PDFs share: page frame, date, colours, text styles, the cover's
// background and frames, the running header and the footer.
namespace trait_pdf {

inline constexpr pdf::Color kPrimary = pdf::Color::hex(0x0EAD9E);
inline constexpr pdf::Color kPrimaryDark = pdf::Color::hex(0x0B8C82);
inline constexpr pdf::Color kMuted = pdf::Color::hex(0x6B7280);
inline constexpr pdf::Color kSurface = pdf::Color::hex(0xF7F7F9);
inline constexpr pdf::Color kBorder = pdf::Color::hex(0xE5E7EB);
inline constexpr pdf::Color kHeaderFill = pdf::Color::hex(0xF3F4F6);
// #F7F5CC at 231/255 over white.
pdf::Color coverColor();

pdf::TextStyle h1();
pdf::TextStyle h2();
pdf::TextStyle h3();
pdf::TextStyle body(pdf::Color color = pdf::Color::black());
pdf::TextStyle small(pdf::Color color = kMuted);

// A4 portrait; margins 36 left and right, 48 top, 54 bottom.
pdf::PageFormat pageTheme();
// "March 5, 2025": the UTC date with the English month name.
std::string fmtDate(std::chrono::system_clock::time_point time);

// Regular and bold Open Sans (Helvetica where a face cannot be had).
pdf::FontTheme fontTheme(pdf::FontProvider& fonts);

// The asset's picture, else "assets/images/checkout_image.png"; throws when neither loads.
std::shared_ptr<pdf::Picture> loadCoverPicture(const assets::AssetBundle& assets,
                                               const std::string& name);

// Three small texts spread across the width.
pdf::BlockPtr spreadRow(const std::string& left, const std::string& middle,
                        const std::string& right);
// "Orvanta", the site and the contact line, with a rule under it.
pdf::BlockPtr runningHeader(const TraitPdfKit& kit);
// A rule above the nickname, the genome id and "<date> (vN) - Page n of N".
pdf::BlockPtr pageFooter(const std::string& nickname, const std::string& custID,
                         const std::string& dateAndVersion, int page, int count);
// A band in the cover colour with a rule at its bottom (`ruleBelow`) or top.
pdf::BlockPtr coverBand(pdf::BlockPtr content, bool ruleBelow);
// The picture in a 300 pt frame with a teal border and rounded, clipping corners.
pdf::BlockPtr framedPicture(std::shared_ptr<pdf::Picture> picture);
// "Label: value" in an outlined pill.
pdf::BlockPtr pill(const std::string& label, const std::string& value);
// A centred line of blocks with gaps between them.
pdf::BlockPtr centredRow(pdf::Blocks blocks, double spacing);
// A horizontal rule.
pdf::BlockPtr rule(double thickness, pdf::Color color = kBorder);
// The cover page: `top` under the page's top, `bottom` at its foot, on the cover gradient.
pdf::BlockPtr coverPage(pdf::BlockPtr top, pdf::BlockPtr bottom);

}  // namespace trait_pdf
}  // namespace ov
