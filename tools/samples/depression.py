"""Depression sample and its side-effect companion."""

from common import SAMPLES, document, row, section, write

PHARMGKB = "PharmGKB variant annotations (https://www.pharmgkb.org/)"
UHR_2008 = ("Uhr M, Tontsch A, Namendorf C, et al. Polymorphisms in the drug transporter gene ABCB1 "
            "predict antidepressant treatment response in depression. Neuron. 2008;57(2):203-209. "
            "PMID: 18215618.")
CPIC_SSRI = ("Hicks JK, Bishop JR, Sangkuhl K, et al. Clinical Pharmacogenetics Implementation "
             "Consortium (CPIC) guideline for CYP2D6 and CYP2C19 genotypes and dosing of selective "
             "serotonin reuptake inhibitors. Clin Pharmacol Ther. 2015;98(2):127-134. PMID: 25974703.")


def response(rsid, gene, genotype, zygosity, klass, treatment, variant, highlight, citation,
             het_prediction=None, dose="", population=None):
    fields = {}
    if klass is not None:
        fields["class"] = klass
    fields["treatment"] = treatment
    fields["variant"] = variant
    if het_prediction is not None:
        fields["heterozygotePrediction"] = het_prediction
    fields["efficacyDose"] = dose
    if population is not None:
        fields["ethnicGroup"] = population
    fields["publicationHighlight"] = highlight
    fields["citation"] = citation
    return row(rsid, gene, genotype, zygosity, **fields)


def depression():
    antidepressants = [
        response("rs7997012", "HTR2A", "AG", "het", "SSRI", "citalopram", "intron 2 A>G",
                 "In a large citalopram trial (STAR*D), people with the A allele of this serotonin "
                 "2A receptor variant were somewhat more likely to respond than people with two G "
                 "alleles.", PHARMGKB, het_prediction="Increased", population="European"),
        response("rs1954787*", "GRIK4", "CT", "het", "SSRI", "citalopram", "C allele",
                 "In the same citalopram trial, a variant of the glutamate receptor gene GRIK4 was "
                 "linked to response: people with the C allele were somewhat more likely to improve.",
                 PHARMGKB, het_prediction="Increased", population="European"),
        response("rs2032583", "ABCB1", "CT", "het", "PGP", "citalopram, paroxetine, venlafaxine",
                 "intronic T>C",
                 "ABCB1 makes P-glycoprotein, a pump that moves some antidepressants out of the "
                 "brain. Carriers of the C allele reached remission more often on antidepressants "
                 "that the pump moves.", UHR_2008, het_prediction="Increased", population="European"),
        response("rs25531", "SLC6A4", "AA", "favorable_hom", "SSRI", "SSRI", "5-HTTLPR A/G",
                 "Studies of the serotonin transporter promoter linked its long, A-carrying form to "
                 "a somewhat better response to SSRIs as a group, mostly in people of European "
                 "ancestry; results were not consistent.", PHARMGKB, population="Undefined"),
        response("rs6295", "HTR1A", "GG", "unfavorable_hom", "SSRI", "fluoxetine, paroxetine", "C(-1019)G",
                 "Carriers of the G allele of this serotonin 1A receptor promoter variant responded "
                 "less well to SSRIs in several studies; other studies found no difference.",
                 PHARMGKB, population="European"),
        response("rs4244285", "CYP2C19", "GA", "het", "SSRI", "escitalopram, citalopram",
                 "CYP2C19*2",
                 "One copy of CYP2C19*2, a non-working copy, makes an intermediate metaboliser with "
                 "somewhat higher blood levels of escitalopram and citalopram; the guideline "
                 "suggests the usual starting dose.", CPIC_SSRI, het_prediction="",
                 dose="Dose and blood levels", population="Undefined"),
        response("rs2242446", "SLC6A2", "CT", "het", "SNRI", "SNRI", "T(-182)C",
                 "A promoter variant of the norepinephrine transporter was studied for response to "
                 "SNRIs in East Asian samples, with results that differed between studies.",
                 PHARMGKB, het_prediction="", population="East Asian"),
        response("rs6313", "HTR2A", "CT", "het", "TeCA", "mirtazapine", "T102C",
                 "HTR2A T102C was studied for response to mirtazapine in a Korean sample.", PHARMGKB, het_prediction="Increased",
                 population="East Asian"),
        response("rs3745274", "CYP2B6", "GT", "het", "NDRI", "bupropion", "CYP2B6*6 (516G>T)",
                 "CYP2B6*6 lowers the conversion of bupropion to its active form; it has been "
                 "studied mostly in smoking cessation.", PHARMGKB, het_prediction="",
                 dose="Dosage: blood levels of the active form", population="African American"),
        response("rs3892097", "CYP2D6", "N/A", "no_call", "TCA", "nortriptyline", "CYP2D6*4",
                 "CYP2D6*4 is a non-working copy of the enzyme that breaks down nortriptyline; "
                 "guidelines adjust the dose by the number of working copies.", PHARMGKB,
                 dose="Dose adjustment", population="Undefined"),
    ]
    other = [
        response("rs334558", "GSK3B", "TT", "favorable_hom", "lithium", "lithium", "-50T/C",
                 "GSK3B makes an enzyme that lithium inhibits; its promoter variant was studied for "
                 "lithium response in mood disorders, with mixed findings.", PHARMGKB),
        response("rs6265", "BDNF", "CT", "het", "ketamine", "ketamine", "Val66Met",
                 "In a small study of ketamine for hard-to-treat depression, people carrying the "
                 "Met allele improved less than people with two Val alleles.", PHARMGKB,
                 het_prediction="Decreased", population="Undefined"),
        response("rs4680", "COMT", "AG", "het", "ECT", "ECT", "Val158Met",
                 "COMT Val158Met was studied for response to electroconvulsive therapy; studies "
                 "disagree on which allele does better.", PHARMGKB, het_prediction=""),
        response("rs1360780", "FKBP5", "TT", "favorable_hom", "N/A", "N/A", "T allele",
                 "FKBP5 regulates the stress-hormone system. In one study, carriers of the T allele "
                 "responded faster to several antidepressants; later studies were mixed.", PHARMGKB,
                 population="Undefined"),
        response("rs6318", "HTR2C", "C", "favorable_hemi", None, "", "Cys23Ser",
                 "HTR2C lies on the X chromosome, so men carry one copy. It has been studied for "
                 "antidepressant response without a consistent result.", ""),
        response("rs6323", "MAOA", "T", "unfavorable_hemi", "MAOI", "phenelzine", "T941G",
                 "MAOA on the X chromosome makes the enzyme that MAO inhibitors block; its variants "
                 "were studied for antidepressant response with mixed results.", PHARMGKB),
    ]
    sections = [
        section("antidepressants", "Antidepressant response", antidepressants),
        section("other_treatments", "Other treatments", other),
    ]
    references = [UHR_2008, CPIC_SSRI, "https://www.pharmgkb.org/", "https://www.ncbi.nlm.nih.gov/snp/"]
    return document("depression", "microarray", "male", sections, references,
                    missing=["rs12248368"])


