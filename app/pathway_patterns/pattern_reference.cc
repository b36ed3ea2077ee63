/*
 * Turns the pattern reference JSON into a PatternReference and ranks a load against a link's
 * histogram. fromJson reads thresholds, flow rules, areas and edges through small checking helpers
 * that throw json::TypeError, so a caller gets a complete reference or none. Each edge's bins
 * become the parallel lists values and counts plus their total, which pct later walks to place one
 * load among them.
 */
#include "app/pathway_patterns/pattern_reference.h"

#include <cmath>

#include "platform/json/json_text.h"
#include "platform/json/type_error.h"

namespace ov {
namespace {

// A key that is present but null passes here. The returned reference points into object, which
// must outlive it.
const json::Json& required(const json::Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end())
    throw json::TypeError(std::string("pathway reference: missing \"") + key + "\"");
  return *it;
}

double number(const json::Json& value, const std::string& what) {
  if (!value.is_number())
    throw json::TypeError("pathway reference: " + what + " is not a number");
  return value.get<double>();
}

const json::Json& array(const json::Json& object, const char* key) {
  const json::Json& value = required(object, key);
  if (!value.is_array())
    throw json::TypeError(std::string("pathway reference: \"") + key + "\" is not a list");
  return value;
}

}  // namespace

double roundTo(double x, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(x * scale) / scale;
}

// With values 1, 2, 3 and counts 5, 3, 2, a load of 2 gives (5 + 0.5 * 3) / 10 = 0.65. A zero or
// negative load gives 0, and so does a link with no counts, which avoids a division by zero.
double RefEdge::pct(double x) const {
  if (x <= 0 || total == 0)
    return 0;
  const double r = roundTo(x, 6);
  std::int64_t below = 0;
  std::int64_t tie = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The 1e-9 margin lets a bin value that differs only by floating-point noise count as a tie;
    // it is far smaller than the 1e-6 step of r.
    if (values[i] < r - 1e-9)
      below += counts[i];
    else if (values[i] <= r + 1e-9)
      tie += counts[i];
  }
  return (static_cast<double>(below) + 0.5 * static_cast<double>(tie)) / static_cast<double>(total);
}

PatternReference PatternReference::fromJson(const json::Json& object) {
  if (!object.is_object())
    throw json::TypeError("pathway reference: not an object");
  // Must be present and a number, but the value is not kept.
  number(required(object, "n_ref"), "\"n_ref\"");
  PatternReference reference;
  const auto version = object.find("version");
  reference.version = version == object.end() ? "null" : json::textOf(*version);
  reference.tauChain = number(required(object, "tau_chain"), "\"tau_chain\"");
  reference.tauLoop = number(required(object, "tau_loop"), "\"tau_loop\"");
  reference.robust = number(required(object, "robust"), "\"robust\"");
  for (const auto& item : array(object, "flow_types"))
    reference.flowTypes.insert(json::textOf(item));
  for (const auto& item : array(object, "flow_edges"))
    reference.flowEdges.insert(json::textOf(item));
  for (const auto& item : array(object, "shown_areas"))
    reference.shownAreas.push_back(json::textOf(item));
  for (const auto& item : array(object, "edges")) {
    if (!item.is_object())
      throw json::TypeError("pathway reference: an edge is not an object");
    RefEdge edge;
    edge.u = json::textOf(required(item, "u"));
    edge.v = json::textOf(required(item, "v"));
    edge.t = json::textOf(required(item, "t"));
    const json::Json& hist = array(item, "hist");
    const std::string what = "a bin of " + edge.key();
    for (const auto& bin : hist) {
      if (!bin.is_array() || bin.size() < 2)
        throw json::TypeError("pathway reference: " + what + " is not a pair");
      edge.values.push_back(number(bin[0], what));
    }
    for (const auto& bin : hist) {
      // The cast drops any fraction, so a count of 2.9 is stored as 2.
      const auto count = static_cast<std::int64_t>(number(bin[1], what));
      edge.counts.push_back(count);
      edge.total += count;
    }
    reference.edges.push_back(std::move(edge));
  }
  return reference;
}

}  // namespace ov
