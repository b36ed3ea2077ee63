"""Critical genetics samples (basic and whole genome) and the second-generation test document."""

from common import FIXTURES, SAMPLES, document, row, section, write

SAMPLE_NOTE = "Sample data: this result is made up to show how the report looks. "


def basic_row(rsid, gene, genotype, zygosity, condition, phenotype, commentary, refs=None):
    fields = {"condition": condition, "phenotype": phenotype, "commentary": commentary}
    if refs is not None:
        fields["paperReferences"] = refs
    return row(rsid, gene, genotype, zygosity, **fields)


def critical_basic():
    fh = "Familial hypercholesterolemia"
    hh = "Hereditary hemochromatosis"
    rows = [
        basic_row("rs5742904", "APOB", "CT", "het", fh, "High LDL cholesterol",
                  SAMPLE_NOTE + "In a real report, APOB R3527Q (familial defective apolipoprotein B) "
                  "raises LDL cholesterol from birth; a cholesterol test shows whether it does, and "
                  "raised cholesterol is very treatable.",
                  ["ClinVar", "https://www.ncbi.nlm.nih.gov/clinvar/?term=rs5742904",
                   "https://www.ncbi.nlm.nih.gov/snp/rs5742904"]),
        basic_row("rs11591147", "PCSK9", "GG", "favorable_hom", fh, "LDL cholesterol",
                  "PCSK9 R46L lowers LDL cholesterol; it is not a disease variant.", []),
        basic_row("rs28362286", "PCSK9", "N/A", "no_call", fh, "LDL cholesterol", ""),
        basic_row("rs1800562", "HFE", "GA", "het", hh, "Iron overload",
                  SAMPLE_NOTE + "C282Y is the main hemochromatosis variant.",
                  ["GeneReviews",
                   "https://www.ncbi.nlm.nih.gov/books/NBK1116/"]),
        basic_row("rs1799945*", "HFE", "CG", "het", hh, "Iron overload",
                  "H63D is common and matters mainly together with C282Y."),
        basic_row("rs1800730", "HFE", "AA", "favorable_hom", hh, "Iron overload", ""),
        basic_row("rs1042522", "TP53", "CG", "het", "Li-Fraumeni syndrome", "Cancer predisposition",
                  "TP53 Pro72Arg is a common change that many people carry; it is not a Li-Fraumeni "
                  "variant."),
        basic_row("rs78378222", "TP53", "TT", "favorable_hom", "Li-Fraumeni syndrome",
                  "Cancer predisposition", ""),
        basic_row("rs1805124", "SCN5A", "CC", "unfavorable_hom", "Brugada syndrome",
                  "Heart rhythm", "SCN5A H558R is a common variant."),
        basic_row("rs36053993", " MUTYH ", "GG", "favorable_hom", "MUTYH-associated polyposis",
                  "Colon polyps", ""),
        basic_row("rs1169288", "HNF1A", "AA", "favorable_hom", "MODY (HNF1A)", "Diabetes", ""),
        basic_row("rs1050828", "G6PD", "C", "favorable_hemi", "G6PD deficiency",
                  "Red blood cells", "G6PD lies on the X chromosome."),
        basic_row("rs5030868", "G6PD", "G", "favorable_hemi", "G6PD deficiency",
                  "Red blood cells", ""),
        basic_row("rs2229992", "APC", "N/A", "no_call", "Familial adenomatous polyposis",
                  "Colon polyps", ""),
    ]
    sections = [section("critical", "Critical genetics", rows)]
    references = [
        "ClinVar (https://www.ncbi.nlm.nih.gov/clinvar/)",
        "https://gnomad.broadinstitute.org/",
        "GeneReviews (https://www.ncbi.nlm.nih.gov/books/NBK1116/)",
    ]
    return document("critical_basic", "imputed", "male", sections, references,
                    )


ACMG_PMIDS = ["8696333", "25741868", "23788249", "27854360", "34012068", "35802134"]


def wgs_row(rsid, gene, genotype, zygosity, condition, pathogenicity, inheritance, research,
            pmids=None, book="", location=None):
    fields = {"condition": condition, "pathogenicity": pathogenicity, "inheritance": inheritance}
    if location is not None:
        fields["location"] = location
    fields["researchText"] = research
    fields["ncbiBookLink"] = book
    if pmids is not None:
        fields["pmids"] = pmids
    return row(rsid, gene, genotype, zygosity, **fields)


