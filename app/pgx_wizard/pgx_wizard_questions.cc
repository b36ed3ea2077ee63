// The question pages and selectors of the wizard screen.
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include "app/pgx_wizard/pgx_text.h"
#include "app/pgx_wizard/pgx_wizard_screen.h"
#include "app/pgx_wizard/widgets/pgx_controls.h"
#include "app/pgx_wizard/widgets/pgx_drug_type_ahead.h"
#include "app/pgx_wizard/widgets/pgx_option_list.h"
#include "app/pgx_wizard/widgets/pgx_style.h"

namespace ov {
namespace {

// The two ends of a page: scroll is what a builder returns, column is where it packs its cards.
// Both are managed widgets, owned by their containers once packed.
struct QuestionPage {
  Gtk::ScrolledWindow* scroll;
  Gtk::Box* column;
};

// Builds the frame that the question pages share. The column is handed back separately because a
// box can't scroll by itself: add() puts a viewport around it, and the scroller's child is then
// that viewport.
QuestionPage questionPage(const std::string& heading) {
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->set_name("pgx-question-page");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(16);
  column->set_margin_bottom(24);
  auto* title = pgx::text(heading, {.size = 20, .weight = 700, .xalign = 0.5f});
  title->set_justify(Gtk::JUSTIFY_CENTER);
  title->set_name("pgx-question-heading");
  column->pack_start(*title, Gtk::PACK_SHRINK);
  scroll->add(*column);
  return {scroll, column};
}

Gtk::Widget* centredGrey(const std::string& content, int weight = 400) {
  auto* label = pgx::text(
      content, {.size = 14, .weight = weight, .colour = ui::palette::kTextGrey, .xalign = 0.5f});
  label->set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

}  // namespace

// Built only after the table has loaded, since render() stops earlier while loading or on an
// error; the record count is therefore the final one.
Gtk::Widget* PgxWizardScreen::buildTopLevelQuestion() {
  auto page = questionPage("What would you like to explore?");
  auto* count = centredGrey(std::to_string(model_->data().recordCount()) +
                            " pharmacogenomic records available");
  count->set_name("pgx-record-count");
  page.column->pack_start(*count, Gtk::PACK_SHRINK);
  // Each tap goes through later(), because the action replaces the page that holds the card.
  // later() gets its own copy of the function, which outlives the card. The captures by reference
  // are used only while the page is built.
  const auto card = [&](const char* icon, const char* title, const char* subtitle,
                        std::function<void()> tap, std::optional<ui::Rgba> colour) {
    page.column->pack_start(
        *Gtk::make_managed<PgxQuestionCard>(
            icon, title, subtitle, [this, tap = std::move(tap)] { later(tap); }, colour),
        Gtk::PACK_SHRINK);
  };
  card(
      "medication", "Drugs", "Search drugs by name or condition",
      [this] { model_->navigateToPath(PgxExplorationPath::drugs); }, std::nullopt);
  card(
      "science", "Enzymes/Genes", "View your enzyme activity and metabolism",
      [this] { model_->navigateToPath(PgxExplorationPath::enzymes); }, std::nullopt);
  card(
      "warning", "Alerts", "Check for adverse reactions and HLA warnings",
      [this] { model_->navigateToPath(PgxExplorationPath::alerts); }, ui::palette::kStatusAmber);
  page.column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  page.column->pack_start(*centredGrey("View Legacy Reports", 600), Gtk::PACK_SHRINK);
  page.column->pack_start(*buildLegacyLinks(), Gtk::PACK_SHRINK);
  return page.scroll;
}

// The first two cards keep the wizard at the secondary question, now with a drug path, so
// buildStep() goes on to a selector. The third has nothing to pick and leads straight to the
// results.
Gtk::Widget* PgxWizardScreen::buildDrugQuestion() {
  auto page = questionPage("How would you like to search?");
  const auto card = [&](const std::string& icon, const char* title, const char* subtitle,
                        std::function<void()> tap) {
    page.column->pack_start(
        *Gtk::make_managed<PgxQuestionCard>(icon, title, subtitle,
                                            [this, tap = std::move(tap)] { later(tap); }),
        Gtk::PACK_SHRINK);
  };
  card("search", "Search by Drug Name", "I know which drug I want to look up",
       [this] { model_->selectDrugPath(PgxDrugPath::searchByName); });
  card("local_hospital", "Search by Condition", "Find drugs used for a specific illness",
       [this] { model_->selectDrugPath(PgxDrugPath::searchByCondition); });
  card("trending_up", "Top 250 Rx USA", "Most commonly prescribed drugs in the USA",
       [this] { model_->selectTop250Rx(); });
  return page.scroll;
}

// Viewing all goes straight to the results step; searching sets an enzyme path, which makes
// buildStep() show the enzyme selector instead of this page.
Gtk::Widget* PgxWizardScreen::buildEnzymeQuestion() {
  auto page = questionPage("What would you like to see?");
  page.column->pack_start(
      *Gtk::make_managed<PgxQuestionCard>(
          "bar_chart", "View All Enzymes", "See your working vs non-working enzymes",
          [this] { later([this] { model_->selectEnzymePath(PgxEnzymePath::viewAllEnzymes); }); }),
      Gtk::PACK_SHRINK);
  page.column->pack_start(
      *Gtk::make_managed<PgxQuestionCard>(
          pgx::iconOr("biotech", "search"), "Search by Enzyme",
          "Which drugs does a specific enzyme metabolize?",
          [this] { later([this] { model_->selectEnzymePath(PgxEnzymePath::searchByEnzyme); }); }),
      Gtk::PACK_SHRINK);
  return page.scroll;
}

// Three of the cards lead straight to results: common alerts, all drug alerts and HLA
// associations. The other two set an alert path and go on to the selectors shared with the drug
// search, opened with alertsOnly.
Gtk::Widget* PgxWizardScreen::buildAlertQuestion() {
  auto page = questionPage("What are you concerned about?");
  const auto card = [&](const std::string& icon, const std::string& title,
                        const std::string& subtitle, std::function<void()> tap, ui::Rgba colour) {
    page.column->pack_start(
        *Gtk::make_managed<PgxQuestionCard>(
            icon, title, subtitle, [this, tap = std::move(tap)] { later(tap); }, colour),
        Gtk::PACK_SHRINK);
  };
  card(
      "priority_high", "Common PGx Alerts", "Top 100 critical gene-drug interactions affecting you",
      [this] { model_->selectCommonPgxAlerts(); }, pgx::kDarkRed);
  // Counted from the list that the summary view is built from, so the card and the unfiltered rows
  // agree: 37 summaries give "37 drugs with ADR/HLA warnings".
  const auto alertDrugs = model_->data().indexes().alertDrugSummaries().size();
  card(
      "warning", "View All Drug Alerts",
      std::to_string(alertDrugs) + " drugs with ADR/HLA warnings",
      [this] { model_->selectViewAllAlerts(); }, ui::palette::kRed);
  page.column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  card(
      pgx::iconOr("medication_liquid", "local_pharmacy"), "Check a Specific Drug",
      "Look up ADR/HLA warnings for a drug",
      [this] { model_->selectAlertPath(PgxAlertPath::alertByDrug); }, ui::palette::kStatusAmber);
  card(
      pgx::iconOr("medical_services", "local_hospital"), "Check a Condition",
      "See drug alerts for a specific illness",
      [this] { model_->selectAlertPath(PgxAlertPath::alertByCondition); },
      ui::palette::kStatusAmber);
  card(
      pgx::iconOr("health_and_safety", "security"), "HLA Allergy Associations",
      "View disease susceptibility and protection based on HLA",
      [this] { model_->selectHlaAllergyAssociations(); }, ui::palette::kDeepPurple);
  return page.scroll;
}

// alertsOnly changes the heading and nothing else: the search and the count cover the same drugs
// in both cases. Whether the choice is narrowed to alerts is decided in selectDrug(), from the
// alert path in the state.
Gtk::Widget* PgxWizardScreen::buildDrugTypeAhead(bool alertsOnly) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(16);
  column->pack_start(
      *pgx::text(alertsOnly ? "Search for a drug to check alerts:" : "Search for a drug:",
                 {.size = 16, .weight = 700}),
      Gtk::PACK_SHRINK);
  auto* typeAhead = Gtk::make_managed<PgxDrugTypeAhead>(
      [this](const std::string& query) { return model_->data().indexes().searchDrugs(query); },
      [this](const std::string& name) { model_->selectDrug(name); });
  column->pack_start(*typeAhead, Gtk::PACK_SHRINK);
  column->pack_start(*centredGrey(std::to_string(model_->data().indexes().drugOptions().size()) +
                                  " drugs available"),
                     Gtk::PACK_SHRINK);
  return column;
}

// As with the drugs, alertsOnly only picks the heading; selectCondition() reads the alert path
// itself. The filter text lives in the model, and the rows are rebuilt from it.
Gtk::Widget* PgxWizardScreen::buildConditionSelector(bool alertsOnly) {
  auto* list = Gtk::make_managed<PgxOptionList>(
      alertsOnly ? "Select a condition to check alerts:" : "Select a condition:",
      "Filter conditions...", " condition",
      [this](const std::string& text) { model_->setSelectorFilter(text); },
      [this](std::size_t index) {
        // The list reports a row number only, so the search is run again with the same filter to
        // turn it into a name. The order must match the one refill() used. An index past the end
        // is ignored.
        const auto options =
            model_->data().indexes().searchDiseases(model_->state().selectorFilter);
        if (index < options.size())
          model_->selectCondition(options[index].name);
      });
  const auto refill = [this, list] {
    std::vector<PgxOptionRow> rows;
    for (const DiseaseOption& o :
         model_->data().indexes().searchDiseases(model_->state().selectorFilter))
      rows.push_back({o.name, pgx::countWith(o.drugCount, " drug"), std::nullopt});
    list->setRows(rows);
  };
  refill();
  // refill() has run once already, as the signal tells only of later changes. track_obj() ties the
  // connection to the list: the model outlives the step's widgets, and without it a later change
  // would call into a destroyed list.
  model_->signal_changed().connect(sigc::track_obj(refill, *list));
  return list;
}

Gtk::Widget* PgxWizardScreen::buildEnzymeSelector() {
  auto* list = Gtk::make_managed<PgxOptionList>(
      "Select an enzyme:", "Filter enzymes...", " enzyme",
      [this](const std::string& text) { model_->setSelectorFilter(text); },
      [this](std::size_t index) {
        // Same lookup as in refill(), so that index 2 gives the third enzyme of the filtered list
        // and not of the full one.
        const auto options = model_->data().indexes().searchEnzymes(model_->state().selectorFilter);
        if (index < options.size())
          model_->selectEnzyme(options[index].gene);
      });
  const auto refill = [this, list] {
    std::vector<PgxOptionRow> rows;
    for (const EnzymeSummary& s :
         model_->data().indexes().searchEnzymes(model_->state().selectorFilter)) {
      // The order of the tests decides the colour. Unknown comes first and is grey; normal
      // function is tested before isWorking(), so orange is left for enzymes that work at another
      // level; the rest stay red.
      ui::Rgba dot = ui::palette::kRed;
      if (s.isUnknown())
        dot = ui::palette::kGrey;
      else if (s.functionLevel() == PgxFunctionLevel::normal)
        dot = pgx::kGreen;
      else if (s.isWorking())
        dot = ui::palette::kOrange;
      rows.push_back({s.gene,
                      std::string(s.statusLabel()) + " - " + pgx::countWith(s.drugCount, " drug"),
                      dot});
    }
    list->setRows(rows);
  };
  refill();
  // Runs on every model change, not only on a new filter text; the rows are then rebuilt from the
  // current state.
  model_->signal_changed().connect(sigc::track_obj(refill, *list));
  return list;
}

}  // namespace ov
