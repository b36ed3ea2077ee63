#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace ov::pinnacor {

// The on-screen fill of a trait row, by how many copies of the effect allele the genotype holds.
enum class CellColor { grey, green, yellow, lightBlue };

inline constexpr std::uint32_t kGrey200 = 0xEEEEEE;
inline constexpr std::uint32_t kGreen100 = 0xC8E6C9;
inline constexpr std::uint32_t kYellow100 = 0xFFF9C4;
inline constexpr std::uint32_t kLightBlue50 = 0xE1F5FE;
inline constexpr std::uint32_t kGrey100 = 0xF5F5F5;

std::uint32_t rgbOf(CellColor color);

// The two alleles of a genotype ("A/G", "A|G", "-/A", "DEL/INS", "AG"), or none.
std::vector<std::string> parseAlleles(std::string_view genotype);

// The row's fill; none when the genotype is missing or unreadable or there is no effect allele.
std::optional<CellColor> cellColor(const json::Json& row);

// The phenotype shown for the row ("Need WGS data" for an unread genotype of a microarray genome).
std::string effectOf(const json::Json& row, std::string_view accountType);
// "Homozygous", "Heterozygous", "Absent" or "N/A".
std::string zygosityOf(const json::Json& row);

// 1 for an effect text, 2 for "Absent", 3 for "N/A" and "Need WGS data".
int effectPriority(std::string_view phenotype);
// 0 green, 1 yellow, 2 light blue, 3 grey or no colour.
int zygositySortPriority(const json::Json& row);

enum class SortColumn { gene = 0, alleles = 1, phenotype = 2 };

// Sorts the table's rows by a column (stable).
void sortRows(std::vector<json::Json>& rows, SortColumn column, bool ascending,
              std::string_view accountType);
// The accordion's order: green rows first, then yellow, light blue and the rest; then by gene.
std::vector<const json::Json*> accordionOrder(const std::vector<json::Json>& rows);

// The genotype as drawn: the two alleles with the ones that equal the effect allele marked, or
// the genotype text alone ("NA", unreadable, no effect allele).
struct AlleleView {
  std::string text;
  std::vector<std::string> alleles;  // two, or empty when `text` is shown
  bool firstIsEffect = false;
  bool secondIsEffect = false;
};
AlleleView alleleViewOf(const json::Json& row);

// "Worldwide Prevalence" with every "," read as a decimal point.
std::string prevalenceText(const json::Json& row);

// The dialog's phenotype chip: amber for the heterozygous effect, green for the homozygous one,
// grey otherwise.
std::uint32_t phenotypeChipColor(const json::Json& row, std::string_view phenotype);

// The row handed to the SNP document: the card's texts ("" when missing), "Category" ("Pinnacor
// Gene" when missing), "ref_37" (the effect allele) and the screen's phenotype.
json::Json pdfRowOf(const json::Json& row, std::string_view accountType);

}  // namespace ov::pinnacor
