#include "app/trait_reports/category_fallbacks.h"

namespace ov {

// The built-in summaries per category, used when a report has no category breakdown of its own.
const std::vector<std::pair<std::string, std::string>> kHistamineCategoryFallback = {
    {"histamine intolerance",
     "In the Histamine Intolerance category, key genes regulate your body's ability to process and "
     "break down histamine. Genetic variations in these genes can affect histamine metabolism, "
     "leading to symptoms such as headaches, flushing, digestive issues, and skin reactions. "
     "Long-term strategies include following a low-histamine diet, avoiding aged and fermented "
     "foods, and supporting histamine breakdown with targeted supplements. Short-term "
     "interventions may include antihistamines and digestive enzymes to manage acute symptoms."},
    {"mast cell activation",
     "For Mast Cell Activation, critical genes control the stability and activation of mast cells, "
     "which release histamine and other inflammatory mediators. Genetic variants can lead to "
     "excessive mast cell activation, causing widespread symptoms including skin reactions, "
     "respiratory issues, and cardiovascular effects. Long-term management involves identifying "
     "and avoiding triggers, stabilizing mast cells with natural compounds like quercetin, and "
     "supporting immune balance. Short-term relief can be achieved with mast cell stabilizers and "
     "antihistamines."},
    {"dao deficiency",
     "In the DAO Deficiency category, the AOC1 gene (which produces diamine oxidase) is central to "
     "histamine breakdown in the digestive tract. Reduced DAO activity leads to increased "
     "histamine absorption and systemic symptoms. Genetic variations can significantly impact DAO "
     "enzyme function. Long-term strategies include avoiding DAO-blocking foods and medications, "
     "supporting enzyme production with cofactors like vitamin B6, copper, and vitamin C. "
     "Short-term interventions may include DAO enzyme supplements taken before meals."},
    {"histamine degradation",
     "For Histamine Degradation, genes involved in the breakdown pathways of histamine determine "
     "how efficiently your body clears excess histamine. Key enzymes include DAO (diamine oxidase) "
     "and HNMT (histamine N-methyltransferase). Genetic variants affecting these enzymes can slow "
     "histamine clearance, leading to accumulation. Long-term approaches focus on supporting both "
     "degradation pathways through nutrition and lifestyle. Short-term management includes enzyme "
     "supplementation and methylation support."},
    {"allergic reactions",
     "For Allergic Reactions, genes involved in IgE-mediated responses and allergic sensitization "
     "determine your susceptibility to allergies. These genetic factors work in concert with "
     "histamine receptors and mast cell function to produce allergic symptoms. Variations can "
     "affect the threshold for allergic responses and symptom severity. Long-term approaches "
     "include allergen avoidance, immune therapy, and natural antihistamines. Short-term "
     "management includes antihistamine medications and mast cell stabilizers."},
    {"gut health",
     "In the Gut Health category, genes affecting intestinal permeability, microbiome composition, "
     "and digestive enzyme production play crucial roles in histamine intolerance. The gut is a "
     "major site of histamine production and breakdown, with intestinal bacteria both producing "
     "and degrading histamine. Genetic variations affecting gut barrier function can increase "
     "histamine absorption. Long-term strategies include probiotic support with low-histamine "
     "strains, healing the gut lining, and supporting digestive enzymes. Short-term interventions "
     "may include L-glutamine and digestive enzyme supplementation."},
    {"histamine receptors",
     "In the Histamine Receptors category, genes encoding histamine receptors (H1R, H2R, H3R, H4R) "
     "determine your body's response to histamine. Genetic variations can affect receptor "
     "sensitivity and signaling, influencing allergic responses, inflammation, gastric acid "
     "production, and neurotransmitter function. Long-term strategies involve balancing receptor "
     "activity through diet and targeted interventions. Short-term relief includes "
     "receptor-specific antihistamines (H1 blockers for allergies, H2 blockers for gastric "
     "issues)."},
    {"immune system",
     "In the Immune System category, genes controlling immune function directly impact "
     "histamine-related symptoms. The immune system's interaction with histamine is bidirectional "
     "- histamine modulates immune responses, while immune activation triggers histamine release. "
     "Genetic variations can affect susceptibility to allergies, autoimmunity, and chronic "
     "inflammation. Long-term strategies focus on immune balance through gut health, vitamin D "
     "optimization, and avoiding immune triggers. Short-term support includes targeted supplements "
     "and stress management."},
    {"inflammation response",
     "For Inflammation Response, genes regulating inflammatory pathways interact closely with "
     "histamine metabolism. Key inflammatory mediators like IL-6, TNF-alpha, and NFkB can be "
     "triggered by histamine release and, in turn, affect histamine production. Genetic variants "
     "may predispose to heightened inflammatory responses. Long-term management includes "
     "anti-inflammatory diet patterns, omega-3 supplementation, and stress reduction. Short-term "
     "interventions may include natural anti-inflammatory compounds like curcumin and "
     "resveratrol."},
    {"methylation",
     "For Methylation, genes involved in methylation pathways (particularly MTHFR, COMT, and HNMT) "
     "are essential for histamine degradation via the HNMT enzyme. Methylation defects can impair "
     "histamine breakdown in the brain and other tissues. Genetic variants in methylation genes "
     "can significantly impact histamine tolerance. Long-term strategies include methylation "
     "support with activated B vitamins (methylfolate, methylcobalamin), betaine, and avoiding "
     "methylation-blocking substances. Short-term support includes SAMe or TMG supplementation to "
     "enhance methylation capacity."},
};

const std::vector<std::pair<std::string, std::string>> kSkincareCategoryFallback = {
    {"acne",
     "In the Acne category, the most important genes influencing skin health appear to be TNF and "
     "IL1B, due to their significant roles in inflammation, with TNF showing increased activity "
     "(up to 2-fold in homozygous variants) leading to higher acne severity (up to 1.5 times), and "
     "IL1B increasing inflammation by up to 1.8-fold. Genes like CYP1A1 and IGF1 show normal or "
     "slightly increased activity with manageable effects on acne risk through detoxification and "
     "sebum production. The overall strategy for long-term benefit involves reducing inflammation "
     "and sebum overproduction through a clean, low-glycemic diet, avoiding dairy and fried foods, "
     "and using anti-inflammatory supplements like turmeric or omega-3s. Short-term benefits can "
     "be achieved with pharmaceutical interventions such as 2.5% benzoyl peroxide or 0.1% "
     "adapalene gels to reduce lesions by up to 50%, alongside stress management to limit hormonal "
     "triggers."},
    {"anti-pollution",
     "For Anti-Pollution, key genes include CAT and SOD2, with CAT showing reduced activity (down "
     "to 83.75% overall) leading to increased oxidative stress (12.5–15%), and SOD2 with a slight "
     "reduction (to 90%) increasing stress by 10%. Genes like EPHX1 and PON1 have moderate "
     "reductions (to 92.5% and 87.5% activity) but are less critical. The long-term strategy "
     "focuses on minimizing exposure to pollutants using air purifiers and protective masks, while "
     "enhancing antioxidant defenses with dietary alpha-lipoic acid (200mg daily) and vitamin E "
     "(400 IU daily). Short-term, applying 15% vitamin C serums can boost antioxidant capacity by "
     "50%, providing immediate protection against oxidative damage from pollution."},
    {"blackheads",
     "In the Blackheads category, CYP17A1 and PPARG are the most impactful genes, with CYP17A1 "
     "showing normal activity but potential androgen increases (up to 20% if mutated), and PPARG "
     "slightly increasing sebum (5–10%) with activity at 1.05. The long-term strategy involves "
     "maintaining a balanced diet with healthy fats and omega-3s (1g daily) to regulate sebum, "
     "alongside consistent skincare with clay masks to extract debris. Short-term, using 2% "
     "salicylic acid toners can clear pores by 25–30%, reducing blackhead formation quickly, while "
     "avoiding poor skincare practices prevents exacerbation."},
    {"collagen",
     "For Collagen, COL1A1 and ELN are crucial, with COL1A1 maintaining normal activity (100%) "
     "vital for structural integrity, and ELN slightly reduced (to 95%) affecting stability by 5%. "
     "COL5A1 and others show moderate reductions (to 88.75%). The long-term strategy includes a "
     "protein-rich diet (1.2g/kg body weight) with proline and glycine-rich foods like bone broth, "
     "alongside UV protection with SPF 30+ to prevent degradation. Short-term, applying 10–20% "
     "vitamin C serums boosts collagen synthesis by 50%, and 0.1% copper peptide serums enhance "
     "elastin by 25%, supporting immediate skin firmness."},
    {"dark circles",
     "In Dark Circles, HERC2 and VEGFA are most significant, with HERC2 activity reduced to 50%, "
     "increasing visibility by 15%, and VEGFA increased to 1.45-fold, enhancing vascularity by "
     "12.5–15%. MC1R shows a milder reduction (to 90%). Long-term strategies involve improving "
     "circulation with 500mg horse chestnut extract and protecting against UV with SPF 30+. "
     "Short-term, 2% caffeine eye creams reduce darkness by 20%, and 2% niacinamide serums lessen "
     "vascularity by 20%, addressing immediate concerns while avoiding fatigue and salt intake."},
    {"detoxification",
     "For Detoxification, COMT and SOD2 are key, with COMT activity reduced to 60%, slowing detox "
     "by 40% and increasing oxidative stress by 20%, while SOD2 at 90% mildly affects toxin damage "
     "by 10%. EPHX1 and NQO1 have moderate impacts (92.5% and 87.5% activity). Long-term, focus on "
     "reducing toxin exposure with clean environments and supporting detox with 600mg NAC or 500mg "
     "magnesium daily. Short-term, 15% vitamin C + 1% vitamin E serums enhance antioxidant "
     "capacity fourfold, and 1% resveratrol serums boost detox by 25%, providing quick cellular "
     "protection."},
    {"dry skin",
     "In Dry Skin, FLG is the most critical gene, with activity at 1.25 (reflecting impairment), "
     "increasing TEWL by 1.5-fold and dryness risk by 5-fold in heterozygous cases. SPINK5 shows "
     "reduced activity (to 85%), increasing dryness by 0.75 times. Long-term strategies include "
     "maintaining skin barrier with omega-3 intake (1g daily) and using humidifiers to combat dry "
     "air. Short-term, 5–10% ceramide or urea creams reduce TEWL by 30–35%, offering immediate "
     "hydration, while avoiding harsh soaps and hot showers prevents further barrier disruption."},
    {"eczema",
     "For Eczema, FLG and IL6 are pivotal, with FLG increasing risk by up to 5-fold (activity at "
     "1.25 reflecting impairment), and IL6 increasing inflammation by 37.5% (activity at 1.375). "
     "SPINK5 and IL13 show milder effects (85% and 1.0625 activity). Long-term, focus on avoiding "
     "allergens and stress, while supporting skin with omega-3 (1g daily) and probiotics (500mg "
     "daily). Short-term, 1% hydrocortisone or 2% oat extract creams reduce flare-ups by 40–50%, "
     "providing quick relief, alongside anti-inflammatory diets to manage symptoms."},
    {"elasticity",
     "In Elasticity, FBLN5 and MMP9 are significant, with FBLN5 reduced to 70% activity, "
     "decreasing elasticity by 18%, while MMP9 remains normal (100%) but can degrade elastin if "
     "increased. ELN and TIMP1 show milder reductions (95% and 93.75%). Long-term, protect against "
     "UV with SPF 30+ and support tissue with 800 IU vitamin D or 2g MSM daily. Short-term, 0.1% "
     "copper peptide or 2% bakuchiol serums boost elasticity by 15–25%, while avoiding UV and "
     "stress prevents further loss."},
    {"hydration",
     "For Hydration, GBA and AQP3 are key, with GBA reduced to 83.75% activity, lowering ceramide "
     "by up to 12.5%, and AQP3 at 93.75%, decreasing hydration by 7.5–9%. ABCC11 shows normal "
     "activity (100%). Long-term, maintain moisture with 2.5L water daily, humidifiers, and "
     "omega-3 (1g daily). Short-term, 1% hyaluronic acid or 2% ceramide serums boost hydration by "
     "20–30%, while avoiding dry air and caffeine excess prevents dehydration."},
    {"oiliness",
     "In Oiliness, PPARG and VDR are notable, with PPARG slightly increased (1.05 activity), "
     "boosting sebum by 5–10%, and VDR reduced to 80%, increasing sebum by 12%. AR and others show "
     "normal activity (100%). Long-term, balance lipids with omega-3 (1g daily) and low-androgen "
     "diets. Short-term, 2% salicylic acid toners or 5% niacinamide serums reduce oil by 20–25%, "
     "and clay masks absorb excess by 30%, while avoiding oily foods prevents exacerbation."},
    {"pores",
     "For Pores, CYP17A1 and PPARG are influential, with CYP17A1 at normal activity (100%) but "
     "potentially increasing sebum by 15% if mutated, and PPARG at 1.05, boosting pore visibility "
     "by 5–10%. ABCC11 is normal (100%). Long-term, regulate sebum with balanced diets and omega-3 "
     "(1g daily). Short-term, 2% salicylic acid toners or 0.1% retinol serums reduce pore size by "
     "20–25%, while avoiding oily products prevents worsening."},
    {"psoriasis",
     "In Psoriasis, HLA-C and IL12B are critical, with HLA-C at normal activity (100%) but "
     "increasing risk by 2.5-fold if mutated, and IL12B reduced to 77.5%, raising risk by 1.1 "
     "times. TNF is normal (100%). Long-term, support immunity with 1000 IU vitamin D and "
     "anti-inflammatory diets. Short-term, 0.005% calcipotriol or 2% salicylic acid creams reduce "
     "plaques by 30–40%, while avoiding triggers like stress manages flare-ups."},
    {"puffiness",
     "For Puffiness, VEGFA and IL6 are key, with VEGFA increased to 1.45-fold, promoting fluid "
     "retention by 12.5–15%, and IL6 at 1.375, increasing inflammation by 10–20%. IL10 data is "
     "unavailable. Long-term, reduce salt (<2g/day) and manage stress with yoga. Short-term, 1% "
     "caffeine or 2% green tea eye creams reduce puffiness by 20–25%, while avoiding allergens "
     "prevents swelling."},
    {"redness",
     "In Redness, VEGFA and IL6 are significant, with VEGFA increased to 1.45-fold, enhancing "
     "redness by 15–30%, and IL6 at 1.375, increasing inflammation by 12.5–25%. TNF is normal "
     "(100%). Long-term, improve circulation with 500mg horse chestnut and adopt anti-inflammatory "
     "diets. Short-term, 2% niacinamide or 1% centella asiatica serums reduce redness by 20–30%, "
     "while avoiding UV and salt minimizes triggers."},
    {"sensitivity",
     "For Sensitivity, IL6 and TNF are key, with IL6 increased to 1.375, raising sensitivity by "
     "10–20%, and TNF normal (100%) but potentially increasing risk by 1.5 times if mutated. "
     "FCGR2A and IL13 are milder (100% and 1.0625). Long-term, avoid allergens and alcohol-based "
     "products, using fragrance-free care. Short-term, 1% bisabolol or 2% niacinamide serums calm "
     "by 15–30%, supporting immediate relief."},
    {"sun protection",
     "In Sun Protection, XPA and ERCC2 are critical, with XPA reduced to 75%, increasing UV damage "
     "by 20%, and ERCC2 at 88.75%, raising sensitivity by 7.5–10%. IRF4 and others are normal "
     "(100%). Long-term, use SPF 50+ and consume antioxidants like polypodium leucotomos (240mg "
     "daily). Short-term, 1% baicalin or 5% niacinamide serums reduce damage by 25–40%, while "
     "avoiding UV exposure prevents harm."},
    {"sun spots",
     "For Sun Spots, SLC24A5 and MC1R are key, with SLC24A5 reduced to 50%, increasing risk "
     "2-fold, and MC1R at 90%, raising risk by 1.25–1.5 times. TYR and others show moderate "
     "effects (83.75%). Long-term, use SPF 50+ and antioxidant foods like vitamin C-rich fruits. "
     "Short-term, 2% kojic acid or tranexamic acid serums fade spots by 20–30%, while avoiding sun "
     "exposure prevents worsening."},
    {"texture",
     "In Texture, FLG and COL1A1 are significant, with FLG at 1.25 (impairment), increasing "
     "roughness by 1–2-fold, and COL1A1 normal (100%). TGFB1 is mildly reduced (92.5%). Long-term, "
     "support barrier with ceramide-rich foods and protein diets (1.2g/kg). Short-term, 5% "
     "glycolic acid or 5% urea creams smooth by 25–30%, and 0.1% tretinoin boosts collagen by 80%, "
     "while avoiding dryness aids relief."},
    {"uneven skin tone",
     "For Uneven Skin Tone, HERC2 and TYRP1 are key, with HERC2 reduced to 50%, increasing "
     "unevenness by 15%, and TYRP1 at 88.75%, raising irregularities by 5–10%. OCA2 is at 86.25%. "
     "Long-term, use SPF 30+ and consume lycopene (10mg daily). Short-term, 2% alpha-arbutin or 5% "
     "niacinamide serums even tone by 15%, while avoiding sun and poor exfoliation prevents "
     "worsening."},
    {"whiteheads",
     "In Whiteheads, IGF1 and AR are significant, with IGF1 increased to 1.2, raising risk by 12%, "
     "and AR normal (100%) but potentially increasing sebum by 15% if mutated. ABCA1 is normal "
     "(100%). Long-term, limit dairy (<200ml/day) and adopt low-androgen diets. Short-term, 5% "
     "niacinamide or 0.1% retinol serums reduce sebum by 20–30%, while avoiding dairy prevents "
     "exacerbation."},
    {"wrinkles",
     "For Wrinkles, GPX1 and SOD2 are critical, with GPX1 reduced to 92.5%, increasing wrinkle "
     "depth by 5–10%, and SOD2 at 90%, raising oxidative stress by 12.5%. COL1A1 and others are "
     "normal or mildly reduced. Long-term, protect with SPF 30+ and consume antioxidants like "
     "CoQ10 (100mg daily). Short-term, 15% vitamin C serums boost antioxidants fourfold, and "
     "avoiding pollution or stress minimizes damage."},
};

}  // namespace ov
