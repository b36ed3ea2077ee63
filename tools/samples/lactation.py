"""Lactation sample."""

from common import SAMPLES, document, row, section, write


def dbsnp(rsid):
    return "https://www.ncbi.nlm.nih.gov/snp/" + rsid.replace("*", "")


def m(rsid, gene, genotype, zygosity, highlight, variant="", expected="", variant_allele="",
      citation=None):
    fields = {}
    if expected:
        fields["expectedAllele"] = expected
    if variant_allele:
        fields["variantAllele"] = variant_allele
    fields["variant"] = variant
    fields["publicationHighlight"] = highlight
    fields["citation"] = dbsnp(rsid) if citation is None else citation
    return row(rsid, gene, genotype, zygosity, **fields)


def lactation():
    sugars = [
        m("rs601338", "FUT2", "AA", "unfavorable_hom",
          "Two copies of W143X switch off FUT2, so the milk has little or no 2'-fucosyllactose "
          "(2'FL); this is the non-secretor type carried by about 1 in 5 mothers of European "
          "ancestry.", "W143X (428G>A)", "G", "A"),
        m("rs1047781", "FUT2", "AA", "favorable_hom",
          "A385T makes a partly active FUT2 enzyme (weak secretor); it is common in East Asia.",
          "A385T", "A", "T"),
        m("rs602662", "", "AA", "unfavorable_hom",
          "A marker linked to the FUT2 non-secretor variant; FUT2 variants of this kind are also "
          "linked to higher vitamin B12 levels.", "", "G", "A",
          "https://pubmed.ncbi.nlm.nih.gov/18776911/"),
        m("rs492602*", "FUT2", "GG", "unfavorable_hom",
          "Another marker linked to the non-secretor variant.", "", "A", "G"),
        m("rs28362459", "FUT3", "TG", "het",
          "One copy of this inactivating FUT3 variant; the other copy still makes Lewis-dependent "
          "milk sugars.", "T59G (Leu20Arg)", "T", "G"),
        m("rs3745635", "FUT3", "GG", "favorable_hom",
          "An inactivating FUT3 variant that was not found.", "G508A (Gly170Ser)", "G"),
        m("rs3894326", "FUT3", "N/A", "no_call",
          "A third inactivating FUT3 variant, not read from this data.", "T1067A (Ile356Lys)", "T",
          "A"),
    ]
    omega3 = [
        m("rs1535", "FADS2", "AG", "het",
          "Mothers with more copies of the minor FADS alleles had lower DHA in their milk; fish "
          "and DHA intake raised milk DHA in the same studies.", "", "A", "G"),
        m("rs174448", " fads2 ", "AG", "het",
          "A second FADS marker of the same milk DHA studies.", "", "A", "G"),
        m("rs174546", "FADS1", "CT", "het",
          "FADS1 variants shape how much arachidonic acid (ARA) and EPA the body makes.", "", "C",
          "T"),
        m("rs953413", "ELOVL2", "GG", "favorable_hom",
          "ELOVL2 lengthens omega-3 fatty acids on the way to DHA.", "", "G", "A"),
    ]
    choline = [
        m("rs7946", "PEMT", "CT", "het",
          "PEMT makes choline in the body; this variant lowers its activity and was linked to a "
          "higher choline need in some studies.", "V175M", "C", "T"),
        m("rs12325817*", "PEMT", "CG", "het",
          "A PEMT promoter variant linked to signs of choline shortage on low-choline diets.",
          "-744G>C", "G", "C"),
        m("rs12676", "CHDH", "GG", "favorable_hom",
          "CHDH turns choline into betaine.", "", "G", "T"),
        m("rs2236225", "MTHFD1", "GG", "favorable_hom",
          "MTHFD1 G1958A was linked to a higher choline need in some studies.", "G1958A", "G", "A"),
        m("rs3733890", "BHMT", "GG", "favorable_hom",
          "BHMT uses betaine, made from choline, to recycle homocysteine.", "", "G", "A"),
        m("rs1801133", "MTHFR", "CT", "het",
          "MTHFR C677T changes folate use, which puts more demand on choline.", "C677T", "C", "T"),
    ]
    experience = [
        m("rs9939609", "FTO", "AT", "het",
          "Among children carrying the FTO A allele, having been breastfed was linked to a lower "
          "BMI in some cohorts.", "", "T", "A"),
        m("rs53576", "OXTR", "GG", "favorable_hom",
          "Oxytocin receptor variants were studied for breastfeeding duration, with small "
          "effects.", "", "G", "A"),
        m("rs2254298", "OXTR", "A", "other",
          "A second oxytocin receptor variant; this reading could not be matched to the expected "
          "alleles.", "", "G", "A"),
    ]
    medications = [
        m("rs2231142", "ABCG2", "GT", "het",
          "ABCG2 (BCRP) pumps some medicines, such as nitrofurantoin, into milk; the Q141K variant "
          "lowers its activity.", "Q141K", "G", "T"),
    ]
    other = [
        m("rs4988235", "", "AG", "het",
          "The mother's lactase persistence variant; it does not change the lactose in milk.",
          "-13910C>T", "G", "A"),
    ]
    sections = [
        section("milk_sugars", "Milk sugars", sugars),
        section("omega3", "Omega-3 and omega-6", omega3),
        section("choline", "Choline and folate", choline),
        section("experience", "Breastfeeding experience", experience),
        section("medications", "Medicines in milk", medications),
        section("other", "Other findings", other),
    ]
    references = [
        "https://pubmed.ncbi.nlm.nih.gov/18776911/",
        "https://www.ncbi.nlm.nih.gov/snp/",
    ]
    return document("lactation", "microarray", "F", sections, references)


if __name__ == "__main__":
    write(SAMPLES / "lactation_sample.json", lactation())
