#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// The rules of the SNP report screen over a trait report's base table: values read through
// aliases (table generations name columns differently), genotypes, zygosity and sorting.
namespace snp_report {

// The ten display columns, in order.
extern const std::vector<std::string> kDisplayColumns;

// The value of the first alias of `name` that is a key of the row (null included); nullptr when
// none is, or the name has no aliases.
const json::Json* rowValue(const json::Json& row, const std::string& name);
// Its text: empty when nothing or null, else the text form.
std::string rowText(const json::Json& row, const std::string& name);

// The two alleles of a genotype ("A/G", "a g", "AG", "DEL/INS"), or none.
std::vector<std::string> parseAlleles(const std::string& genotype);

enum class Zygosity { heterozygous, homozygousVariant };

// A row as both views show it; none when it is not shown (no or reference-only genotype).
struct SnpCall {
  std::string reference;             // upper case
  std::vector<std::string> alleles;  // two, upper case
  std::string genotype;              // as stored
  Zygosity zygosity = Zygosity::heterozygous;
  std::string effect;  // "N/A" when the effect text of the zygosity is blank
};
std::optional<SnpCall> callOf(const json::Json& row);

// The table keeps shown rows whose effect is not "N/A"; the accordion every shown row.
bool inTable(const json::Json& row);

// Sorts by a display column ("Mutation Effect": heterozygous effect, else homozygous), by the
// lower-case text in code-unit order.
void sortRows(std::vector<json::Json>& rows, const std::string& column, bool ascending);

// The accordion heading: the gene ("Unknown" when null), else the rsid; the subheading is the
// rsid when both are there.
struct EntryHeading {
  std::string title;
  std::string subtitle;
};
EntryHeading headingOf(const json::Json& row);

}  // namespace snp_report
}  // namespace ov
