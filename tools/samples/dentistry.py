"""Dentistry sample."""

from common import SAMPLES, document, row, section, write


def snp(rsid, gene, genotype, zygosity, effect, category, highlight, extra_info="", risk_allele="",
        protective_allele="", risk_strength=None, protective_strength=None, hemizygous=None):
    fields = {"effect": effect}
    if risk_strength is not None:
        fields["riskStrength"] = risk_strength
    if protective_strength is not None:
        fields["protectiveStrength"] = protective_strength
    fields["riskAllele"] = risk_allele
    fields["protectiveAllele"] = protective_allele
    fields["category"] = category
    fields["publicationHighlight"] = highlight
    fields["extraInfo"] = extra_info
    if hemizygous is not None:
        fields["hemizygous"] = hemizygous
    return row(rsid, gene, genotype, zygosity, **fields)


def dbsnp(rsid):
    return "https://www.ncbi.nlm.nih.gov/snp/" + rsid


def dentistry():
    enamel = [
        snp("rs17878486", "AMELX", "T", "unfavorable_hemi", "risk", "Enamel formation",
            "Amelogenin, made from AMELX on the X chromosome, is the main protein of developing "
            "enamel. This variant was linked to caries experience in several studies.",
            "dbSNP record: " + dbsnp("rs17878486") + ".", risk_allele="T", risk_strength="full",
            hemizygous=True),
        snp("rs12640848", "ENAM", "AG", "het", "risk", "Enamel formation",
            "Enamelin helps enamel crystals grow. This variant was linked to caries experience in "
            "children; one copy counts half.", "See " + dbsnp("rs12640848") + ".",
            risk_allele="G", risk_strength="partial"),
        snp("rs12640848*", "ENAM", "AG", "het", "risk", "Enamel formation",
            "A second study of the same variant, in children, pointed the same way.",
            "Same record as above (" + dbsnp("rs12640848") + ").", risk_allele="G",
            risk_strength="partial"),
        snp("rs2235091", "KLK4", "CC", "favorable_hom", "typical", "Enamel maturation",
            "KLK4 clears proteins from maturing enamel so that it can harden.", "",
            risk_allele="T"),
    ]
    saliva = [
        snp("rs1996315", "AQP5", "AG", "het", "protective", "Saliva flow",
            "AQP5 forms water channels in the salivary glands. This allele was associated with "
            "fewer cavities in one study; one copy counts half.", "", protective_allele="A", protective_strength="partial"),
        snp("rs923911", "AQP5", "AC", "het", "risk", "Saliva flow",
            "A second AQP5 variant was studied for enamel resisting acid; the result did not reach "
            "the panel's threshold.", "", risk_allele="C"),
        snp("rs2274327", "CA6", "CT", "het", "mixed", "Saliva pH",
            "Carbonic anhydrase VI helps saliva neutralise acid. Studies of this variant found "
            "effects in both directions, depending on the group studied.",
            dbsnp("rs2274327"), risk_allele="T", protective_allele="C", risk_strength="partial",
            protective_strength="partial"),
    ]
    immune = [
        snp("rs1800972", "DEFB1", "GG", "favorable_hom", "protective", "Antimicrobial defence",
            "Beta-defensin 1 is an antimicrobial protein in saliva. This genotype was associated "
            "with lower caries experience (DMFT scores) in one study.", "dbSNP: " + dbsnp("rs1800972") + ").",
            protective_allele="GG", protective_strength="full"),
        snp("rs11362", "DEFB1", "CT", "het", "risk", "Antimicrobial defence",
            "Another DEFB1 variant was associated with higher caries experience; one copy counts "
            "half.", "", risk_allele="T", risk_strength="partial"),
        snp("rs1126478", "LTF", "CT", "het", "protective", "Antimicrobial defence",
            "Lactoferrin binds iron that bacteria need. This variant was protective in "
            "heterozygotes only.", "", risk_allele="T", protective_allele="heterozygote",
            protective_strength="full"),
    ]
    other = [
        snp("rs5400", "GLUT2", "CT", "het", "risk", "Sugar preference",
            "Carriers of the Ile allele of GLUT2 (SLC2A2) Thr110Ile ate more sugar in a study of "
            "young adults, and more sugar means more cavities.", "", risk_allele="T",
            risk_strength="partial"),
        snp("rs1676303", "ESRRB", "N/A", "no_call", "", "Family studies",
            "ESRRB was linked to caries in family studies.", ""),
    ]
    sections = [
        section("enamel", "Enamel & tooth formation", enamel),
        section("saliva", "Saliva & pH", saliva),
        section("immune", "Immune defence", immune),
        section("other", "Other influences", other),
    ]
    references = [
        "https://www.ncbi.nlm.nih.gov/snp/",
        "GWAS Catalog (https://www.ebi.ac.uk/gwas/)",
        "https://gnomad.broadinstitute.org/",
    ]
    return document("dentistry", "microarray", "male", sections, references)


if __name__ == "__main__":
    write(SAMPLES / "dentistry_sample.json", dentistry())
