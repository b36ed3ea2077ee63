/*
 * Reads one report row through lists of alternative keys and turns its free activity text into a
 * trend with a label, colour and icon. The accessors go through get, which finds and trims a
 * value, and trend passes the activity text on to trendOf. hormoneTrendLook then gives the look of
 * that trend. Nothing is cached, so each call reads the row again and the row has to outlive the
 * view.
 */
#include "app/hormone/hormone_gene.h"

#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"
#include "ui/palette.h"

namespace ov {
namespace {

bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (text.find(part) != std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace

std::string geneTrendName(GeneTrend trend) {
  switch (trend) {
    case GeneTrend::up:
      return "GeneTrend.up";
    case GeneTrend::down:
      return "GeneTrend.down";
    case GeneTrend::changed:
      return "GeneTrend.changed";
    case GeneTrend::typical:
      return "GeneTrend.typical";
    case GeneTrend::unmeasured:
      return "GeneTrend.unmeasured";
    case GeneTrend::unknown:
      return "GeneTrend.unknown";
  }
  return "";
}

// Unmeasured and unknown share the grey and the icon, so only the label tells them apart.
HormoneTrendLook hormoneTrendLook(GeneTrend trend) {
  switch (trend) {
    case GeneTrend::up:
      return {"Higher activity", ui::palette::kStatusBlue.rgb(), "arrow_upward"};
    case GeneTrend::down:
      return {"Lower activity", ui::palette::kStatusRed.rgb(), "arrow_downward"};
    case GeneTrend::changed:
      return {"Changed", ui::palette::kStatusAmber.rgb(), "swap_vert"};
    case GeneTrend::typical:
      return {"Typical", ui::palette::kStatusGreen.rgb(), "check"};
    case GeneTrend::unmeasured:
      return {"No measured effect", ui::palette::kTextGrey.rgb(), "remove"};
    case GeneTrend::unknown:
      return {"Not assessed", ui::palette::kTextGrey.rgb(), "remove"};
  }
  return {"Not assessed", ui::palette::kTextGrey.rgb(), "remove"};
}

// A key whose value is null or blank does not end the search: with "Overall Gene Activity" set to
// blanks, the text under "Activity" is used.
std::string HormoneGene::get(std::initializer_list<std::string_view> keys) const {
  if (!row_->is_object())
    return "";
  for (std::string_view key : keys) {
    const auto found = row_->find(key);
    if (found == row_->end() || found->is_null())
      continue;
    const std::string text = json::textOf(*found);
    const std::string_view trimmed = text::trim(text);
    // The view points into the local text, so a copy is returned.
    if (!trimmed.empty())
      return std::string(trimmed);
  }
  return "";
}

// Only a boolean true counts; a text such as "true" does not.
bool HormoneGene::noVariants() const {
  if (!row_->is_object())
    return false;
  const auto found = row_->find("_noVariants");
  return found != row_->end() && found->is_boolean() && found->get<bool>();
}

std::string HormoneGene::clean(std::string_view text) {
  constexpr std::string_view kNone = "none specified.";
  const std::string_view trimmed = text::trim(text);
  // The text has to be longer than the 15 characters of the phrase: "None specified. Sleep well"
  // becomes "Sleep well", while "None specified." alone stays as it is.
  if (trimmed.size() > kNone.size() && text::toLowerCase(trimmed.substr(0, kNone.size())) == kNone)
    return std::string(text::trim(trimmed.substr(kNone.size())));
  return std::string(trimmed);
}

// The first rule that fits wins. The prefix rules need text without leading blanks, which
// activity() delivers.
GeneTrend HormoneGene::trendOf(std::string_view activity) {
  const std::string lower = text::toLowerCase(activity);
  if (lower.empty())
    return GeneTrend::unknown;
  if (lower.starts_with("no measured effect"))
    return GeneTrend::unmeasured;
  if (lower.starts_with("normal") || lower.starts_with("typical"))
    return GeneTrend::typical;
  // Has to come before the word search: "No consistent increase" would otherwise match "increas"
  // and count as up.
  if (containsAny(lower, {"no established", "no consistent"}))
    return GeneTrend::typical;
  if (containsAny(lower, {"mixed"}))
    return GeneTrend::changed;
  const bool up = containsAny(lower, {"increas", "higher", "faster", "gain", "elevat", "more "});
  const bool down = containsAny(lower, {"decreas", "reduc", "lower", "slow", "less ", "loss"});
  if (up && !down)
    return GeneTrend::up;
  if (down && !up)
    return GeneTrend::down;
  // Reached when both directions are named, as in "increased in one copy, reduced in the other",
  // or when neither is.
  return GeneTrend::changed;
}

}  // namespace ov
