"""Celiac sample."""

from common import SAMPLES, document, row, section, write

MONSUUR_2008 = ("Monsuur AJ, de Bakker PI, Zhernakova A, et al. Effective detection of human leukocyte "
                "antigen risk alleles in celiac disease using tag single nucleotide polymorphisms. "
                "PLoS One. 2008;3(5):e2270. PMID: 18509540.")


SAMPLE_FIGURES = " (sample figures)"


def tag(rsid, genotype, zygosity, haplotype, positive):
    return row(rsid, "HLA-DQ", genotype, zygosity, haplotype=haplotype, positiveAllele=positive,
               model="Tag SNP")


def gene(rsid, name, genotype, zygosity, risk_allele, copies, model, odds="absent"):
    fields = {"riskAllele": risk_allele}
    if copies is not None:
        fields["riskAlleleCopies"] = copies
    if odds != "absent":
        fields["oddsRatio"] = odds
    fields["model"] = model
    return row(rsid, name, genotype, zygosity, **fields)


def celiac():
    hla = [
        tag("rs2187668", "CT", "het", "DQ2.5", "T"),
        tag("rs2395182", "GG", "favorable_hom", "DQ2.2", "T"),
        tag("rs7775228", "TT", "favorable_hom", "DQ2.2", "C"),
        tag("rs4713586", "AG", "het", "DQ4", "G"),
        tag("rs4639334*", "GG", "favorable_hom", "DQ7", "A"),
        tag("rs7454108", "TT", "favorable_hom", "DQ8", "C"),
    ]
    genes = [
        gene("rs3184504", "SH2B3", "CT", "het", "T", 1, "Additive", 1.2),
        gene("rs1464510", "LPP", "AA", "unfavorable_hom", "A", 2, "Additive", 1.3),
        gene("rs917997", "IL18RAP", "AG", "het", "A", 1, "Additive"),
        gene("rs6822844", "IL2-IL21", "GG", "unfavorable_hom", "G", 2, "Dominant", None),
        gene("rs2816316", "RGS1", "N/A", "no_call", "A", None, "Additive"),
    ]
    # Made-up figures, labelled as such in every group name: no study's numbers are at hand here.
    interpretation = [
        {"group": "DQ2.5/DQ2.5 or DQ2.5/DQ2.2" + SAMPLE_FIGURES, "rank": 1, "prevalencePct": 2.6, "antibodyPct": 18.0,
         "codes": ["00200", "10100"]},
        {"group": "DQ8/DQ8 or DQ8/DQ2" + SAMPLE_FIGURES, "rank": 2, "prevalencePct": 1.4, "antibodyPct": 10.0,
         "codes": ["00002", "00101", "10001"]},
        {"group": "DQ2.5 (one copy)" + SAMPLE_FIGURES, "rank": 3, "prevalencePct": 21.5, "antibodyPct": 7.2,
         "codes": ["00100", "00110"]},
        {"group": "DQ8 (one copy)" + SAMPLE_FIGURES, "rank": 4, "prevalencePct": 13.8, "antibodyPct": 4.0,
         "codes": ["00001", "00011"]},
        {"group": "DQ2.2/other risk types" + SAMPLE_FIGURES, "rank": 5, "prevalencePct": 9.1, "antibodyPct": 2.3,
         "codes": ["20000", "10000"]},
        {"group": "DQ2/DQ8 negative" + SAMPLE_FIGURES, "rank": 6, "prevalencePct": 51.6, "antibodyPct": 0.4,
         "codes": ["00000", "00010", "00020"]},
    ]
    extra = {"interpretation": interpretation,
             "interpretationNote": "Sample figures: the group percentages of this sample report "
                                   "are made up to show how the report looks; they do not come "
                                   "from any study.",
             "legacyGroup": "DQ2.5 heterozygous", "haplotypeCode": "01100"}
    sections = [
        section("hla", "HLA-DQ tag SNPs", hla),
        section("genes", "Other celiac genes", genes),
    ]
    references = [
        MONSUUR_2008,
        "GWAS Catalog (https://www.ebi.ac.uk/gwas/)",
        "https://www.ncbi.nlm.nih.gov/snp/",
    ]
    return document("celiac", "imputed", "female", sections, references, extra=extra,
                    missing=["rs13015714"])


if __name__ == "__main__":
    write(SAMPLES / "celiac_sample.json", celiac())
