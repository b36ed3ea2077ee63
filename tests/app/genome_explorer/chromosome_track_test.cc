// The chromosome track without widgets: the view window, gene rows, pin stacks, labels, hit tests
// and the screen's texts; the finding sheet's and gene view's readings.
#include <gtest/gtest.h>

#include "app/genome_explorer/chromosome_screen_model.h"
#include "app/genome_explorer/finding_reading.h"
#include "app/genome_explorer/gene_findings.h"
#include "app/genome_explorer/genome_text_layouts.h"
#include "app/genome_explorer/track_painter.h"
#include "app/genome_explorer/track_window.h"

namespace ov {
namespace {

using json::Json;

// Chromosome 5 is 50 Mb with two bands; "TINY" is shorter than the narrowest view.
GenomeReference trackReference() {
  // The two bands of chromosome 5 meet at 20 Mb, which several tests use as the border between
  // p13.1 and q31.2.
  const Json cytobands = Json::parse(R"({"chromosomes": [
    {"chrom": "5", "length": 50000000, "centromere": [20000000, 21000000],
     "bands": [[0, 20000000, "p13.1", "gneg"], [20000000, 50000000, "q31.2", "gpos50"]]},
    {"chrom": "TINY", "length": 15000, "bands": [[0, 15000, "p1", "gneg"]]}]})");
  // G1 to G5 share one span, so they must compete for rows; COVA and OTHER overlap nothing.
  const Json genes = Json::parse(R"({"genes": {"5": [
    ["COVA", 1000000, 1200000, "+"], ["OTHER", 2000000, 2100000, "-"],
    ["G1", 10000000, 10100000, "+"], ["G2", 10000000, 10100000, "+"],
    ["G3", 10000000, 10100000, "+"], ["G4", 10000000, 10100000, "+"],
    ["G5", 10000000, 10100000, "+"], ["NOPANEL", 30000000, 30100000, "+"]]}})");
  // Each pair under "bands" is a band index and a locked count, so [1, 7] puts 7 locked carrier
  // SNPs in q31.2. "genes" lists the panels that could read a gene; COVA and NOPANEL have no entry
  // there.
  const Json locked = Json::parse(R"({"reports": {"carrier": {"bands": {"5": [[1, 7]]}}},
    "genes": {"OTHER": ["carrier"], "G1": ["nutrition"], "G2": ["nutrition"], "G3": ["nutrition"],
              "G4": ["nutrition"], "G5": ["nutrition"]}})");
  return GenomeReference::fromJson(cytobands, genes, locked);
}

// Every finding made here lies on chromosome 5 with letters C/T and one variant copy, so the tests
// differ only in place, gene and panels. Each source gets an empty row, in the order given.
GenomeFinding finding(std::string rsid, std::int64_t pos, std::string gene,
                      std::vector<std::string> sources = {"nutrition"}) {
  GenomeFinding f;
  f.rsid = std::move(rsid);
  f.chrom = "5";
  f.pos = pos;
  f.gene = std::move(gene);
  f.alleles = Alleles{"C", "T"};
  f.altCount = 1;
  for (std::string& source : sources)
    f.rows.emplace_back(std::move(source), Json::object());
  return f;
}

class ChromosomeTrackTest : public ::testing::Test {
 protected:
  // Builds a screen on chromosome 5 only. The reference is shared between the models of a test,
  // while findings and ghosts are handed over to the model.
  ChromosomeScreenModel model(std::vector<GenomeFinding> findings,
                              std::vector<GhostBand> ghosts = {}) {
    ChromosomeScreenArguments arguments;
    arguments.chrom = "5";
    arguments.reference = reference_;
    arguments.findings = std::move(findings);
    arguments.ghosts = std::move(ghosts);
    return ChromosomeScreenModel(std::move(arguments));
  }

  std::shared_ptr<const GenomeReference> reference_ =
      std::make_shared<const GenomeReference>(trackReference());
};

