#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace ov::snp_pdf {

enum class SnpPanel { pinnacor, histamine, skincare };

// "pinnacor", "histamineV2"; every other key is the skincare panel.
SnpPanel panelOf(std::string_view panelKey);

// A genotype that was read: not blank and none of "NA", "N/A", "NONE", "NULL".
bool isUsableGenotype(std::string_view genotype);
// Rows with a usable "Alleles" (or "ALLELES" when the row has no "Alleles").
int analysedCount(const std::vector<json::Json>& rows);

// "No Mutation", the heterozygous or homozygous effect by how many alleles differ from
// "ref_37", or "N/A".
std::string mutationEffect(const json::Json& row);

// Sorts by category, gene and rsid (Pinnacor: gene and rsid), as texts.
void sortRows(std::vector<json::Json>& rows, SnpPanel panel);
// Rows by "Category" in code-unit order (the empty category first), each group in row order.
std::map<std::string, std::vector<const json::Json*>> groupByCategory(
    const std::vector<json::Json>& rows);

// The "Alleles" cell of a histamine or skincare table.
struct AlleleCell {
  enum class Kind { notRead, called, plain } kind = Kind::plain;
  std::vector<std::string> alleles;  // two when called
  std::vector<bool> differs;         // per allele, when called
  int variantCount = 0;              // alleles that differ from the reference
};
AlleleCell alleleCellOf(const std::string& value, const std::string& reference);

// How many copies of the beneficial allele a Pinnacor genotype holds; -1 when the genotype does
// not split into two alleles or there is no beneficial allele.
int beneficialCopies(const std::string& genotype, const std::string& beneficial);
// The summary table's order: two beneficial alleles 0, one 1, others 2.
int zygosityPriority(const json::Json& row);
// The zygosity explanation of a Pinnacor row.
std::string zygosityExplanation(const std::string& homozygous, const std::string& heterozygous,
                                const std::string& genotype, const std::string& beneficial);

// Characters the document font lacks, as plain text: dashes, quotation marks and the ellipsis.
std::string sanitizeForPdf(std::string_view text);
// The same and arrows, bullets, no-break spaces and a few signs (Pinnacor cards).
std::string sanitizeCardText(std::string_view text);

// A base-table row as the SNP document reads it: thirteen text entries, each from the first
// source column that holds a value.
json::Json exportRowOf(const json::Json& baseRow);
// Histamine: rows without a category take the first mapped category of their gene.
void fillMissingCategories(std::vector<json::Json>& baseRows,
                           const std::map<std::string, std::vector<std::string>>& geneCategories);

}  // namespace ov::snp_pdf
