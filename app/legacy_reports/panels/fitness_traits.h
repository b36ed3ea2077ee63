#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/fitness_logic.h"

namespace ov {

// The six training traits of the fitness panel, their texts, the spotlight genes and the
// comparison of a trait's PEP count with other people.

// Declared in display order.
enum class FitnessTrait { tendons, endurance, power, recovery, metabolism, iron };
inline constexpr std::array<FitnessTrait, 6> kFitnessTraits{
    FitnessTrait::tendons,  FitnessTrait::endurance,  FitnessTrait::power,
    FitnessTrait::recovery, FitnessTrait::metabolism, FitnessTrait::iron};

struct TraitInfo {
  std::string title;
  std::string summary;
  std::vector<std::string> studies;
  std::vector<std::string> training;
  std::vector<std::string> discuss;
};

const TraitInfo& traitInfo(FitnessTrait trait);

struct Spotlight {
  std::string rsid;
  std::string gene;
  std::string text;
  Evidence evidence;
};

// The eight most-studied genes, in display order.
const std::vector<Spotlight>& fitnessSpotlights();

// The trait of an rsid ("*" removed); rsids outside the table are endurance.
FitnessTrait traitOfRsid(std::string_view rsid);

// Rows of the "injury", "vo2" and "metabolism" sections by trait; an rsid met twice counts once.
// Holds every trait.
std::map<FitnessTrait, std::vector<LegacyFinding>> rowsByTrait(const LegacyReport& report);

struct TraitComparison {
  int yours = 0;
  int maxCount = 0;
  double typical = 0;
  int percentile = 0;
  // Share of people with each PEP count 0 .. maxCount.
  std::vector<double> distribution;
  int compared = 0;
};

// PEP points (0 to 2) of a genotype for a PEP.
int pepPoints(std::string_view genotype, std::string_view pep);

// None when fewer than two rows can be compared with the population table.
std::optional<TraitComparison> compareWithPeople(const std::vector<LegacyFinding>& rows);

}  // namespace ov