def side_effect(rsid, gene, genotype, zygosity, treatment, effects, klass, risk_allele, highlight,
                citation, copies=None, population=None):
    fields = {}
    if copies is not None:
        fields["riskAlleleCopies"] = copies
    fields["riskAllele"] = risk_allele
    fields["treatment"] = treatment
    fields["sideEffects"] = effects
    fields["class"] = klass
    if population is not None:
        fields["ethnicGroup"] = population
    fields["publicationHighlight"] = highlight
    fields["citation"] = citation
    return row(rsid, gene, genotype, zygosity, **fields)


def side_effects():
    rows = [
        side_effect("rs6311", "HTR2A", "CC", "unfavorable_hom", "citalopram, sertraline",
                    "sexual dysfunction", "SSRI", "C",
                    "In people taking SSRIs, two copies of the HTR2A -1438G allele (read as C on "
                    "this strand) were linked to more reports of sexual side effects.", PHARMGKB,
                    copies=2, population="Undefined"),
        side_effect("rs6313", "HTR2A", "CT", "het", "paroxetine", "nausea, discontinuation due to "
                    "side effects", "SSRI", "C",
                    "In older adults taking paroxetine, the C allele of HTR2A T102C was linked to "
                    "more people stopping treatment because of side effects.", PHARMGKB,
                    copies=1, population="European"),
        side_effect("rs4244285", "CYP2C19", "GA", "het", "escitalopram, citalopram",
                    "nausea, dizziness", "SSRI", "A",
                    "CYP2C19*2 is a non-working copy. Slower CYP2C19 activity raises blood levels of "
                    "escitalopram and citalopram, which has been linked to more side effects; one "
                    "copy has a smaller effect than two.", CPIC_SSRI, copies=1,
                    population="Undefined"),
        side_effect("rs1045642", "ABCB1", "AA", "favorable_hom", "citalopram", "nausea", "SSRI, PGP",
                    "G", "ABCB1 3435C>T was studied for side effects of antidepressants that "
                    "P-glycoprotein moves; findings were small and inconsistent.", PHARMGKB, copies=0),
        side_effect("rs4680", "COMT", "AG", "het", "venlafaxine, duloxetine", "Sweating, nausea",
                    "SNRI", "A",
                    "COMT Val158Met was studied for side effects of SNRIs; results were not "
                    "consistent.", PHARMGKB, population="European"),
        side_effect("rs3892097", "CYP2D6", "N/A", "no_call", "venlafaxine, paroxetine",
                    "nausea, dizziness", "SSRI, SNRI", "T",
                    "Non-working CYP2D6 copies raise blood levels of venlafaxine and paroxetine, "
                    "which has been linked to more side effects.", PHARMGKB, population="Undefined"),
        side_effect("rs1065852*", "CYP2D6", "AG", "het", "paroxetine, fluoxetine, N/A", "nausea",
                    "SSRI", "A",
                    "CYP2D6*10, common in East Asian populations, lowers enzyme activity; it was "
                    "studied for side effects of drugs that CYP2D6 breaks down.", PHARMGKB,
                    population="Han Chinese"),
        side_effect("rs6318", "HTR2C", "C", "favorable_hemi", "mirtazapine", "weight gain", "TeCA", "G",
                    "HTR2C variants were studied for weight gain on medicines that block this "
                    "receptor; as an X-chromosome gene, men carry one copy.", PHARMGKB),
        side_effect("rs2032583", "ABCB1", "CT", "het", "paroxetine", "N/A", "SSRI, PGP", "C",
                    "ABCB1 variants were studied for the overall tolerability of paroxetine without "
                    "a specific side effect standing out.", PHARMGKB, copies=1),
    ]
    sections = [section("side_effects", "Side-effect studies", rows)]
    references = [CPIC_SSRI, "https://www.pharmgkb.org/"]
    return document("depression_side_effects", "microarray", "male", sections, references)


if __name__ == "__main__":
    write(SAMPLES / "depression_sample.json", depression())
    write(SAMPLES / "depression_side_effects_sample.json", side_effects())
