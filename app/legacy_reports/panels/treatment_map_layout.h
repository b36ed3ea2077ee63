#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/drug_logic.h"

namespace ov {

// Where the treatment map puts its dots and names. The screen and the PDF place them alike and
// differ only in the geometry; both draw from this layout.

struct MapRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  // Rectangles that only touch do not overlap.
  bool overlaps(const MapRect& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() &&
           other.top < bottom();
  }
  bool operator==(const MapRect&) const = default;
};

struct MapPoint {
  double x = 0;
  double y = 0;
  bool operator==(const MapPoint&) const = default;
};

inline constexpr double kScreenWideMap = 720;

struct TreatmentMapGeometry {
  double width = 0;
  double height = 0;
  MapRect plot;
  // radius = sqrt(studies / max studies) * radiusSpan + minRadius
  double minRadius = 0;
  double radiusSpan = 0;
  // A tap hits a dot within its radius, but at least this far.
  double minHitRadius = 0;
  // Between a dot and its name.
  double labelGap = 0;
  // A name's rectangle is shrunk by this before the overlap test.
  double labelShrink = 0;
  // Rectangles no name may cover (the corner captions), in order.
  std::vector<MapRect> reserved;

  // The screen's chart of width W: height 0.6 W held to 260..420, or taller where the corner
  // captions, `captionHeight` tall, need it to stay clear of each other and of the middle row of
  // dots. Narrower than kScreenWideMap, its vertical axis title takes two lines, and the plot
  // starts further right.
  static TreatmentMapGeometry screen(double width, double captionHeight = 0);
  // The width each corner caption may take in the screen's chart of that width.
  static double screenCaptionWidth(double width);
  static double screenHeight(double width);
  // The PDF's chart box: W x 230 points, with its four caption rectangles reserved.
  static TreatmentMapGeometry pdf(double width);
};

// One medication on the map.
struct MapItem {
  std::string name;
  std::int64_t studies = 0;
  double responseScore = 0;
  double riskScore = 0;
};
// The profiles that are on the map, in their order.
std::vector<MapItem> mapItemsOf(const std::vector<DrugProfile>& profiles);

// Width and height of a medication's name; `bold` for the selected one.
using MapTextMeasure = std::function<std::pair<double, double>(const std::string& name, bool bold)>;

struct PlacedMedication {
  std::size_t index = 0;  // into the layout's items
  MapPoint centre;
  double radius = 0;
  std::optional<MapRect> label;  // none when the name fits on neither side
};

class TreatmentMapLayout {
 public:
  TreatmentMapLayout(std::vector<MapItem> items, TreatmentMapGeometry geometry);

  const std::vector<MapItem>& items() const { return items_; }
  const TreatmentMapGeometry& geometry() const { return geometry_; }
  const MapRect& plot() const { return geometry_.plot; }
  std::int64_t maxStudies() const { return maxStudies_; }
  double radius(const MapItem& item) const;
  MapPoint position(const MapItem& item) const;
  // The item under a tap: the nearest of those within their hit radius; the earlier on a tie.
  std::optional<std::size_t> hit(MapPoint tap) const;
  // Dots largest first (ties by name), each with the place of its name, tried right then left
  // of the dot and kept off the reserved rectangles, the dots and the names placed before it.
  std::vector<PlacedMedication> place(const MapTextMeasure& measure,
                                      const std::optional<std::string>& selected = {}) const;

 private:
  std::vector<MapItem> items_;
  TreatmentMapGeometry geometry_;
  std::int64_t maxStudies_ = 1;
};

}  // namespace ov
