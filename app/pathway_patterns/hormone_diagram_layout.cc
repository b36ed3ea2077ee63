/*
 * Works out the geometry of the hormone diagram without drawing anything. Fixed tables give the
 * nodes of an area as fractions of the drawing, hormoneDiagramFrame picks a table and a height for
 * the given width, and layoutHormoneDiagram turns the fractions into boxes, arrows and labels
 * using a text measurer passed in by the caller. The wide tables also decide which steps belong to
 * an area, so editing one changes both the picture and the choice of default area. Steps are
 * passed around as pointers into the caller's vector, which must outlive the scene.
 */
#include "app/pathway_patterns/hormone_diagram_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace ov {
namespace {

using Layout = std::vector<HormoneNodePlace>;

// The order of the entries matters as well as their coordinates: it becomes the order of the boxes
// in the scene, so a later node is painted over an earlier one and wins in nodeAt. The string
// views point at literals and stay valid for the whole run.
const std::map<std::string_view, Layout>& wideLayouts() {
  static const std::map<std::string_view, Layout> kLayouts = {
      {"Precursors and DHEA",
       {{"cholesterol", 0.5, 0.0},
        {"preg", 0.5, 0.17},
        {"oh_preg", 0.18, 0.37},
        {"prog", 0.82, 0.37},
        {"dhea", 0.18, 0.6},
        {"oh_prog", 0.82, 0.6},
        {"dheas", 0.0, 0.82},
        {"andro", 0.55, 0.82},
        {"oh7_dhea", 0.12, 1.0},
        {"oh16_dhea", 0.45, 1.0}}},
      {"Testosterone and estrogen",
       {{"andro", 0.5, 0.0},
        {"testo", 0.18, 0.48},
        {"e1", 0.85, 0.48},
        {"dht", 0.0, 1.0},
        {"testo_g", 0.3, 1.0},
        {"e2", 0.7, 1.0}}},
      {"Estrogen clean-up",
       {{"e2", 0.45, 0.0},
        {"oh2_e", 0.12, 0.42},
        {"oh4_e", 0.62, 0.42},
        {"meo_e", 0.12, 1.0},
        {"e_gluc", 0.42, 1.0},
        {"quinone_safe", 0.72, 1.0},
        {"quinone_gsh", 1.0, 1.0}}},
      {"Cortisol and aldosterone",
       {{"prog", 0.5, 0.0},
        {"oh_prog", 0.2, 0.25},
        {"doc", 0.82, 0.25},
        {"deoxycortisol", 0.2, 0.5},
        {"aldo", 0.82, 0.5},
        {"cortisol", 0.2, 0.75},
        {"cortisone", 0.82, 0.75},
        {"oh6_cortisol", 0.2, 1.0}}},
  };
  return kLayouts;
}

// An area may be absent here, as "Cortisol and aldosterone" is; hormoneDiagramFrame then uses its
// wide places on the narrow drawing. An area that is present should hold the same ids as its wide
// table, because a step whose end has no box is dropped by layoutHormoneDiagram.
const std::map<std::string_view, Layout>& narrowLayouts() {
  static const std::map<std::string_view, Layout> kLayouts = {
      {"Precursors and DHEA",
       {{"cholesterol", 0.5, 0.0},
        {"preg", 0.5, 0.12},
        {"oh_preg", 0.18, 0.26},
        {"prog", 0.82, 0.26},
        {"oh_prog", 0.82, 0.42},
        {"dhea", 0.18, 0.48},
        {"dheas", 0.78, 0.6},
        {"oh7_dhea", 0.78, 0.78},
        {"oh16_dhea", 0.78, 0.96},
        {"andro", 0.1, 0.84}}},
      {"Testosterone and estrogen",
       {{"andro", 0.5, 0.0},
        {"testo", 0.22, 0.4},
        {"e1", 0.85, 0.4},
        {"dht", 0.0, 0.75},
        {"testo_g", 0.24, 1.0},
        {"e2", 0.85, 1.0}}},
      {"Estrogen clean-up",
       {{"e2", 0.5, 0.0},
        {"oh2_e", 0.12, 0.22},
        {"oh4_e", 0.72, 0.22},
        {"meo_e", 0.12, 0.55},
        {"quinone_safe", 1.0, 0.45},
        {"e_gluc", 0.15, 1.0},
        {"quinone_gsh", 0.62, 0.88}}},
  };
  return kLayouts;
}

const std::map<std::string_view, std::string_view>& nodeLabels() {
  static const std::map<std::string_view, std::string_view> kLabels = {
      {"cholesterol", "Cholesterol"},
      {"preg", "Pregnenolone"},
      {"oh_preg", "17-OH-pregnenolone"},
      {"dhea", "DHEA"},
      {"dheas", "DHEA-S (stored)"},
      {"oh7_dhea", "7α-OH-DHEA (cleared)"},
      {"oh16_dhea", "16α-OH-DHEA (cleared)"},
      {"prog", "Progesterone"},
      {"oh_prog", "17-OH-progesterone"},
      {"doc", "11-Deoxy-corticosterone"},
      {"deoxycortisol", "11-Deoxycortisol"},
      {"cortisol", "Cortisol"},
      {"aldo", "Aldosterone"},
      {"cortisone", "Cortisone (inactive)"},
      {"oh6_cortisol", "6β-OH-cortisol (cleared)"},
      {"andro", "Androstenedione"},
      {"testo", "Testosterone"},
      {"dht", "DHT"},
      {"e1", "Estrone (E1)"},
      {"e2", "Estradiol (E2)"},
      {"oh2_e", "2-OH estrogens"},
      {"oh4_e", "4-OH estrogens"},
      {"meo_e", "Methylated (cleared)"},
      {"quinone_safe", "Quinones made safe"},
      {"quinone_gsh", "Glutathione conjugates"},
      {"e_gluc", "Glucuronidated (cleared)"},
      {"testo_g", "Testosterone glucuronide"},
  };
  return kLabels;
}

// These nodes get a box only when a step of the area starts or ends at them; the other nodes are
// shown even without a step.
bool isOptional(std::string_view id) {
  return id == "testo_g" || id == "quinone_gsh";
}

bool inLayout(const Layout& layout, std::string_view id) {
  return std::any_of(layout.begin(), layout.end(),
                     [id](const HormoneNodePlace& p) { return p.id == id; });
}

DiagramXY minus(DiagramXY a, DiagramXY b) {
  return {a.x - b.x, a.y - b.y};
}
DiagramXY plus(DiagramXY a, DiagramXY b) {
  return {a.x + b.x, a.y + b.y};
}
DiagramXY times(DiagramXY a, double k) {
  return {a.x * k, a.y * k};
}
double length(DiagramXY a) {
  return std::hypot(a.x, a.y);
}

}  // namespace

