/*
 * Seeds a FakeTraitBackend with one finished hormone report, so that screens under test can load
 * it without a network. The request record and the report files share a folder derived from one
 * genome id, which lets a test rebuild any path and then erase a field or force a failure on it.
 * The seeding has to happen before a screen is opened, because the screen reads the backend while
 * opening.
 */
#pragma once

#include <string>

#include "tests/app/trait_reports/fake_trait_backend.h"

namespace ov::test {

inline constexpr const char* kHormoneGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

inline std::string hormoneKey() {
  return std::string("hormone_") + kHormoneGenome;
}
// Ends in a slash, so a file name can be appended directly.
inline std::string hormoneFolder() {
  return "reports/hormone/" + hormoneKey() + "/";
}

// A completed hormone request whose files are all there: three genes (one only in the SNP rows),
// four SNPs (one unreadable, one without an established effect), a summary, explanations, one
// combination and a pathway analysis with a highlighted step and a whole-genome block.
inline void completedHormone(FakeTraitBackend& backend, bool withAnalysis = true) {
  // The record names four files; recommendations_table_x.json is stored beside them but has no key
  // in the record.
  const std::string folder = hormoneFolder();
  backend.requests[hormoneKey()] = {{"status", "completed"},
                                    {"baseTableS3Key", folder + "hormone_x.json"},
                                    {"explanationS3Key", folder + "explanations.txt"},
                                    {"holisticSummaryS3Key", folder + "summary.md"},
                                    {"pathwayDataS3Key", folder + "pathway.json"}};
  backend.files[folder + "recommendations_table_x.json"] = R"([
    {"Gene": "CYP19A1", "Full Gene Name": "aromatase", "Pathway": "estrogen_synthesis",
     "Overall Gene Activity": "Increased activity", "Activity Gene Copy 1": "Increased",
     "Effect on Hormone Balance": "More estrogen.", "Things to Avoid": "Alcohol",
     "Most Relevant Pharmaceutical Interventions": "None specified. Ask about inhibitors",
     "Position": "chr15", "rsid": "rs10046"},
    {"Gene": "COMT", "Pathway": "estrogen_metabolism", "Overall Gene Activity": "Typical"}])";
  // Copies of the risk allele per row: CYP19A1 C/T with T has one, SRD5A2 G|G with g has two (the
  // case and the separator differ on purpose), COMT A/- cannot be read, ESR1 C/T with C has one.
  // The tests' "3 of the 4" rests on these rows.
  backend.files[folder + "hormone_x.json"] = R"([
    {"Gene": "CYP19A1", "rsid": "rs10046", "Pathway": "estrogen_synthesis", "ALLELES": "C/T",
     "Risk Allele": "T", "Heterozygous Effect": "A little more estrogen."},
    {"Gene": "SRD5A2", "Full Gene Name": "reductase", "rsid": "rs523349",
     "Pathway": "testosterone_conversion", "ALLELES": "G|G", "Risk Allele": "g",
     "Homozygous Effect": "Less DHT."},
    {"Gene": "COMT", "rsid": "rs4680", "Pathway": "estrogen_metabolism", "ALLELES": "A/-",
     "Risk Allele": "A"},
    {"Gene": "ESR1", "rsid": "rs2234693", "Pathway": "estrogen_receptors", "ALLELES": "C/T",
     "Risk Allele": "C", "Heterozygous Effect": "No established change."}])";
  backend.files[folder + "explanations.txt"] = "## CYP19A1\nMakes estrogen from testosterone.\n";
  // The title and the "skip" line stand before the first "##" section; the views test expects the
  // title not to be shown.
  backend.files[folder + "summary.md"] =
      "# Genetic Hormone Profile Summary\nskip\n## **Estrogen**\nMore *estrogen* here.\n";
  // Without the analysis the interactions are empty too, so a test that waits for interactions
  // must keep the default.
  backend.files[folder + "pathway.json"] =
      withAnalysis
          ? R"({"interactions": [{"genes": ["CYP19A1", "SRD5A2"], "name": "More estrogen, less DHT",
        "condition": "Balance", "mechanism": "Aromatase up.", "severity": "HIGH",
        "recommendations": ["Talk to a doctor"]}],
      "pathway_analysis": {"takeaway": "Estrogen clean-up stands out.",
        "areas": [{"id": "estrogen", "title": "Estrogen clean-up", "stands_out": true,
                   "reading": "Slower.", "genes": [{"gene": "COMT", "direction": "slower"}]},
                  {"id": "androgen", "title": "Androgen balance", "stands_out": false,
                   "reading": "As in most people."}],
        "branches": [{"at": "Estradiol", "question": "Which way?", "reading": "4-OH.",
          "routes": [{"to": "2-OH", "genes": ["CYP1A1"], "activity": 2.0},
                     {"to": "4-OH", "genes": ["CYP1B1"], "activity": 0.5}]}],
        "steps": [{"from": "e2", "to": "oh4_e", "genes": ["CYP1B1"], "activity": 2.0,
                   "highlight": true, "drivers": [{"gene": "CYP1B1", "direction": "faster"}]},
                  {"from": "e1", "to": "e2", "genes": ["HSD17B1"]},
                  {"from": "e2", "to": "e1", "genes": ["HSD17B2"], "activity": 0.9}],
        "wgs": {"title": "", "repeats": [{"gene": "AR", "category": "not_read"}]}}})"
          : R"({"interactions": []})";
}

}  // namespace ov::test
