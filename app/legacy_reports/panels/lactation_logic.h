#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov::settings {
class InstallationSettings;
}

namespace ov::lactation {

// Rules of the lactation panel: the secretor (FUT2) and Lewis (FUT3) calls that place the milk in
// one of four milk groups, the topics of the other genes and the four highlights.

using LactationRows = std::vector<LegacyFinding>;

// Every row of every section, in report order.
LactationRows lactationRows(const LegacyReport& report);

enum class SecretorStatus { secretor, weakSecretor, nonSecretor, uncertain, unknown };
enum class LewisStatus { positive, negative, uncertain, unknown };

template <class Status>
struct StatusCall {
  Status status;
  // The call rests on incomplete data.
  bool estimated = false;
  std::string explanation;

  bool operator==(const StatusCall&) const = default;
};

using SecretorCall = StatusCall<SecretorStatus>;
using LewisCall = StatusCall<LewisStatus>;

// Where a study was published; its address comes from the installation's settings.
enum class StudySource { pubmed, pubmedCentral, publisher };

struct StudyNote {
  std::string text;
  StudySource source = StudySource::pubmed;
  // A PMID, a PMC id ("PMC6137148") or the publisher's path.
  std::string id;
};

// The web address of the study.
std::string studyLink(const StudyNote& note, const settings::InstallationSettings& settings);
// The same, as the view and the PDF are handed it.
using StudyLinkOf = std::function<std::string(const StudyNote&)>;

struct MilkGroup {
  int number = 0;
  bool isSecretor = false;
  bool isLewisPositive = false;
  std::string title;
  std::string summary;
  std::string prevalence;
  std::vector<std::string> inTheMilk;
  std::vector<StudyNote> studies;
  std::vector<std::string> toDiscuss;
};

// The four groups in the order of their numbers.
const std::array<MilkGroup, 4>& milkGroups();
// The group of `number` (1 to 4).
const MilkGroup& milkGroupNumber(int number);

// Declared in the order the view and the PDF list the topics.
enum class LactationTopic {
  milkSugars,
  omega3,
  choline,
  zinc,
  iodine,
  experience,
  medications,
  other
};
inline constexpr std::array<LactationTopic, 8> kLactationTopics{
    LactationTopic::milkSugars,  LactationTopic::omega3, LactationTopic::choline,
    LactationTopic::zinc,        LactationTopic::iodine, LactationTopic::experience,
    LactationTopic::medications, LactationTopic::other};

struct TopicInfo {
  std::string title;
  std::string description;
};

const TopicInfo& topicInfo(LactationTopic topic);

struct RareVariantSummary {
  int tested = 0;
  int untested = 0;
  std::vector<LegacyFinding> carriers;
};

// Declared in the order of the bar and the legend.
enum class CopyStatus { expected, oneCopy, twoCopies, notTested, unmatched };
inline constexpr std::array<CopyStatus, 5> kCopyStatuses{
    CopyStatus::expected, CopyStatus::oneCopy, CopyStatus::twoCopies, CopyStatus::notTested,
    CopyStatus::unmatched};

std::string baseRsid(const LegacyFinding& row);
// The trimmed gene; "FUT2" for rs602662 without one.
std::string geneOf(const LegacyFinding& row);
// The first row whose base rsid is `rsid` exactly.
const LegacyFinding* findingFor(const LactationRows& rows, const std::string& rsid);
// Copies of a one-letter allele in a readable two-letter genotype.
std::optional<int> copiesOf(const LegacyFinding* row, const std::string& allele);

SecretorCall secretorStatus(const LactationRows& rows);
LewisCall lewisStatus(const LactationRows& rows);
const MilkGroup* milkGroupFor(const SecretorCall& secretor, const LewisCall& lewis);

LactationTopic topicOf(const LegacyFinding& row);
bool isTested(const LegacyFinding& row);
// The row reports a study of the child's genotype rather than the mother's.
bool isChildGenotypeStudy(const LegacyFinding& row);
RareVariantSummary rareVariants(const LactationRows& rows, LactationTopic topic);
// Lower-DHA alleles over rs1535 and rs174448 (0 to 4); none unless both were read.
std::optional<int> milkDhaRiskAlleles(const LactationRows& rows);
CopyStatus copyStatusOf(const LegacyFinding& row);
std::vector<std::string> lactationSearchFields(const LegacyFinding& row);

}  // namespace ov::lactation
