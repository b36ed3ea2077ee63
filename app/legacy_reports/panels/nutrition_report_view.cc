#include "app/legacy_reports/panels/nutrition_report_view.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/separator.h>
#include <sigc++/adaptors/track_obj.h>

#include <cmath>
#include <utility>

#include "app/legacy_reports/panels/detox_pathway_diagram.h"
#include "app/legacy_reports/panels/marked_box.h"
#include "app/legacy_reports/panels/nutrition_advice_cards.h"
#include "app/legacy_reports/panels/nutrition_balance_view.h"
#include "app/legacy_reports/panels/nutrition_variant_element.h"
#include "app/legacy_reports/panels/nutrition_view_status.h"
#include "app/legacy_reports/widgets/open_in_browser.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "app/pathway_patterns/detox_pattern_card.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/focus.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/segmented_button.h"
#include "ui/theme.h"

namespace ov {

namespace {

const ReportTextStyle kGrey12{.size = 12, .color = report_colors::slate};
const ReportTextStyle kGrey13{.size = 13, .color = report_colors::slate};
constexpr const char* kPrice = "$37 one-time, lifetime access.";
constexpr int kArrowSize = 24;
constexpr int kArrowGap = 8;
constexpr const char* kStoreButton = "See the report in the store";

Gtk::Button& filledButton(const std::string& text) {
  auto* button = Gtk::manage(new Gtk::Button(text));
  ui::setWidgetCss(*button,
                   "background-image: none; background-color: #008080; color: white; "
                   "font-weight: 600; border: none; border-radius: 10px; padding: 8px 16px;");
  button->set_halign(Gtk::ALIGN_START);
  return *button;
}

std::vector<BarSegment> copySegments(std::int64_t two, std::int64_t one, std::int64_t typical,
                                     std::int64_t notRead) {
  return {{copyStatus(CopyStatus::twoCopies), two},
          {copyStatus(CopyStatus::oneCopy), one},
          {copyStatus(CopyStatus::typical), typical},
          {copyStatus(CopyStatus::notInData), notRead}};
}

}  // namespace

NutritionReportView::NutritionReportView(LegacyReport report, ReportQuery query,
                                         const desktop::Launcher& launcher, bool detox,
                                         std::string upgradeUrl, bool showPattern,
                                         std::shared_ptr<NutritionViewState> state,
                                         PathwayPatternServices* patterns, std::string genome)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      report_(std::move(report)),
      query_(std::move(query)),
      launcher_(launcher),
      detox_(detox),
      upgradeUrl_(std::move(upgradeUrl)),
      showPattern_(showPattern),
      state_(state ? std::move(state) : std::make_shared<NutritionViewState>()),
      patterns_(patterns),
      genome_(std::move(genome)) {
  set_name("nutrition-report-view");
  state_->patternListener = this;
  state_->onPatternChanged = [this] { rebuildLater(); };
  build();
}

NutritionReportView::~NutritionReportView() {
  if (state_->patternListener == this) {
    state_->patternListener = nullptr;
    state_->onPatternChanged = nullptr;
  }
}

void NutritionReportView::updatePattern() {
  if (!patternOn() || state_->patternFailed)
    return;
  NutritionViewState* state = state_.get();
  const auto changed = [state] {
    if (state->onPatternChanged)
      state->onPatternChanged();
  };
  if (patterns_ == nullptr) {
    state->patternFailed = true;
    return;
  }
  if (!state->referenceRequested) {
    state->referenceRequested = true;
    state->patternLoads.spawn([](PathwayPatternServices& patterns, NutritionViewState& state,
                                 std::function<void()> changed) -> async::Task<void> {
      try {
        auto loading = patterns.reference.loadPatternReference();
        state.patternReference = co_await loading;
      } catch (const std::exception& error) {
        async::rethrowIfCancelled();
        log::debugPrint(std::string("Pathway pattern reference failed to load: ") + error.what());
        state.patternFailed = true;
      }
      changed();
    }(*patterns_, *state, changed));
  }
  // The pattern is the genome's the hub opened; a sample report has none.
  const std::string custID = report_.isSample() ? std::string() : genome_;
  if (state->requestedCustomer != custID) {
    state->requestedCustomer = custID;
    state->pathwayEffects.reset();
    if (custID.empty()) {
      state->patternFailed = true;
      return;
    }
    state->patternLoads.spawn([](PathwayPatternServices& patterns, NutritionViewState& state,
                                 std::string custID,
                                 std::function<void()> changed) -> async::Task<void> {
      try {
        auto fetching = patterns.effects.forCustomer(custID);
        auto effects = co_await fetching;
        if (state.requestedCustomer != custID)
          co_return;
        state.pathwayEffects = std::move(effects);
      } catch (const std::exception& error) {
        async::rethrowIfCancelled();
        log::debugPrint(std::string("Pathway effects failed to load: ") + error.what());
        if (state.requestedCustomer != custID)
          co_return;
        state.patternFailed = true;
      }
      changed();
    }(*patterns_, *state, custID, changed));
  }
  const void* reportIdentity = &report_.sections();
  if (state->patternReference && state->pathwayEffects && state->scoredReport != reportIdentity) {
    state->scoredReport = reportIdentity;
    state->patternResult = std::make_shared<const PatternResult>(
        patternOfVariants(*state->patternReference, *state->pathwayEffects, variants_));
    const OrderedSet keys = focusOf(*state->patternResult, variants_).keys();
    state->focusKeys = std::set<std::string>(keys.begin(), keys.end());
  }
}

void NutritionReportView::patternSection(Gtk::Box& column) {
  if (!patternOn() || state_->patternFailed)
    return;
  column.pack_start(*Gtk::manage(new ReportSectionTitle(
                        "Your pathway pattern",
                        std::string("Whether your variants stack up along one route of linked "
                                    "steps, compared with other Orvanta users, and which of your "
                                    "suggestions that route points to."))),
                    Gtk::PACK_SHRINK);
  if (!state_->patternResult || !state_->patternReference) {
    auto* progress = Gtk::manage(new Gtk::ProgressBar());
    progress->set_name("pattern-progress");
    progress->get_accessible()->set_name("Loading your pathway pattern");
    Glib::signal_timeout().connect(sigc::track_obj(
                                       [progress] {
                                         progress->pulse();
                                         return true;
                                       },
                                       *progress),
                                   120);
    column.pack_start(*Gtk::manage(new ReportCard(*progress)), Gtk::PACK_SHRINK);
    return;
  }
  column.pack_start(
      *Gtk::manage(new DetoxPatternCard(state_->patternReference, state_->patternResult, variants_,
                                        [this](const std::string& gene) { openGeneSheet(gene); })),
      Gtk::PACK_SHRINK);
}

void NutritionReportView::build() {
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  areaHeaders_.clear();

  const auto categories = categoriesOf(report_);
  variants_.clear();
  for (const auto& category : categories)
    variants_.insert(variants_.end(), category.variants.begin(), category.variants.end());
  const auto totals = totalsOf(report_);
  updatePattern();

  pack_start(summaryCard(categories, variants_, totals), Gtk::PACK_SHRINK);
  if (query_.isEmpty()) {
    if (detox_) {
      if (const auto upsell = upsellOf(report_))
        pack_start(promotionCard(*upsell, lockedGenes(geneStatusMap(categories)).size()),
                   Gtk::PACK_SHRINK);
    }
    pack_start(suggestionSections(categories, variants_), Gtk::PACK_SHRINK);
  }
  pack_start(
      *Gtk::manage(new ReportSectionTitle(
          "By area", std::string("Each variant with what the gene does and what was found."))),
      Gtk::PACK_SHRINK);
  for (const auto& category : categories) {
    if (Gtk::Widget* card = areaCard(category))
      pack_start(*card, Gtk::PACK_SHRINK);
  }
  auto& note = reportLabel(
      "Genes are one input among many: diet, medication, health conditions and lab results matter "
      "more for most decisions. For scientific and educational information only; it does not "
      "diagnose or treat any condition.",
      kGrey12);
  note.set_margin_top(12);
  pack_start(note, Gtk::PACK_SHRINK);
  show_all();
  state_->barsGrown = true;
  if (const auto area = std::exchange(scrollToArea_, std::nullopt)) {
    // The opened card's header takes the focus (the tapped row is gone with the old build) and
    // the card comes into view once this build is laid out, before default idles run.
    Glib::signal_idle().connect_once(sigc::track_obj(
        [this, id = *area] {
          for (Gtk::Widget* child : get_children()) {
            if (child->get_name() != "area-" + id)
              continue;
            if (Gtk::Widget* header = areaHeaders_[id]; header != nullptr)
              header->grab_focus();
            ui::scrollIntoView(*child);
          }
        },
        *this));
  }
}

void NutritionReportView::rebuildLater() {
  if (pendingBuild_.connected())
    return;
  pendingBuild_ = Glib::signal_idle().connect(sigc::track_obj(
      [this] {
        build();
        return false;
      },
      *this));
}

Gtk::Widget& NutritionReportView::summaryCard(const std::vector<NutriCategory>& categories,
                                              const std::vector<NutriVariant>& variants,
                                              const NutriTotals& totals) {
  auto* card = Gtk::manage(new ReportCard(8));
  Gtk::Box* column = card;
  auto* label = Gtk::manage(new Gtk::Label());
  label->set_xalign(0);
  label->set_markup(
      "<span letter_spacing=\"1024\">" +
      std::string(detox_ ? "YOUR DETOX &amp; METHYLATION GENETICS" : "YOUR NUTRITION GENETICS") +
      "</span>");
  ui::setWidgetCss(*label,
                   ReportTextStyle{.size = 11, .weight = 700, .color = report_colors::teal}.css());
  column->pack_start(*label, Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(summaryHeadline(variants), {.size = 22, .weight = 600}),
                     Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(summarySubLine(variants, totals, categories.size()), kGrey13),
                     Gtk::PACK_SHRINK);
  const auto two = twoCopyCount(variants);
  const auto segments = copySegments(two, static_cast<std::int64_t>(variants.size()) - two,
                                     totals.typical, totals.notRead);
  const auto bar = [this](SegmentedBar* made) -> SegmentedBar& {
    if (state_->barsGrown)
      made->startGrown();
    return *Gtk::manage(made);
  };
  column->pack_start(bar(new SegmentedBar(segments, 14, barSpokenLabel(segments))),
                     Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::manage(new StatusLegend(segments, LegendDensity::compact)),
                     Gtk::PACK_SHRINK);
  for (const auto& category : categories) {
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
    auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    line->pack_start(reportLabel(category.title, {.size = 13}), Gtk::PACK_EXPAND_WIDGET);
    line->pack_end(reportLabel(std::to_string(category.variantCount) + " of " +
                                   std::to_string(category.checked),
                               kGrey12),
                   Gtk::PACK_SHRINK);
    row->pack_start(*line, Gtk::PACK_SHRINK);
    const auto categoryTwo = category.twoCopy();
    const auto shown = static_cast<std::int64_t>(category.variants.size());
    row->pack_start(
        bar(new SegmentedBar(
            copySegments(categoryTwo, shown - categoryTwo, category.typical, category.notRead), 8,
            category.title + ": " + std::to_string(category.variantCount) + " variants of " +
                std::to_string(category.checked))),
        Gtk::PACK_SHRINK);
    row->set_margin_top(2);
    auto& tap =
        tapArea(*row, category.title, [this, id = category.id] { toggleAreaFromSummary(id); });
    tap.set_name("summary-row-" + category.id);
    column->pack_start(tap, Gtk::PACK_SHRINK);
  }
  card->set_name("nutrition-summary");
  return *card;
}

Gtk::Widget& NutritionReportView::promotionCard(const Upsell& upsell, std::size_t lockedCount) {
  auto* card = Gtk::manage(new ReportCard(8));
  Gtk::Box* column = card;
  auto* header = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  header->pack_start(*Gtk::manage(new ui::Icon("lock_open", 16, ui::palette::kTeal)),
                     Gtk::PACK_SHRINK);
  header->pack_start(reportLabel("SEE YOUR FULL PICTURE",
                                 {.size = 11, .weight = 700, .color = report_colors::teal}),
                     Gtk::PACK_SHRINK);
  column->pack_start(*header, Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(promotionHeadline(upsell), {.size = 18, .weight = 600}),
                     Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(promotionBody(upsell, lockedCount), {.size = 13}),
                     Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(kPrice, {.size = 13, .weight = 600}), Gtk::PACK_SHRINK);
  auto& store = filledButton(kStoreButton);
  store.signal_clicked().connect([this] { openUpgrade("card"); });
  column->pack_start(store, Gtk::PACK_SHRINK);
  card->set_name("detox-promotion");
  return *card;
}

Gtk::Widget& NutritionReportView::suggestionSections(const std::vector<NutriCategory>& categories,
                                                     const std::vector<NutriVariant>& variants) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  column->pack_start(
      *Gtk::manage(new ReportSectionTitle(
          "What your variants point to",
          std::string(detox_
                          ? "Every variant's suggestions merged and ranked: two copies count "
                            "double, unusual calls count a quarter. Discuss changes with your "
                            "doctor, especially if you take medication."
                          : "Every variant's suggestions merged and ranked by how many of your "
                            "genes point to them. Within a gene, two copies count double and "
                            "extra variants add a little; uncommon genotypes count a little more, "
                            "very common ones a little less, and unusual calls a quarter. Discuss "
                            "changes with your doctor, especially if you take medication."))),
      Gtk::PACK_SHRINK);
  if (!detox_) {
    auto* modes = Gtk::manage(
        new ui::SegmentedButton({{"Cards", ""}, {"Balance", ""}}, state_->balanceMode ? 1 : 0));
    modes->set_halign(Gtk::ALIGN_START);
    modes->set_name("advice-mode");
    modes->signal_changed().connect([this](int selected) {
      state_->balanceMode = selected == 1;
      rebuildLater();
    });
    column->pack_start(*modes, Gtk::PACK_SHRINK);
  }
  if (!detox_ && state_->balanceMode) {
    column->pack_start(
        *Gtk::manage(new NutritionBalanceView(balanceOf(variants), state_->openedTiers,
                                              [this](SignalTier tier) {
                                                state_->openedTiers.insert(tier);
                                                rebuildLater();
                                              })),
        Gtk::PACK_SHRINK);
  } else {
    NutritionAdviceCards::Options options;
    options.showAllEncouraged = state_->showAllEncouraged;
    options.showAllCareful = state_->showAllCareful;
    options.focusKeys = state_->focusKeys;
    options.onToggle = [this](NutritionAdviceCards::Card card) {
      bool& flag = card == NutritionAdviceCards::Card::consider ? state_->showAllEncouraged
                                                                : state_->showAllCareful;
      flag = !flag;
      rebuildLater();
    };
    column->pack_start(
        *Gtk::manage(new NutritionAdviceCards(
            adviceOf(variants, detox_ ? AdviceScoring::basic : AdviceScoring::ranked),
            std::move(options))),
        Gtk::PACK_SHRINK);
  }