def critical_wgs():
    rows = [
        wgs_row("rs1042522", "TP53", "CC", "unfavorable_hom", "Li-Fraumeni syndrome", "Benign",
                "Autosomal dominant",
                "A common TP53 change (Pro72Arg) that many people carry; it is not a Li-Fraumeni "
                "variant.", []),
        wgs_row("rs1800562", "HFE", "GA", "het", "Hereditary hemochromatosis", "Pathogenic",
                "Autosomal recessive",
                SAMPLE_NOTE + "C282Y is the main hemochromatosis variant; one copy makes a carrier.",
                ACMG_PMIDS, "https://www.ncbi.nlm.nih.gov/books/NBK1116/"),
        wgs_row("N/A", "MYBPC3", "CT", "het", "Hypertrophic cardiomyopathy",
                "Uncertain significance", "Autosomal dominant",
                SAMPLE_NOTE + "A variant of uncertain significance is one that labs cannot yet "
                "classify; most are later found to be harmless.", None,
                "https://www.ncbi.nlm.nih.gov/books/NBK1116/", location="chr11 (sample location)"),
        wgs_row("rs4244285", "CYP2C19", "GA", "het", "Clopidogrel response", "drug response", "N/A",
                "CYP2C19*2 is a non-working copy that matters for some medicines (such as "
                "clopidogrel), not for a disease.", []),
        wgs_row("rs1799945", "HFE", "CG", "het", "Hereditary hemochromatosis",
                "Conflicting classifications of pathogenicity", "Autosomal recessive",
                "H63D is common and matters mainly together with C282Y."),
    ]
    conditions = [
        {"condition": "Hereditary hemochromatosis", "genes": ["HFE"], "locations": 42,
         "notAssessed": 0, "detected": 2},
        {"condition": "Hypertrophic cardiomyopathy",
         "genes": ["MYBPC3", "MYH7", "TNNT2", "TNNI3", "TPM1", "MYL2", "MYL3", "ACTC1", "PRKAG2"],
         "locations": 3120, "notAssessed": 14, "detected": 1},
        {"condition": "Familial hypercholesterolemia", "genes": ["LDLR", "APOB", "PCSK9"],
         "locations": 2841, "notAssessed": 9, "detected": 0},
        {"condition": "Li-Fraumeni syndrome", "genes": ["TP53"], "locations": 1,
         "notAssessed": 0, "detected": 1},
        {"condition": "Hereditary breast and ovarian cancer", "genes": ["BRCA1", "BRCA2", "PALB2"],
         "locations": 9876, "notAssessed": 31, "detected": 0},
        {"condition": "Malignant hyperthermia susceptibility", "genes": ["RYR1", "CACNA1S"],
         "locations": 512, "notAssessed": 1, "detected": 0},
        {"condition": "Lynch syndrome", "genes": ["MLH1", "MSH2", "MSH6", "PMS2"],
         "locations": 4410, "notAssessed": 0, "detected": 0},
    ]
    extra = {"conditions": conditions, "totals": {"locations": 20802, "notAssessed": 55}}
    sections = [section("detected", "Variants found", rows)]
    references = [
        "Richards S, Aziz N, Bale S, et al. Standards and guidelines for the interpretation of "
        "sequence variants: a joint consensus recommendation of the American College of Medical "
        "Genetics and Genomics and the Association for Molecular Pathology. Genet Med. "
        "2015;17(5):405-424. PMID: 25741868.",
        "ClinVar (https://www.ncbi.nlm.nih.gov/clinvar/)",
        "GeneReviews (https://www.ncbi.nlm.nih.gov/books/NBK1116/)",
    ]
    return document("critical_wgs", "wgs", "male", sections, references, extra=extra)


def v2_row(rsid, gene, genotype, zygosity, condition, variant_name, pathogenicity, reason,
           confidence, stars=None, review="", af=None, grpmax=None, low_penetrance=None, note="",
           clinvar=""):
    fields = {"condition": condition, "variantName": variant_name, "pathogenicity": pathogenicity,
              "reason": reason, "confidence": confidence}
    # No review stars, review status or population frequencies: real ClinVar and gnomAD figures
    # are not at hand here, and made-up ones would read as theirs.
    del stars, review, af, grpmax
    if low_penetrance is not None:
        fields["lowPenetrance"] = low_penetrance
    fields["acmgNote"] = note
    if clinvar:
        fields["clinvarUrl"] = "https://www.ncbi.nlm.nih.gov/clinvar/?term=" + clinvar
        fields["clinvarId"] = clinvar
    return row(rsid, gene, genotype, zygosity, **fields)