// The order has meaning: hormoneDefaultArea takes the first area that stands out, and on equal
// counts the earlier one. The names must match the table keys and the names in hormoneAreaAspect
// exactly.
const std::array<std::string_view, 4> kHormoneAreas = {
    "Precursors and DHEA", "Testosterone and estrogen", "Estrogen clean-up",
    "Cortisol and aldosterone"};

// The pointer refers to a static table, so callers may keep it but do not own it.
const std::vector<HormoneNodePlace>* hormoneAreaLayout(std::string_view area, bool narrow) {
  const auto& layouts = narrow ? narrowLayouts() : wideLayouts();
  const auto found = layouts.find(area);
  return found == layouts.end() ? nullptr : &found->second;
}

double hormoneAreaAspect(std::string_view area, bool narrow) {
  if (area == "Precursors and DHEA")
    return narrow ? 1.9 : 0.85;
  if (area == "Testosterone and estrogen")
    return narrow ? 1.0 : 0.5;
  if (area == "Estrogen clean-up")
    return narrow ? 1.35 : 0.6;
  if (area == "Cortisol and aldosterone")
    return narrow ? 1.2 : 0.8;
  return narrow ? 1.2 : 0.7;
}

std::string hormoneNodeLabel(std::string_view id, bool narrowDrawing) {
  if (narrowDrawing && id == "testo_g")
    return "T-glucuronide";
  const auto found = nodeLabels().find(id);
  return std::string(found == nodeLabels().end() ? id : found->second);
}

