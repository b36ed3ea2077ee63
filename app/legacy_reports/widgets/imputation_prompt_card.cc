#include "app/legacy_reports/widgets/imputation_prompt_card.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/legacy_reports/widgets/report_text_style.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

namespace {

constexpr const char* kExplanation =
    "Imputation estimates SNPs your chip didn't test from the ones it did, using large reference "
    "panels. Once your genome is imputed, this report is rebuilt from the expanded data and the "
    "extra SNPs are marked \"imputed\". It usually takes about an hour.";

Gtk::Widget& promptContent(const LegacyReport& report, std::function<void()> onRequest) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  auto* wand = Gtk::manage(new ui::Icon("auto_fix_high", 24, ui::palette::kTeal));
  wand->set_valign(Gtk::ALIGN_START);
  row->pack_start(*wand, Gtk::PACK_SHRINK);

  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  auto* headline = Gtk::manage(new Gtk::Label(imputationHeadline(report)));
  headline->set_xalign(0);
  headline->set_line_wrap(true);
  ui::setWidgetCss(*headline, ReportTextStyle{.size = 15, .weight = 600}.css());
  column->pack_start(*headline, Gtk::PACK_SHRINK);

  auto* text = Gtk::manage(new Gtk::Label(kExplanation));
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_margin_top(4);
  ui::setWidgetCss(*text, ReportTextStyle{.size = 13}.css());
  column->pack_start(*text, Gtk::PACK_SHRINK);

  auto* button = Gtk::manage(new Gtk::Button());
  auto* inner = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  inner->pack_start(*Gtk::manage(new ui::Icon("auto_fix_high", 18, ui::palette::kWhite)),
                    Gtk::PACK_SHRINK);
  inner->pack_start(*Gtk::manage(new Gtk::Label("Request imputation")), Gtk::PACK_SHRINK);
  button->add(*inner);
  ui::addClasses(*button, {"ov-filled-button"});
  button->set_halign(Gtk::ALIGN_START);
  button->set_margin_top(8);
  button->signal_clicked().connect([onRequest = std::move(onRequest)] {
    if (onRequest) {
      onRequest();
    }
  });
  column->pack_start(*button, Gtk::PACK_SHRINK);
  row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  return *row;
}

}  // namespace

ImputationPromptCard::ImputationPromptCard(const LegacyReport& report,
                                           std::function<void()> onRequest)
    : ReportCard(promptContent(report, std::move(onRequest)), 16) {
  set_margin_bottom(12);
}

}  // namespace ov
