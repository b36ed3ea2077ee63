#pragma once

#include "app/genome_explorer/genome_reference.h"

namespace ov::testing {

// A small reference: chromosome 1 with three bands, 7 with a gene on each side of 1 Mb, X and Y
// without centromeres. Gene spans are made up for the tests; they stand for no real gene.
inline GenomeReference smallReference() {
  const json::Json cytobands = json::Json::parse(R"({"chromosomes": [
    {"chrom": "1", "length": 300, "centromere": [100, 200],
     "bands": [[0, 100, "p36.33", "gneg"], [100, 200, "p11.1", "acen"], [200, 300, "q44", "gpos75"]]},
    {"chrom": "7", "length": 5000000, "bands": [[0, 5000000, "p22.3", "gneg"]]},
    {"chrom": "X", "length": 156040895, "bands": [[0, 156040895, "p22.33", "gneg"]]},
    {"chrom": "Y", "length": 57227415, "bands": [[0, 57227415, "p11.32", "gneg"]]}]})");
  const json::Json genes = json::Json::parse(R"({"genes": {
    "1": [["MTHFR", 1000, 3000, "-"], ["DUP", 10, 20, "+"]],
    "7": [["NEAR", 1000000, 1100000, "+"], ["FAR", 4000000, 4100000, "-"], ["DUP", 5, 9, "+"]],
    "X": [["XGENE", 5000000, 5002000, "+"], ["PARGENE", 1000000, 1001000, "+"]],
    "Y": [["YGENE", 10000000, 10002000, "+"]],
    "12": [["MTR", 5000, 7000, "+"]]}})");
  const json::Json locked = json::Json::parse(R"({"reports": {
    "carrier": {"bands": {"1": [[2, 3], [0, 1], [9, 4]], "22": [[0, 2]]}},
    "celiac": {"bands": {"1": [[0, 2]]}}},
    "genes": {"MTHFR": ["nutrition", "detox"]}})");
  return GenomeReference::fromJson(cytobands, genes, locked);
}

}  // namespace ov::testing
