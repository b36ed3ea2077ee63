#pragma once

#include <string>
#include <vector>

#include "app/hormone/hormone_gene.h"
#include "platform/json/json.h"

namespace ov {

// The gene rows followed by a "no variants" row for each gene that only the SNP rows name
// (case and blanks aside), in the order first named.
std::vector<json::Json> hormoneGeneCardRows(const std::vector<json::Json>& geneRows,
                                            const std::vector<json::Json>& snpRows);

// One pathway of the gene cards.
struct HormoneGeneGroup {
  std::string pathway;
  std::vector<HormoneGene> genes;
};

// What the gene cards show: the counts over all genes and the listed genes by pathway.
struct HormoneGeneCardsListing {
  int changed = 0;
  int total = 0;
  std::vector<HormoneGeneGroup> groups;
};

// `rows` (from hormoneGeneCardRows) must outlive the result.
HormoneGeneCardsListing listHormoneGenes(const std::vector<json::Json>& rows, bool changedOnly);

// The gene table's rows in pathway order (unknown pathways after, in their order).
std::vector<HormoneGene> hormoneGeneTableRows(const std::vector<json::Json>& geneRows);

// "Copy 1: Reduced\nCopy 2: —"; empty when neither copy has a text.
std::string hormoneCopiesLine(const HormoneGene& gene);

bool isChangedTrend(GeneTrend trend);

}  // namespace ov
