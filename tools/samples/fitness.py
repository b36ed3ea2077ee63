"""Fitness sample."""

from common import SAMPLES, document, row, section, write

FRAYLING_2007 = ("Frayling TM, Timpson NJ, Weedon MN, et al. A common variant in the FTO gene is "
                 "associated with body mass index and predisposes to childhood and adult obesity. "
                 "Science. 2007;316(5826):889-894. PMID: 17434869.")


def dbsnp(rsid):
    return "https://www.ncbi.nlm.nih.gov/snp/" + rsid


def snp(rsid, gene, genotype, zygosity, benefit, pep, category, variant, highlight, extra_info="",
        citation="", copies=None, share=None):
    fields = {}
    if benefit is not None:
        fields["pepBenefit"] = benefit
    fields["pep"] = pep
    if copies is not None:
        fields["pepCopies"] = copies
    if share is not None:
        fields["genotypeFrequencyPct"] = share
    fields["category"] = category
    fields["variant"] = variant
    fields["publicationHighlight"] = highlight
    fields["extraInfo"] = extra_info
    fields["citation"] = citation
    return row(rsid, gene, genotype, zygosity, **fields)


def fitness():
    injury = [
        snp("rs12722", "COL5A1", "CT", "het", "partial", "C", "Tendon/Ligament, Flexibility",
            "3' UTR C/T", "Type V collagen sets the size of tendon fibres. The TT genotype was more "
            "common in people with Achilles tendinopathy in several case-control studies.",
            "Studies in South African and Australian athletes pointed the same way.\n\n\n\nRecord: "
            + dbsnp("rs12722") + ".", "dbSNP (" + dbsnp("rs12722") + ").", copies=1, share=50.8),
        snp("rs1800012", "COL1A1", "CC", "favorable_hom", "none", "A", "Ligament, injury", "Sp1",
            "Type I collagen is the main protein in tendons and ligaments. Meta-analyses linked the "
            "rare TT genotype (AA on this strand) to fewer ACL and tendon injuries.", "",
            "dbSNP: " + dbsnp("rs1800012"), copies=0, share=68.1),
        snp("rs1107946", "COL1A1", "AC", "het", "partial", "A", "Bone density, injury",
            "-1997G/T", "This COL1A1 promoter variant was studied for bone density and soft-tissue "
            "injuries together with the Sp1 variant.", copies=1, share=29.4),
        snp("rs679620", "MMP3", "CT", "het", "partial", "C", "Tendon", "Lys45Glu",
            "MMP3 helps tendons remodel; its variants were over-represented in people with tendon "
            "problems in some studies.", copies=1, share=49.5),
        snp("rs699947", "VEGFA", "CC", "favorable_hom", "full", "C", "Ligament/injury", "-2578C/A",
            "VEGFA controls new blood vessels in healing tissue; this promoter variant was studied "
            "for ACL ruptures.", copies=2, share=28.0),
        snp("rs2073711*", "CILP", "AG", "het", "partial", "G", "Injury", "Ile395Thr",
            "CILP, a cartilage protein, was studied for disc and tendon injuries in athletes.",
            copies=1, share=46.5),
        snp("rs13946", "COL5A1", "N/A", "no_call", "", "C", "Tendon", "BstUI",
            "A second COL5A1 variant studied alongside rs12722."),
    ]
    vo2 = [
        snp("rs4646994", "ACE", "N/A", "no_call", None, "I", "Endurance, Power", "I/D",
            "The ACE insertion/deletion was linked to endurance (I) and power (D) in many, but not "
            "all, studies.", "Most DNA chips cannot read this insertion/deletion."),
        snp("rs1799983", "NOS3", "GT", "het", "partial", "G", "Endurance, Heart", "Glu298Asp",
            "Endothelial nitric oxide synthase widens blood vessels during exercise; this variant "
            "was studied for endurance and blood pressure response to training.", copies=1,
            share=43.9),
        snp("rs17602729", "AMPD1", "GG", "favorable_hom", "full", "G", "Endurance, muscle",
            "C34T (Gln12Ter)", "Two copies of AMPD1 C34T (A on this strand) cause AMPD "
            "deficiency, linked to earlier muscle fatigue.", copies=2, share=77.9),
        snp("rs1042713", "ADRB2", "AG", "het", "partial", "G", "VO2 max", "Arg16Gly",
            "The beta-2 adrenergic receptor was studied for endurance performance and heart rate "
            "response to exercise.", copies=1, share=47.4),
        snp("rs8111989", "CKM", "CT", "het", "partial", "T", "Endurance", "NcoI",
            "Muscle creatine kinase was studied for VO2 max response to training.", copies=1,
            share=41.9),
        snp("rs1815739", "ACTN3", "CT", "het", "none", "CC", "Power, Sprint", "R577X",
            "ACTN3 makes a protein of fast muscle fibres. Two copies of the R allele (CC) were more "
            "common in sprinters and power athletes.", copies=1),
        snp("rs1544410", "VDR", "CT", "het", "partial", "C", "Muscle strength", "BsmI",
            "Vitamin D receptor variants were associated with muscle strength in lean-mass "
            "studies.", copies=1, share=46.9),
        snp("rs2070744", "NOS3", "TT", "favorable_hom", "full", "T", "Power", "-786T/C",
            "This NOS3 promoter variant was studied for power performance.", copies=2, share=31.2),
        snp("rs1800795", "IL6", "CG", "het", "partial", "G", "Recovery", "-174G/C",
            "IL-6 is released by working muscle; this promoter variant was studied for endurance "
            "and recovery with mixed results.", copies=1, share=45.7),
        snp("rs4880", "SOD2", "AG", "het", "partial", "G", "Recovery", "Val16Ala",
            "SOD2 neutralises superoxide in mitochondria; its variants were linked to markers of "
            "oxidative stress after exercise.", copies=1, share=49.1),
        snp("rs1050450", "GPX1", "GG", "favorable_hom", "full", "G", "Recovery, Selenium",
            "Pro198Leu", "GPX1 breaks down hydrogen peroxide using selenium.", copies=2,
            share=58.1),
        snp("rs1799945", "HFE", "CG", "het", "partial", "G", "Iron", "H63D",
            "H63D raises iron absorption; carriers tend to have higher iron stores.", copies=1,
            share=24.4),
    ]
    metabolism = [
        snp("rs9939609", "FTO", "AT", "het", "partial", "T", "BMI, Metabolism", "N/A",
            "The best-replicated body-weight variant, first reported in a large study of body mass "
            "index; later large studies found regular physical activity reduces its effect by "
            "about a quarter.", "Record: " + dbsnp("rs9939609") + ".", FRAYLING_2007,
            copies=1, share=47.2),
        snp("rs1801282", "PPARG", "CC", "favorable_hom", "none", "G", "Glucose/Metabolism",
            "Pro12Ala", "The Ala allele of PPARG was linked to better insulin sensitivity with "
            "exercise.", copies=0, share=78.0),
        snp("rs7903146", "TCF7L2", "CT", "het", "partial", "C", "Blood sugar", "N/A",
            "TCF7L2 affects insulin release; exercise improves insulin sensitivity across "
            "genotypes.", copies=1, share=40.7),
        snp("rs4988235", "MCM6", "AG", "het", "partial", "A", "Lactose", "-13910C/T",
            "This variant keeps the lactase gene active in adults (lactase persistence).",
            copies=1, share=42.1),
        snp("rs328", "LPL", "CC", "favorable_hom", "none", "G", "Cholesterol", "Ser447Ter",
            "The LPL Ser447Ter variant was linked to higher HDL cholesterol.", copies=0,
            share=80.8),
        snp("rs1801131", "MTHFR", "GT", "het", "partial", "T", "Methylation", "A1298C",
            "MTHFR A1298C has a small effect on folate use on its own.", copies=1, share=42.1),
        snp("rs9939609*", "FTO", "AT", "het", "partial", "T", "BMI", "N/A",
            "An imputed reading of the same FTO variant; the measured one above is used."),
    ]
    sections = [
        section("injury", "Tendons, ligaments and injury", injury),
        section("vo2", "Endurance, power and recovery", vo2),
        section("metabolism", "Metabolism", metabolism),
    ]
    references = [
        FRAYLING_2007,
        "GWAS Catalog (https://www.ebi.ac.uk/gwas/)",
        "https://www.ncbi.nlm.nih.gov/snp/",
    ]
    return document("fitness", "microarray", "female", sections, references,
                    )


if __name__ == "__main__":
    write(SAMPLES / "fitness_sample.json", fitness())
