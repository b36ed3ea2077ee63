"""Carrier sample."""

from common import SAMPLES, document, row, section, write


def c(rsid, gene, genotype, zygosity, topic, low_risk):
    return row(rsid, gene, genotype, zygosity, topic=topic, lowRiskAllele=low_risk)


def carrier():
    conditions = [
        c("rs887829", "UGT1A1", "TT", "unfavorable_hom", "Gilbert syndrome", "C"),
        c("rs1800562", "HFE", "GA", "het", "Hereditary hemochromatosis", "G"),
        c("rs1799945", "HFE", "CG", "het", "Hereditary hemochromatosis", "C"),
        c("rs28929474", "SERPINA1", "CT", "het", "Alpha-1 antitrypsin deficiency", "C"),
        c("rs17580", "SERPINA1", "TT", "favorable_hom", "Alpha-1 antitrypsin deficiency", "T"),
        c("rs78655421", " CTFR ", "GG", "favorable_hom", "Cystic fibrosis", "G"),
        c("rs75527207", "CFTR", "GG", "favorable_hom", "Cystic fibrosis", "G"),
        c("rs334", "HBB", "AA", "favorable_hom", "Sickle cell disease", "A"),
        c("rs77931234", "ACADM", "AA", "favorable_hom", "MCAD deficiency", "A"),
        c("rs5030858", "PAH", "N/A", "no_call", "Phenylketonuria", "C"),
        c("rs1050828", "G6PD", "C", "favorable_hemi", "G6PD deficiency", "C"),
    ]
    drugs = [
        c("rs4244285", "CYP2C19", "GA", "het", "Clopidogrel", "G"),
        c("rs12248368", "CYP2C19", "CC", "favorable_hom", "Clopidogrel", "C"),
        c("rs9923231", "VKORC1", "CT", "het", "Warfarin", "C"),
        c("rs1799853", "CYP2C9", "CC", "favorable_hom", "Warfarin", "C"),
        c("rs1057910", "CYP2C9", "AA", "favorable_hom", "Warfarin", "A"),
        c("rs1142345", "TPMP", "TT", "favorable_hom", "Thiopurines (azathioprine, mercaptopurine)", "T"),
        c("rs1800460", "TPMT", "CC", "favorable_hom", "Thiopurines (azathioprine, mercaptopurine)", "C"),
        c("rs4149056", "SLCO1B1", "N/A", "no_call", "Simvastatin", "T"),
        c("rs762551", "CYP1A2", "AC", "het", "Caffeine Metabolism", "A"),
        c("rs671", "ALDH2", "GG", "favorable_hom",
          "Alcohol Consumption, Smoking and Risk of Esophageal Cancer", "G"),
        c("rs1229984", "ADH1B", "CC", "favorable_hom",
          "Alcohol Consumption, Smoking and Risk of Esophageal Cancer", "C"),
        c("rs1799971", "OPRM1", "AA", "favorable_hom", "Heroin Addiction", "A"),
    ]
    sections = [
        section("carrier", "Carrier status", conditions),
        section("drug", "Drug response", drugs),
    ]
    references = [
        "ClinVar (https://www.ncbi.nlm.nih.gov/clinvar/)",
        "GeneReviews (https://www.ncbi.nlm.nih.gov/books/NBK1116/)",
        "CPIC guidelines (https://cpicpgx.org/guidelines/)",
        "https://www.pharmgkb.org/",
    ]
    return document("carrier", "microarray", "male", sections, references, missing=["rs113993960"])


if __name__ == "__main__":
    write(SAMPLES / "carrier_sample.json", carrier())