// Uses the wide layout even for a narrow drawing, so the set of steps does not change with the
// width. A step can belong to several areas: one from prog to oh_prog counts in both "Precursors
// and DHEA" and "Cortisol and aldosterone". The returned pointers hold only while the vector
// passed in lives and is not reallocated.
std::vector<const HormoneStep*> hormoneStepsIn(const std::vector<HormoneStep>& steps,
                                               std::string_view area) {
  std::vector<const HormoneStep*> in;
  const Layout* layout = hormoneAreaLayout(area, false);
  if (layout == nullptr)
    return in;
  for (const HormoneStep& step : steps) {
    if (inLayout(*layout, step.from) && inLayout(*layout, step.to))
      in.push_back(&step);
  }
  return in;
}

bool hormoneAreaStandsOut(const std::vector<HormoneStep>& steps, std::string_view area) {
  const auto in = hormoneStepsIn(steps, area);
  return std::any_of(in.begin(), in.end(), [](const HormoneStep* s) { return s->highlight; });
}

std::string hormoneDefaultArea(const std::vector<HormoneStep>& steps) {
  for (std::string_view area : kHormoneAreas) {
    if (hormoneAreaStandsOut(steps, area))
      return std::string(area);
  }
  std::string_view best = kHormoneAreas.front();
  long most = 0;
  for (std::string_view area : kHormoneAreas) {
    const auto in = hormoneStepsIn(steps, area);
    const long changed =
        std::count_if(in.begin(), in.end(), [](const HormoneStep* s) { return s->changed(); });
    // The strict comparison keeps the earlier area on a tie, and the first area when no step has
    // changed.
    if (changed > most) {
      most = changed;
      best = area;
    }
  }
  return std::string(best);
}

HormoneDiagramFrame hormoneDiagramFrame(std::string_view area, double width,
                                        const std::vector<HormoneStep>& steps) {
  HormoneDiagramFrame frame;
  frame.narrow = width < 520;
  frame.width = width;
  // The limits keep small drawings legible and tall ones bounded: a 400 wide "Precursors and DHEA"
  // would be 400 * 1.9 = 760 high and is cut to 720, while "Testosterone and estrogen" at 600
  // gives 300 and is left alone.
  frame.height = std::clamp(width * hormoneAreaAspect(area, frame.narrow), 240.0, 720.0);
  const Layout* layout = frame.narrow ? hormoneAreaLayout(area, true) : nullptr;
  if (layout == nullptr)
    layout = hormoneAreaLayout(area, false);
  if (layout != nullptr) {
    const auto in = hormoneStepsIn(steps, area);
    for (const HormoneNodePlace& place : *layout) {
      const bool touched = std::any_of(in.begin(), in.end(), [&](const HormoneStep* s) {
        return s->from == place.id || s->to == place.id;
      });
      if (!isOptional(place.id) || touched)
        frame.positions.push_back(place);
    }
  }
  frame.spokenLabel = "Hormone pathway diagram: " + std::string(area);
  return frame;
}

bool HormoneNodeBox::contains(DiagramXY point) const {
  return std::abs(point.x - centre.x) <= halfWidth && std::abs(point.y - centre.y) <= halfHeight;
}

const HormoneNodeBox* HormoneDiagramScene::nodeAt(DiagramXY point) const {
  // Searches backwards because later boxes are painted on top, so where boxes overlap the visible
  // one is found. The result points into nodes and is lost if that vector changes.
  for (auto box = nodes.rbegin(); box != nodes.rend(); ++box) {
    if (box->contains(point))
      return &*box;
  }
  return nullptr;
}