  column->pack_start(*Gtk::manage(new ReportSectionTitle(
                         "Detox & methylation pathway",
                         std::string("Where your genes sit in the steps your body uses to clear "
                                     "toxins, hormones and drugs."))),
                     Gtk::PACK_SHRINK);
  const auto statuses = geneStatusMap(categories);
  std::set<std::string> locked;
  std::map<std::string, std::int64_t> lockedCounts;
  DetoxPathway::GeneTap onLockedTap;
  if (detox_) {
    for (auto& gene : lockedGenes(statuses))
      locked.insert(std::move(gene));
    if (const auto upsell = upsellOf(report_))
      lockedCounts = upsell->extraVariantsByGene;
    onLockedTap = [this](const std::string& gene) { openLockedSheet(gene); };
  }
  auto* pathway = Gtk::manage(new DetoxPathway(
      statuses, std::move(locked), std::move(lockedCounts),
      [this](const std::string& gene) { openGeneSheet(gene); }, onLockedTap));
  column->pack_start(*Gtk::manage(new ReportCard(*pathway)), Gtk::PACK_SHRINK);
  patternSection(*column);
  return *column;
}

Gtk::Widget* NutritionReportView::areaCard(const NutriCategory& category) {
  std::vector<const NutriVariant*> shown;
  for (const auto& v : category.variants) {
    if (query_.isEmpty() || query_.matches(nutritionSearchFields(v)))
      shown.push_back(&v);
  }
  if (!query_.isEmpty() && shown.empty())
    return nullptr;
  const bool open = !query_.isEmpty() || state_->openAreas.contains(category.id);

  auto* card = Gtk::manage(new ReportCard(6));
  Gtk::Box* column = card;
  // The titles beside the fold arrow, which the header paints at its end.
  auto* header = Gtk::manage(new MarkedBox(
      Gtk::ORIENTATION_VERTICAL, 2, kArrowSize,
      [open](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height, int scale) {
        const ui::Rgba color =
            ui::forVariant(ui::Rgba::fromArgb(report_colors::slate), ui::currentThemeVariant());
        cr->set_source(
            ui::sharedIconSurface(open ? "expand_less" : "expand_more", kArrowSize, color, scale),
            width - kArrowSize, std::floor((height - kArrowSize) / 2.0));
        cr->paint();
      }));
  for (Gtk::Label* label : {&reportLabel(category.title, {.size = 16, .weight = 600}),
                            &reportLabel(areaCountLine(category), kGrey12)}) {
    label->set_margin_end(kArrowSize + kArrowGap);
    header->pack_start(*label, Gtk::PACK_SHRINK);
  }
  auto& tap = tapArea(*header, category.title, [this, id = category.id] { toggleArea(id); });
  tap.set_name("area-header-" + category.id);
  areaHeaders_[category.id] = &tap;
  column->pack_start(tap, Gtk::PACK_SHRINK);

  if (open) {
    column->pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
    if (shown.empty())
      column->pack_start(reportLabel("No variants found in this area.", kGrey13), Gtk::PACK_SHRINK);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (i > 0)
        column->pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
      column->pack_start(*Gtk::manage(new NutritionVariantElement(*shown[i], query_, panel())),
                         Gtk::PACK_SHRINK);
    }
    if (query_.isEmpty()) {
      std::vector<std::string> typical;
      for (const auto& g : category.genes) {
        if (g.status == GeneStatus::typical)
          typical.push_back(g.gene);
      }
      if (!typical.empty()) {
        std::string line = "Typical in: ";
        for (std::size_t i = 0; i < typical.size(); ++i)
          line += (i == 0 ? "" : ", ") + typical[i];
        column->pack_start(reportLabel(line, kGrey12), Gtk::PACK_SHRINK);
      }
    }
  }
  card->set_name("area-" + category.id);
  return card;
}