def critical_v2():
    hh = "Hereditary hemochromatosis"
    findings = [
        v2_row("rs1800562", "HFE", "GA", "het", hh, "p.Cys282Tyr", "Pathogenic",
               "hfe_c282y_h63d_compound", "higher", 2,
               "criteria provided, multiple submitters, no conflicts", 0.057, 0.069, True,
               "HFE C282Y is reported in two copies, or together with H63D.", "rs1800562"),
        v2_row("rs1799945", "HFE", "CG", "het", hh, "p.His63Asp",
               "Conflicting classifications of pathogenicity",
               "hfe_c282y_h63d_compound", "higher", 1, "criteria provided, single submitter",
               0.132, 0.153, True, "", "rs1799945"),
    ]
    unconfirmed = [
        v2_row("rs5742904", "APOB", "CT", "het", "Familial hypercholesterolemia", "p.Arg3527Gln",
               "Pathogenic", "dominant_one_copy", "low", 3, "reviewed by expert panel",
               0.00004, 0.0002, None, "", "rs5742904"),
    ]
    carriers = [
        v2_row("rs76151636", "ATP7B", "AC", "het", "Wilson disease", "p.His1069Gln", "Pathogenic",
               "recessive_carrier", "moderate", 2,
               "criteria provided, multiple submitters, no conflicts", 0.0016, 0.0029, None, "",
               "rs76151636"),
        v2_row("rs13078881", "BTD", "CG", "het", "Biotinidase deficiency", "p.Asp444His",
               "Pathogenic", "recessive_carrier", "higher", 0, "", 0.0381),
    ]
    not_reported = [
        v2_row("rs11591147", "PCSK9", "GT", "het", "Familial hypercholesterolemia", "p.Arg46Leu",
               "Conflicting classifications of pathogenicity",
               "pcsk9_awaiting_gain_of_function_review", "High", 1,
               "criteria provided, conflicting classifications", 0.0149),
        v2_row("", "GLA", "A", "unfavorable_hemi", "Fabry disease", "p.Asn215Ser", "Pathogenic",
               "not_validated_on_chip", "low", None, "", 0),
        v2_row("rs36053993", "MUTYH", "", "favorable_hom", "MUTYH-associated polyposis",
               "p.Gly396Asp", "Pathogenic", "hom_not_assessable", "", 4,
               "practice guideline", 0.0047, None, None, "", "rs36053993"),
    ]
    conditions = [
        {"condition": "Hereditary hemochromatosis", "genes": ["HFE"], "knownVariants": 1,
         "checked": 1, "notAssessed": 0, "detected": 1, "carriers": 0, "unconfirmed": 0},
        {"condition": "Familial hypercholesterolemia", "genes": ["LDLR", "APOB", "PCSK9"],
         "knownVariants": 2211, "checked": 312, "notAssessed": 41, "detected": 0, "carriers": 0,
         "unconfirmed": 1,
         "notAssessedBy": {"no_call": 12, "unreliable_probe": 25, "indel_not_validated": 4}},
        {"condition": "Hereditary breast and ovarian cancer", "genes": ["BRCA1", "BRCA2", "PALB2"],
         "knownVariants": 5120, "checked": 604, "notAssessed": 57, "detected": 0, "carriers": 0,
         "unconfirmed": 0},
        {"condition": "Wilson disease", "genes": ["ATP7B"], "knownVariants": 640, "checked": 88,
         "notAssessed": 2, "detected": 0, "carriers": 1, "unconfirmed": 0,
         "notAssessedBy": {"hom_not_assessable": 1, "not_validated_on_chip": 1}},
        {"condition": "Biotinidase deficiency", "genes": ["BTD"], "knownVariants": 160,
         "checked": 21, "notAssessed": 0, "detected": 0, "carriers": 1, "unconfirmed": 0},
        {"condition": "Fabry disease", "genes": ["GLA"], "knownVariants": 410, "checked": 57,
         "notAssessed": 3, "detected": 0, "carriers": 0, "unconfirmed": 0,
         "notAssessedBy": {"palindromic_hemizygous": 1, "het_on_male_x": 2}},
        {"condition": "long QT syndrome", "genes": ["KCNQ1", "KCNH2", "SCN5A"],
         "knownVariants": 1432, "checked": 198, "notAssessed": 6, "detected": 0, "carriers": 0,
         "unconfirmed": 0,
         "notAssessedBy": {"other_allele": 2, "no_read_rule": 1, "hom_not_assessable": 1,
                           "not_validated_on_chip": 1, "probe_retired": 1}},
        {"condition": "Malignant hyperthermia susceptibility", "genes": ["RYR1", "CACNA1S"],
         "knownVariants": 380, "checked": 45, "detected": 0},
    ]
    extra = {
        "masterVersion": "2025.06",
        "chip": {"cluster": "GSA-24v3", "clusterFiles": 12873},
        "qc": {"flags": ["many_rare_calls", "low_call_rate", "manual_review_pending"]},
        "totals": {"variantsInMaster": 31245, "checked": 4382, "findings": 2, "unconfirmed": 1,
                   "carriers": 2, "notReported": 3},
        "conditions": conditions,
    }
    sections = [
        section("findings", "Findings", findings),
        section("unconfirmed", "Unconfirmed results", unconfirmed),
        section("carriers", "Carrier results", carriers),
        section("not_reported", "Results we could not confirm", not_reported),
    ]
    references = ["ClinVar (https://www.ncbi.nlm.nih.gov/clinvar/)",
                  "https://gnomad.broadinstitute.org/"]
    return document("critical_basic", "v2", "male", sections, references, extra=extra)


if __name__ == "__main__":
    write(SAMPLES / "critical_basic_sample.json", critical_basic())
    write(SAMPLES / "critical_wgs_sample.json", critical_wgs())
    write(FIXTURES / "critical_basic_v2_test.json", critical_v2())