TEST_F(ChromosomeTrackTest, TheViewStaysInsideTheChromosome) {
  // A new window shows the whole chromosome. zoomBy multiplies the span, so 2 zooms out and 0.5
  // zooms in.
  TrackWindow window(50'000'000);
  window.zoomBy(2);
  EXPECT_EQ(window.start(), 0);
  EXPECT_EQ(window.end(), 50'000'000) << "zooming out from the whole chromosome keeps it whole";

  // The second argument is the span, not the end. Halving 30,000 gives 15,000, which is raised to
  // the minimum of 20,000.
  window.setView(1'000'000, 30'000);
  window.zoomBy(0.5);
  EXPECT_EQ(window.span(), 20'000) << "never narrower than 20 kb";

  // A width of 1032 leaves 1000 px of track between margins of 16 px. Dragging 5000 px to the left
  // is five track widths, or 10 Mb at this span, so the view must stop at the chromosome's end.
  window.setView(49'000'000, 2'000'000);
  window.beginGesture(500, 1032);
  window.updateGesture(500 - 5000, 1032, 1);  // dragged far past the right end
  EXPECT_EQ(window.end(), 50'000'000);
  // One track width is the full span of 2 Mb, so the start would become 500,000 - 2,000,000 =
  // -1,500,000. It is held at 0 and the span is kept, so the view is shifted and not cut.
  window.setView(500'000, 2'000'000);
  window.beginGesture(500, 1032);
  window.updateGesture(500 + 1000, 1032, 1);  // a whole track width to the right
  EXPECT_EQ(window.start(), 0);
  EXPECT_EQ(window.span(), 2'000'000);

  // The minimum span of 20 kb can't fit in 15 kb, so the chromosome's length wins over both the
  // minimum and the requested view.
  TrackWindow tiny(15'000);
  tiny.setView(100, 5'000);
  EXPECT_EQ(tiny.start(), 0);
  EXPECT_EQ(tiny.end(), 15'000) << "a chromosome shorter than the narrowest view shows whole";

  // 20 px minus the two margins is negative, so there is no track to divide by and the middle is
  // returned. In a 1032 px width, x 16 is the track's first pixel, and x 2000 would give 1984 /
  // 1000, which is limited to 1.
  EXPECT_EQ(TrackWindow::fraction(10, 20), 0.5) << "a track too narrow to draw into";
  EXPECT_EQ(TrackWindow::fraction(16, 1032), 0);
  EXPECT_EQ(TrackWindow::fraction(2000, 1032), 1);
}

TEST_F(ChromosomeTrackTest, GeneRowsFollowTheScale) {
  ChromosomeScreenModel screen = model({finding("rs1", 1'100'000, "COVA")});
  // COVA has a finding; OTHER only a panel; NOPANEL neither and is never drawn.
  const auto genesAt = [&](double span) {
    screen.window().setView(0, span);
    std::vector<std::string> shown;
    const TrackLayout layout = screen.layout(1032);
    for (const auto& row : layout.geneRows())
      shown.push_back(row.gene->symbol + (row.labelled ? "" : "?"));
    return shown;
  };
  // 15 Mb is the widest span that still shows uncovered genes; one base more leaves only genes
  // with a finding. The zoom hint below switches at the same limit.
  EXPECT_EQ(genesAt(15'000'000),
            (std::vector<std::string>{"COVA", "OTHER?", "G1?", "G2?", "G3?", "G4?"}))
      << "uncovered genes are drawn unlabelled; the fifth overlapping gene finds no row";
  EXPECT_EQ(genesAt(15'000'001), (std::vector<std::string>{"COVA"}));
  screen.window().setView(0, 15'000'001);
  EXPECT_TRUE(screen.layout(1032).showsZoomHint());
  screen.window().setView(0, 15'000'000);
  EXPECT_FALSE(screen.layout(1032).showsZoomHint());
}

TEST_F(ChromosomeTrackTest, PinsStackAndStacksAreLabelled) {
  // One base pair is about 0.0002 px at the whole chromosome: these sit within 12 px.
  ChromosomeScreenModel screen =
      model({finding("rs1", 5'000'000, "A"), finding("rs2", 5'000'100, "A"),
             finding("rs3", 5'000'200, "B"), finding("rs4", 5'000'300, "C"),
             finding("rs5", 5'000'400, "D")});
  // 50 Mb over 1000 px is 50 kb per pixel, so the 400 bases between rs1 and rs5 are far less than
  // a pixel. The five pins fall into two stacks because a stack holds at most four.
  const TrackLayout layout = screen.layout(1032);
  ASSERT_EQ(layout.stacks().size(), 2u);
  std::vector<double> heights;
  for (const auto& pin : layout.stacks()[0])
    heights.push_back(pin.centre.y);
  // Pins climb from y 286 in steps of 15 px. The fifth pin starts a new stack at the base height.
  EXPECT_EQ(heights, (std::vector<double>{286, 271, 256, 241}));
  EXPECT_EQ(layout.stacks()[1][0].centre.y, 286);
  const auto labels = layout.stackLabels();
  ASSERT_EQ(labels.size(), 1u) << "the second label would crowd the first";
  // The number counts further genes, not pins: the first stack holds A, A, B and C, so two genes
  // follow A. With A, A and B below, it is "+1" although three pins are stacked.
  EXPECT_EQ(labels[0].text, "A +2");

  ChromosomeScreenModel twoGenes =
      model({finding("rs1", 5'000'000, "A"), finding("rs2", 5'000'100, "A"),
             finding("rs3", 5'000'200, "B")});
  EXPECT_EQ(twoGenes.layout(1032).stackLabels().at(0).text, "A +1");
}

TEST_F(ChromosomeTrackTest, TapsFindPinsGoldSpansAndBands) {
  // The ghost covers the same span as band q31.2, so at one x only the height decides whether a
  // tap means the band or the gold span.
  GhostBand ghost;
  ghost.chrom = "5";
  ghost.band = {20'000'000, 50'000'000, "q31.2", "gpos50"};
  ChromosomeScreenModel screen = model({finding("rs1", 1'000'000, "COVA")}, {ghost});
  const TrackLayout layout = screen.layout(1032);
  const double x = layout.x(30'000'000);
  EXPECT_NE(layout.ghostAt({x, 95}), nullptr);
  EXPECT_EQ(layout.ghostAt({x, 70}), nullptr) << "y 70 is the band, not the gold span";
  EXPECT_EQ(layout.ghostAt({x, 104}), nullptr);
  // A pin is hit within 18 px of its centre, compared as squares: 10² + 10² = 200 is under 18² =
  // 324, while 13² + 13² = 338 is over.
  const double pinX = layout.x(1'000'000);
  EXPECT_EQ(layout.findingAt({pinX + 10, 286 + 10}), layout.pins()[0].finding);  // 200 < 324
  EXPECT_EQ(layout.findingAt({pinX + 13, 286 + 13}), nullptr);                   // 338
  EXPECT_EQ(screen.info().cytoBandAt(std::llround(30'000'000.0))->name, "q31.2");
}

TEST_F(ChromosomeTrackTest, ANarrowTrackDrawsWithoutACrash) {
  ChromosomeScreenModel screen = model({finding("rs1", 1'000'000, "COVA")});
  // Widths up to 32 px leave nothing between the margins, and 33 leaves a single pixel.
  for (double width : {1.0, 20.0, 32.0, 33.0}) {
    const TrackLayout layout = screen.layout(width);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 314);
    cairo_t* cr = cairo_create(surface);
    GenomeTextLayouts texts;
    paintTrack(cr, layout, nullptr, texts);
    // A cairo context keeps its first error, so one check after painting covers every drawing
    // call. EXPECT, unlike ASSERT, lets the destroy calls below run after a failure.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << width;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    (void)layout.findingAt({10, 286});
  }
}

TEST_F(ChromosomeTrackTest, HeaderAndListRows) {
  ChromosomeScreenModel screen =
      model({finding("rs1", 1'000'000, "COVA", {"nutrition", "carrier"})});
  // The view runs from 10 to 30 Mb and touches both bands; the header names the one that starts at
  // its midpoint, 20 Mb.
  screen.window().setView(10'000'000, 20'000'000);
  EXPECT_EQ(screen.headerRange(), "10 Mb \u2013 30 Mb  \u00b7  5q31.2");
  // The count covers the whole chromosome: rs1 at 1 Mb is left of the view and still counts, which
  // is also why its row has inView false.
  EXPECT_EQ(screen.headerCount(), "1 of your SNPs here");
  const auto rows = screen.listRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "COVA  \u00b7  " + rows[0].finding->genotypeLabel());
  EXPECT_EQ(rows[0].subtitle, "rs1  \u00b7  5p13.1  \u00b7  Nutrition, Carrier");
  EXPECT_FALSE(rows[0].inView);
}

TEST(FindingReadingTest, LegacyReadingsAndReferenceFlags) {
  // With a single copy and no variant, the carried letter is the reference one. A reading that
  // says the flagged allele is carried therefore means that the reference allele is flagged, and a
  // note says so.
  GenomeFinding hemi;
  hemi.alleles = Alleles{"A"};
  hemi.altCount = 0;
  const Json unfavorable = {{"_zygosity", "unfavorableHom"}};
  EXPECT_EQ(
      legacyPanelReading(unfavorable, hemi),
      "Your single copy carries the flagged allele. Here the allele it flags is the reference "
      "one");
  // Now the carried letter is the variant, so the flagged allele is not the reference one and the
  // note goes away.
  hemi.altCount = 1;
  EXPECT_EQ(legacyPanelReading(unfavorable, hemi), "Your single copy carries the flagged allele");

  // The reverse deduction: both copies are variants and neither is flagged, which leaves the
  // reference allele as the flagged one.
  GenomeFinding homAlt;
  homAlt.alleles = Alleles{"A", "A"};
  homAlt.altCount = 2;
  EXPECT_EQ(legacyPanelReading({{"_zygosity", "favorableHom"}}, homAlt),
            "No copies of the allele this panel flags. Here the allele it flags is the reference "
            "one");
  GenomeFinding het;
  het.alleles = Alleles{"A", "G"};
  het.altCount = 1;
  // With one copy of each allele, the zygosity can't tell which of the two is flagged, so the
  // answer is no.
  EXPECT_FALSE(flagsReferenceAllele({{"_zygosity", "het"}}, het));
  EXPECT_EQ(legacyPanelReading({{"pepBenefit", "partial"}, {"pep", "C"}}, het),
            "Partial benefit: one copy of the performance-linked allele (C)");
  EXPECT_EQ(legacyPanelReading({{"pepBenefit", "notRead"}}, het),
            "No reading for this SNP in your data");

  const auto lines = legacyPanelLines({{"topic", "Folate"},
                                       {"category", "Other"},
                                       {"phenotype", "T"},
                                       {"effect", "E"},
                                       {"treatment", "X"},
                                       {"commentary", "N"}});
  // Six fields go in and four lines come out, with Topic first and Treatment last, so two of the
  // fields yield no line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"Topic", "Folate"}));
  EXPECT_EQ(lines[3].first, "Treatment");
}

TEST(FindingReadingTest, StrandAmbiguousFindingsAndNoCalls) {
  GenomeFinding ambiguous;
  // A and T pair with each other, so this genotype reads the same from either strand. Even with a
  // known reference A, T can't be called the variant.
  ambiguous.alleles = Alleles{"A", "T"};
  ambiguous.ref = "A";
  const auto terms = findingTerms(ambiguous, true);
  EXPECT_NE(std::find(terms.begin(), terms.end(), "strand_ambiguous"), terms.end());
  EXPECT_TRUE(
      genotypeNote(ambiguous).starts_with("Your letters can't be matched to a single DNA "
                                          "strand"));
  EXPECT_FALSE(isVariantLetter(ambiguous, "T")) << "no letter is highlighted";

  // A default finding has no letters, which is how a no-call is represented.
  GenomeFinding noCall;
  EXPECT_EQ(genotypeNote(noCall), "One letter comes from each parent.");
  const auto noCallTerms = findingTerms(noCall, false);
  EXPECT_EQ(noCallTerms, (std::vector<std::string>{"genotype", "variant", "rsid", "no_call"}));
}

TEST(GeneFactsTest, PanelsAreListedAndCounted) {
  const GenomeReference reference = trackReference();
  std::vector<GenomeFinding> findings = {finding("rs1", 1'100'000, "COVA", {"carrier"}),
                                         finding("rs2", 1'000'000, "cova", {"nutrition", "detox"})};
  // Without a variant count rs2 still counts as read but not as carried, hence "2 SNPs" and "1 of
  // them" in the summary.
  findings[1].altCount.reset();
  // The name is trimmed and compared without case, so " cova " finds both "COVA" and "cova".
  const GeneFacts facts = geneFacts(findings, " cova ", reference);
  ASSERT_EQ(facts.findings.size(), 2u);
  EXPECT_EQ(facts.findings[0]->rsid, "rs2") << "by position";
  EXPECT_EQ(facts.title, "cova");
  EXPECT_EQ(facts.summary(),
            "Your Nutrition, Detox and Carrier panels read 2 SNPs in cova; you carry a variant at "
            "1 of them.");
  EXPECT_EQ(joinLabels({"A", "B"}), "A and B");

  // A gene without findings still gets its location from the reference: 2,000,000 to 2,100,000 is
  // 100 kb inside p13.1.
  const GeneFacts none = geneFacts(findings, "OTHER", reference);
  EXPECT_EQ(none.summary(), "None of your panels read this gene yet.");
  EXPECT_EQ(none.locationLine(), "Chromosome 5 (5p13.1)  \u00b7  100 kb long");
}

}  // namespace
}  // namespace ov