void NutritionReportView::toggleAreaFromSummary(const std::string& id) {
  if (!query_.isEmpty()) {
    // Every matching area is open while searching: the tap picks this one, which stays open
    // once the search is cleared.
    state_->openAreas.insert(id);
    scrollToArea_ = id;
    rebuildLater();
    return;
  }
  toggleArea(id);
  if (state_->openAreas.contains(id))
    scrollToArea_ = id;
}

void NutritionReportView::toggleArea(const std::string& id) {
  const bool open = !query_.isEmpty() || state_->openAreas.contains(id);
  if (open)
    state_->openAreas.erase(id);
  else
    state_->openAreas.insert(id);
  rebuildLater();
}

void NutritionReportView::openGeneSheet(const std::string& gene) {
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  body->set_name("gene-sheet");
  body->pack_start(reportLabel(gene, {.size = 18, .weight = 600}), Gtk::PACK_SHRINK);
  bool any = false;
  for (const auto& v : variants_) {
    if (v.gene() != gene)
      continue;
    body->pack_start(*Gtk::manage(new NutritionVariantElement(v, ReportQuery::empty(), panel())),
                     Gtk::PACK_SHRINK);
    any = true;
  }
  if (!any)
    body->pack_start(reportLabel("No variant found in this gene.", kGrey13), Gtk::PACK_SHRINK);
  showReportSheet(*this, *body);
}