// Scales the vector to the target until it meets the nearer side of the grown box. With half sizes
// 30 and 12 and a target 100 to the right, tx is 33 / 100 = 0.33 and ty is infinite, so the point
// lies 33 from the centre. With the target only 50 away, 0.66 is cut to 0.48 and the point lies 24
// away. As both ends of an arrow stop before the middle, they cannot cross and turn it round.
DiagramXY hormoneEdgePoint(const HormoneNodeBox& box, DiagramXY towards) {
  const DiagramXY v = minus(towards, box.centre);
  const double inf = std::numeric_limits<double>::infinity();
  // A component near zero can never reach that side, so infinity leaves the choice to the other
  // axis and avoids a division by zero.
  const double tx = std::abs(v.x) < 0.000001 ? inf : (box.halfWidth + 3) / std::abs(v.x);
  const double ty = std::abs(v.y) < 0.000001 ? inf : (box.halfHeight + 3) / std::abs(v.y);
  const double t = std::clamp(std::min(tx, ty), 0.0, 0.48);
  return plus(box.centre, times(v, t));
}

std::uint32_t hormoneArrowColor(double logActivity) {
  if (!hormoneChanged(logActivity))
    return 0xB0BEC5;
  return logActivity > 0 ? 0x2E6DB4 : 0xD2553F;
}

double hormoneArrowWidth(double logActivity) {
  if (!hormoneChanged(logActivity))
    return 1.6;
  // Grows linearly from 2.2 and stops at 6.2 once the size of the change reaches 0.5; a changed
  // step of 0.25 gets 2.2 + 4 * 0.5 = 4.2.
  return 2.2 + 4 * std::min(std::abs(logActivity) / 0.5, 1.0);
}

