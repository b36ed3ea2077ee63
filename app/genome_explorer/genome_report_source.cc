/*
 * Builds the fixed table of report panels and answers lookups by id, address or account type. The
 * table is made once, on first use, and handed out by reference, so pointers to its elements stay
 * valid and can be compared. Each entry carries its own rules as callables: owns reads an access
 * flag of the account, and variants lists the data variants of a legacy panel.
 */
#include "app/genome_explorer/genome_report_source.h"

#include <stdexcept>

#include "app/legacy_reports/legacy_report_source.h"

namespace ov {
namespace {

using Flag = std::optional<bool> (AccountDetails::*)() const;

// An unset flag compares unequal to true, so an account whose access is unknown does not own the
// panel.
std::function<bool(const AccountDetails&)> isTrue(Flag flag) {
  return [flag](const AccountDetails& details) { return (details.*flag)() == true; };
}

std::vector<std::string> accountDefault(const AccountDetails& details) {
  return CustomerLegacyReportSource::variantsFor(details.account_type().value_or(""),
                                                 details.imputed());
}

GenomeReportSource requestSource(std::string id, std::string label, std::uint32_t color, Flag flag,
                                 bool lockable) {
  // The empty id list makes isLegacy() false. The empty variants function must not be called, as
  // std::function would throw bad_function_call.
  return {std::move(id), std::move(label), color, isTrue(flag), {}, {}, lockable};
}

GenomeReportSource legacySource(std::string id, std::string label, std::uint32_t color, Flag flag,
                                std::vector<std::string> legacyIds) {
  return {std::move(id),        std::move(label), color, isTrue(flag),
          std::move(legacyIds), accountDefault,   true};
}

// The order here is the display order and what sourceIndex() returns, so inserting an entry shifts
// the index of those after it.
std::vector<GenomeReportSource> makeSources() {
  std::vector<GenomeReportSource> sources;
  sources.push_back(
      requestSource("hormone", "Hormone", 0xFFAF4D72, &AccountDetails::has_hormone_access, false));
  sources.push_back(requestSource("histamineV2", "Histamine", 0xFFB0701E,
                                  &AccountDetails::has_histamine_access, true));
  sources.push_back(requestSource("skincareV2", "Skincare", 0xFF364FAD,
                                  &AccountDetails::has_skincare_access, true));
  sources.push_back(requestSource("pinnacor", "Pinnacor", 0xFF2E9E8A,
                                  &AccountDetails::has_pinnacor_access, true));
  sources.push_back(legacySource("nutrition", "Nutrition", 0xFF5E9E3A,
                                 &AccountDetails::has_nutrition_access, {"nutrition"}));
  GenomeReportSource detox =
      legacySource("detox", "Detox", 0xFF3F8FB5, &AccountDetails::has_nutrition_access, {"detox"});
  // Detox turns the nutrition flag round: true owns Nutrition, false owns Detox, and an unset flag
  // owns neither.
  detox.owns = [](const AccountDetails& details) {
    return details.has_nutrition_access() == false;
  };
  sources.push_back(std::move(detox));
  GenomeReportSource carrier = legacySource("carrier", "Carrier", 0xFF6B45A1,
                                            &AccountDetails::has_carrier_access, {"carrier"});
  carrier.variants = [](const AccountDetails&) { return std::vector<std::string>{"microarray"}; };
  sources.push_back(std::move(carrier));
  sources.push_back(
      legacySource("celiac", "Celiac", 0xFFA68B32, &AccountDetails::has_celiac_access, {"celiac"}));
  sources.push_back(legacySource("depression", "Depression", 0xFF3F4FA4,
                                 &AccountDetails::has_depression_access,
                                 {"depression", "depression_side_effects"}));
  sources.push_back(legacySource("fitness", "Fitness", 0xFFE0703A,
                                 &AccountDetails::has_fitness_access, {"fitness"}));
  sources.push_back(legacySource("dentistry", "Dentistry", 0xFF409B92,
                                 &AccountDetails::has_dentistry_access, {"dentistry"}));
  sources.push_back(legacySource("lactation", "Lactation", 0xFFC5376B,
                                 &AccountDetails::has_lactation_access, {"lactation"}));
  GenomeReportSource critical =
      legacySource("critical_basic", "Critical", 0xFFB0524A,
                   &AccountDetails::has_critical_basic_access, {"critical_basic"});
  critical.variants = [](const AccountDetails& details) {
    // The order counts, as variants are tried in turn: an imputed account lists imputed data
    // before microarray, any other only microarray.
    return details.imputed() == true ? std::vector<std::string>{"imputed", "microarray"}
                                     : std::vector<std::string>{"microarray"};
  };
  sources.push_back(std::move(critical));
  GenomeReportSource wgs = legacySource("critical_wgs", "Critical WGS", 0xFF7D3B35,
                                        &AccountDetails::has_critical_wgs_access, {"critical_wgs"});
  wgs.variants = [](const AccountDetails&) { return std::vector<std::string>{"wgs"}; };
  sources.push_back(std::move(wgs));
  return sources;
}

}  // namespace

bool GenomeReportSource::availableFor(std::string_view accountType) const {
  // Only request sources are withheld from WGS accounts. The comparison is exact, so "wgs" would
  // not count as one.
  return isLegacy() || accountType != "WGS";
}

const std::vector<GenomeReportSource>& genomeReportSources() {
  // A function-local static, so the inline reference in the header can be set during start-up
  // whichever translation unit runs first.
  static const std::vector<GenomeReportSource> sources = makeSources();
  return sources;
}

const GenomeReportSource& sourceFor(std::string_view id) {
  for (const GenomeReportSource& source : genomeReportSources()) {
    if (source.id == id)
      return source;
  }
  throw std::out_of_range("No genome report source " + std::string(id));
}

std::size_t sourceIndex(const GenomeReportSource& source) {
  // Pointer subtraction needs a reference to an element of the table itself; a copied source has
  // no position in it.
  return static_cast<std::size_t>(&source - genomeReportSources().data());
}

}  // namespace ov
