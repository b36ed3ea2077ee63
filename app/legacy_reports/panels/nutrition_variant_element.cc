#include "app/legacy_reports/panels/nutrition_variant_element.h"

#include <glibmm/markup.h>

#include "app/genome_explorer/genome_link_button.h"
#include "app/legacy_reports/panels/nutrition_view_status.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

const ReportTextStyle kBody{.size = 13};
const ReportTextStyle kGrey{.size = 12, .color = report_colors::slate};

Gtk::Widget& labelledLine(const std::string& label, const std::string& text,
                          const ReportQuery& query) {
  // The label and the text flow as one paragraph, so the highlight covers only the text.
  auto* line = Gtk::manage(new HighlightedText(text, query, kBody));
  line->set_markup("<span weight=\"600\">" + Glib::Markup::escape_text(label) + ": </span>" +
                   highlightMarkup(text, query));
  return *line;
}

}  // namespace

NutritionVariantElement::NutritionVariantElement(const NutriVariant& variant,
                                                 const ReportQuery& query, NutritionPanel panel)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6) {
  const LegacyFinding& f = variant.finding();
  const bool hemi = f.zygosity == Zygosity::unfavorableHemi;
  set_margin_top(6);
  set_margin_bottom(6);

  auto* first = Gtk::manage(new ui::WrapBox(8, 2));
  first->add(*Gtk::manage(new HighlightedText(variant.gene(), query, {.size = 14, .weight = 600})));
  first->add(*Gtk::manage(new HighlightedText(variant.rsid(), query, kGrey)));
  first->add(*Gtk::manage(new GenomeLinkButton(variant.rsid(), variant.gene())));
  if (const std::string variation = f.field("variation"); !variation.empty())
    first->add(reportLabel(variation, kBody));
  first->add(reportLabel(genotypeLine(variant), kBody));
  pack_start(*first, Gtk::PACK_SHRINK);

  auto* second = Gtk::manage(new ui::WrapBox(10, 4));
  const StatusSpec& spec =
      variant.copies() < 2 ? copyStatus(CopyStatus::oneCopy) : copyStatus(CopyStatus::twoCopies);
  second->add(*Gtk::manage(new StatusBadge(
      spec, hemi ? std::optional<std::string>("One copy (X-linked)") : std::nullopt)));
  auto* pips = Gtk::manage(
      new AllelePips(hemi ? 1 : variant.copies(), hemi ? 1 : 2, spec.color, "variant allele"));
  pips->set_valign(Gtk::ALIGN_CENTER);
  second->add(*pips);
  if (const auto share = usersShareText(variant))
    second->add(reportLabel(*share, kGrey));
  pack_start(*second, Gtk::PACK_SHRINK);

  if (panel == NutritionPanel::nutrition) {
    if (const std::string line = gnomadLine(variant); !line.empty())
      pack_start(reportLabel(line, kGrey), Gtk::PACK_SHRINK);
  }

  if (variant.unusual()) {
    auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    ui::setWidgetCss(*box,
                     "background-color: #FFF8E1; border: 1px solid #FFE082; border-radius: 8px; "
                     "padding: 8px 10px;");
    auto* icon =
        Gtk::manage(new ui::Icon("info_outline", 18, ui::Rgba::fromArgb(report_colors::amber)));
    icon->set_valign(Gtk::ALIGN_START);
    box->pack_start(*icon, Gtk::PACK_SHRINK);
    box->pack_start(
        reportLabel("Two copies of a very rare allele (under 1% of people in gnomAD). Results like "
                    "this are more often a chip read error than real, so this advice counts for "
                    "less in your summary. A clinical test can confirm it.",
                    {.size = 12}),
        Gtk::PACK_EXPAND_WIDGET);
    pack_start(*box, Gtk::PACK_SHRINK);
  }

  const std::pair<const char*, const char*> lines[] = {
      {"What the gene does", "geneFunction"},
      {"What this variant can mean", "consequences"},
      {"Consider", "encourage"},
      {"Be careful with", "avoid"},
  };
  for (const auto& [label, key] : lines) {
    if (const std::string text = f.field(key); !text.empty())
      pack_start(labelledLine(label, text, query), Gtk::PACK_SHRINK);
  }
}

}  // namespace ov