void NutritionReportView::openLockedSheet(const std::string& gene) {
  std::int64_t n = 0;
  if (const auto upsell = upsellOf(report_)) {
    if (auto it = upsell->extraVariantsByGene.find(gene); it != upsell->extraVariantsByGene.end())
      n = it->second;
  }
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  body->set_name("locked-gene-sheet");
  auto* title = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  title->pack_start(
      *Gtk::manage(new ui::Icon("lock", 20, ui::Rgba::fromArgb(report_colors::slate))),
      Gtk::PACK_SHRINK);
  title->pack_start(reportLabel(gene, {.size = 18, .weight = 600}), Gtk::PACK_SHRINK);
  body->pack_start(*title, Gtk::PACK_SHRINK);
  body->pack_start(reportLabel(lockedGeneText(gene, n), {.size = 14}), Gtk::PACK_SHRINK);
  body->pack_start(reportLabel(kPrice, {.size = 13, .weight = 600}), Gtk::PACK_SHRINK);
  auto* buttons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto& store = filledButton(kStoreButton);
  store.signal_clicked().connect(sigc::track_obj(
      [this, &store] {
        NutritionReportView* self = this;  // closing the sheet drops this handler
        ui::ModalLayer::closeFrom(store);
        self->openUpgrade("locked_gene");
      },
      *this));
  buttons->pack_start(store, Gtk::PACK_SHRINK);
  auto* notNow = Gtk::manage(new Gtk::Button("Not now"));
  notNow->set_relief(Gtk::RELIEF_NONE);
  notNow->signal_clicked().connect([notNow] { ui::ModalLayer::closeFrom(*notNow); });
  buttons->pack_start(*notNow, Gtk::PACK_SHRINK);
  body->pack_start(*buttons, Gtk::PACK_SHRINK);
  showReportSheet(*this, *body);
}

void NutritionReportView::openUpgrade(const std::string& card) {
  scope_.spawn(openInBrowser(launcher_, upgradeLink(upgradeUrl_, card)));
}

ReportViewBuilder nutritionReportViewBuilder(const desktop::Launcher& launcher,
                                             NutritionPanel panel, std::string upgradeUrl,
                                             PathwayPatternServices* patterns, std::string genome) {
  auto state = std::make_shared<NutritionViewState>();
  const bool detox = panel == NutritionPanel::detox;
  return [state, &launcher, detox, upgradeUrl, patterns, genome](
             Gtk::Widget&, const LegacyReport& report, const ReportQuery& query) -> Gtk::Widget* {
    return Gtk::manage(new NutritionReportView(report, query, launcher, detox, upgradeUrl, !detox,
                                               state, patterns, genome));
  };
}

}  // namespace ov
