#pragma once

#include <string>

#include "tests/app/trait_reports/fake_trait_backend.h"

namespace ov::test {

inline constexpr const char* kPinnacorGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

// Four traits, one of each colour: ACTN3 one copy (yellow), FTO without the effect allele (light
// blue), CYP1A2 not read (grey), and a row without gene or category holding two copies (green).
inline constexpr const char* kPinnacorRows = R"([
  {"Gene":"ACTN3","rsid":"rs1815739","chrom":"11","Mutation":"R577X","ALLELES":"C/T","Allele":"T",
   "Category":"Muscle","Worldwide Prevalence":"18,3%","Gene Function":"Builds fast fibres",
   "Biochemical Consequence":"Stops early","Supplements":"Creatine",
   "Heterozygous Effect":"one copy","Homozygous Effect":"two copies",
   "Ability Explanation":"Means sprint power","Potential Applications":"Training plans",
   "Real-World Analogy":"Like a gearbox","Citation":"Someone 2020",
   "Weakness Considerations":"Recovery","Ethnicity/Region":"Worldwide"},
  {"Gene":"FTO","rsid":"rs9939609","ALLELES":"T/T","Allele":"A","Category":"Energy",
   "Gene Function":"Appetite","Heterozygous Effect":"one copy","Homozygous Effect":"two copies"},
  {"Gene":"CYP1A2","rsid":"rs762551","ALLELES":"NA","Allele":"C","Category":"Caffeine",
   "Gene Function":"Caffeine","Heterozygous Effect":"fast","Homozygous Effect":"faster"},
  {"rsid":"rs2228570","ALLELES":"A/A","Allele":"A","Gene Function":"Vitamin D",
   "Heterozygous Effect":"one copy","Homozygous Effect":"two copies"}])";

// A completed Pinnacor request whose table holds `rows`.
inline std::string completedPinnacor(FakeTraitBackend& backend, const std::string& rows) {
  const std::string key = std::string("pinnacor_") + kPinnacorGenome;
  const std::string table = "reports/pinnacor/" + key + "/pinnacor_x.json";
  backend.requests[key] = {{"status", "completed"}, {"baseTableS3Key", table}};
  backend.files[table] = rows;
  return table;
}

}  // namespace ov::test