// Places the boxes first, since arrows are cut at box edges, and then the arrows with their
// labels. The steps should be those of the frame's area; a step without a box at both ends is
// skipped. The measurer must use the same font settings as the painter, or text will not fit its
// box.
HormoneDiagramScene layoutHormoneDiagram(const HormoneDiagramFrame& frame,
                                         const std::vector<const HormoneStep*>& steps,
                                         const MeasureText& measure) {
  HormoneDiagramScene scene;
  const double W = frame.width;
  const double H = frame.height;
  std::set<std::string> highlighted;
  for (const HormoneStep* step : steps) {
    if (step->highlight) {
      highlighted.insert(step->from);
      highlighted.insert(step->to);
    }
  }
  for (const HormoneNodePlace& place : frame.positions) {
    HormoneNodeBox box;
    box.id = std::string(place.id);
    box.label = hormoneNodeLabel(place.id, frame.narrow);
    box.highlighted = highlighted.contains(box.id);
    box.wrapWidth = frame.narrow ? 84 : 120;
    // Highlighted labels are measured bold because they are painted bold, which can widen the text
    // or change its line breaks.
    const TextExtent text = measure(box.label, 11, box.highlighted, box.wrapWidth);
    box.halfWidth = (text.width + 14) / 2;
    box.halfHeight = (text.height + 10) / 2;
    // Maps the fraction onto the span the centre can take, leaving 2 free at each border. With W =
    // 400 and a half width of 40, x = 0 gives 42 and x = 1 gives 358.
    const double cx = box.halfWidth + 2 + place.x * (W - 2 * (box.halfWidth + 2));
    // For a box wider than the drawing the right limit would fall below the left one, which
    // std::clamp does not allow; the max makes the two equal, so the box starts 1 from the left
    // border.
    box.centre.x =
        std::clamp(cx, box.halfWidth + 1, std::max(box.halfWidth + 1, W - box.halfWidth - 1));
    box.centre.y = box.halfHeight + 2 + place.y * (H - 2 * (box.halfHeight + 2));
    scene.nodes.push_back(std::move(box));
  }
  // The pointers go into scene.nodes, so this may only be used once all boxes have been added.
  const auto boxOf = [&scene](const std::string& id) -> const HormoneNodeBox* {
    for (const HormoneNodeBox& box : scene.nodes) {
      if (box.id == id)
        return &box;
    }
    return nullptr;
  };
  std::set<std::string> keys;
  for (const HormoneStep* step : steps)
    keys.insert(step->from + "|" + step->to);
  std::vector<const HormoneStep*> order = steps;
  // Puts the strongest changes last so they are painted over weaker ones; the stable sort keeps
  // the given order among equals.
  std::stable_sort(order.begin(), order.end(), [](const HormoneStep* a, const HormoneStep* b) {
    return std::abs(a->logActivity()) < std::abs(b->logActivity());
  });
  for (const HormoneStep* step : order) {
    const HormoneNodeBox* from = boxOf(step->from);
    const HormoneNodeBox* to = boxOf(step->to);
    if (from == nullptr || to == nullptr)
      continue;
    HormoneStepArrow arrow;
    arrow.step = step;
    arrow.from = hormoneEdgePoint(*from, to->centre);
    arrow.to = hormoneEdgePoint(*to, from->centre);
    const double distance = length(minus(arrow.to, arrow.from));
    // Too short for a visible arrow, and the division below needs a distance above zero. A step
    // from a node to itself ends here too.
    if (distance < 2)
      continue;
    const DiagramXY u = times(minus(arrow.to, arrow.from), 1 / distance);
    // The normal is the direction turned by a quarter, so it flips when the step runs the other
    // way. Two opposite steps between the same nodes therefore move 5 to different sides and run
    // 10 apart instead of covering each other.
    const DiagramXY n{-u.y, u.x};
    const bool paired = keys.contains(step->to + "|" + step->from);
    if (paired) {
      arrow.from = plus(arrow.from, times(n, 5));
      arrow.to = plus(arrow.to, times(n, 5));
    }
    const double L = step->logActivity();
    arrow.changed = hormoneChanged(L);
    arrow.color = hormoneArrowColor(L);
    arrow.width = hormoneArrowWidth(L);
    arrow.halo = step->highlight;
    const double h = 6 + arrow.width;
    // The line stops inside the head so that its round cap does not stick out beyond the tip. For
    // a width of 1.6, h is 7.6: the line ends 4.56 before the tip and the base of the head lies
    // 7.6 before it.
    arrow.lineEnd = minus(arrow.to, times(u, 0.6 * h));
    const DiagramXY base = minus(arrow.to, times(u, h));
    arrow.head = {arrow.to, plus(base, times(n, 0.55 * h)), minus(base, times(n, 0.55 * h))};
    for (const std::string& gene : step->genes)
      arrow.label += (arrow.label.empty() ? "" : ", ") + gene;
    arrow.boldLabel = arrow.changed;
    arrow.labelWrap = frame.narrow ? 80 : 96;
    arrow.labelSize = measure(arrow.label, 9.5, arrow.boldLabel, arrow.labelWrap);
    arrow.labelCentre = times(plus(arrow.from, arrow.to), 0.5);
    if (paired) {
      // Half the label's extent along the normal plus a gap of 6, so the label clears its own
      // line. A horizontal arrow moves it by half its height + 6, a vertical one by half its width
      // + 6. It goes to the side the arrow was moved to, which keeps the labels of a pair apart.
      const double shift = std::abs(n.x) * arrow.labelSize.width / 2 +
                           std::abs(n.y) * arrow.labelSize.height / 2 + 6;
      arrow.labelCentre = plus(arrow.labelCentre, times(n, shift));
    }
    // Leaves 3 at the left and right of the text and 1 above and below; the painter relies on that
    // 1 when it places the text.
    arrow.pillSize = {arrow.labelSize.width + 6, arrow.labelSize.height + 2};
    arrow.pillOrigin = {arrow.labelCentre.x - arrow.pillSize.width / 2,
                        arrow.labelCentre.y - arrow.pillSize.height / 2};
    scene.arrows.push_back(std::move(arrow));
  }
  return scene;
}

}  // namespace ov
