/*
 * Shows HLA associations in a table that can be filtered and sorted, or an empty state when there
 * are none. The model holds the associations and the sort order, this view holds the filter text,
 * and renderRows() combines them into the count line and the table rows. A filter change stores
 * the text, reports it to the owner and renders again; a sort changes the table first and is then
 * recorded in the model. The table pointer stays null in the empty state.
 */
#include "app/pgx_wizard/widgets/pgx_hla_allergy_table.h"

#include "app/pgx_wizard/widgets/pgx_controls.h"
#include "app/pgx_wizard/widgets/pgx_result_frame.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"

namespace ov {
namespace {

// The square repeats the colour at one fifth opacity inside a solid border of the same colour, so
// it stays visible on a light background.
Gtk::Widget* legendItem(const std::string& label, ui::Rgba colour) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* square = Gtk::make_managed<Gtk::Box>();
  square->set_size_request(12, 12);
  square->set_valign(Gtk::ALIGN_CENTER);
  ui::setWidgetCss(*square, "background-color: " + colour.withAlpha(0.2).css() +
                                "; border: 1px solid " + colour.css() + ";");
  row->pack_start(*square, Gtk::PACK_SHRINK);
  row->pack_start(*pgx::text(label, {.size = 12, .wrap = false}), Gtk::PACK_SHRINK);
  return row;
}

// A missing value and an empty one both become a plain "-" with no fill, so a coloured cell always
// means there is text in it. The second field is left unset to reach the fill, which comes third.
ui::TableCell boxed(const std::optional<std::string>& value, const char* fill) {
  if (!value || value->empty())
    return {"-"};
  return {*value, std::nullopt, std::string(fill)};
}

}  // namespace

PgxHlaAllergyTable::PgxHlaAllergyTable(std::shared_ptr<const HlaAllergyList> associations,
                                       std::string filterText,
                                       std::function<void(const std::string&)> onFilterChanged)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      filterText_(std::move(filterText)),
      onFilterChanged_(std::move(onFilterChanged)) {
  set_name("pgx-hla-table");
  // The model must be filled before the check below, which asks it and not the parameter; the
  // pointer has been moved from by then.
  model_.setAssociations(std::move(associations));
  if (model_.associations().empty()) {
    pack_start(*pgxEmptyState("info_outline", ui::palette::kGrey, "No HLA Allergy Associations",
                              {"No disease associations found for your HLA alleles."}),
               Gtk::PACK_EXPAND_WIDGET);
    pack_start(*Gtk::make_managed<PgxDisclaimer>(), Gtk::PACK_SHRINK);
    // Leaving here keeps table_ null. renderRows() uses table_ without a check, so it may be
    // called only from code set up after this point.
    return;
  }
  auto* frame = Gtk::make_managed<PgxResultFrame>("pgx-hla-frame", "Filter associations...",
                                                  [this](const std::string& text) {
                                                    // The text has to be stored before renderRows(),
                                                    // which reads filterText_ and takes no argument.
                                                    filterText_ = text;
                                                    onFilterChanged_(text);
                                                    renderRows();
                                                  });
  // count_ is a member and not a managed widget: it stays in the header for good, and only the
  // label inside it is replaced.
  frame->header().pack_start(count_, Gtk::PACK_SHRINK);
  auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  legend->pack_start(*legendItem("Susceptibility", ui::palette::kRed), Gtk::PACK_SHRINK);
  legend->pack_start(*legendItem("Protective", pgx::kGreen), Gtk::PACK_SHRINK);
  frame->header().pack_start(*legend, Gtk::PACK_SHRINK);
  // The column order is a contract with two other places: renderRows() fills its cells in this
  // order, and the sort handler passes the column's index on to the model.
  table_ = Gtk::make_managed<ui::SortableTable>(
      std::vector<ui::TableColumn>{{"HLA Gene", 0.0f, true, true},
                                   {"Diplotype", 0.0f, true, true},
                                   {"Serotype", 0.0f, false, false},
                                   {"Disease Susceptibility", 0.0f, false, false},
                                   {"Disease Protective", 0.0f, false, false}});
  table_->set_name("pgx-hla-data-table");
  ui::setAccessibleName(table_->view(), "HLA allergy associations");
  table_->signal_sorted().connect([this](ui::TableSort sort) {
    // The table has sorted itself the same way; the model keeps the order for the next filter.
    model_.sort(sort.column);
  });
  frame->setBody(*table_, false);
  pack_start(*frame, Gtk::PACK_EXPAND_WIDGET);
  // The first render comes last because it needs table_, and it applies the filter text passed to
  // the constructor.
  renderRows();
}

// Everything is rebuilt from the model on each call. The count line and the rows use the same
// filterText_, so they describe the same filter.
void PgxHlaAllergyTable::renderRows() {
  for (Gtk::Widget* child : count_.get_children())
    ui::discardChild(count_, *child);
  count_.pack_start(*pgxCountLine(model_.countLine(filterText_)), Gtk::PACK_SHRINK);
  count_.show_all();
  std::vector<std::vector<ui::TableCell>> rows;
  for (const HlaAllergyAssociation& a : model_.filteredAssociations(filterText_)) {
    // Five cells, one for each column. A missing serotype shows "-", like the disease cells, but
    // never gets a fill.
    rows.push_back({{a.hlaGene},
                    {a.diplotype},
                    {a.serotype.value_or("-")},
                    boxed(a.diseaseSusceptibility, kSusceptibilityFill),
                    boxed(a.diseaseProtective, kProtectiveFill)});
  }
  table_->setRows(rows);
  // The sort is set again after the rows so that the table goes on showing the model's column and
  // direction; if no column has been chosen, the table is left alone.
  if (model_.sortColumnIndex())
    table_->setSort({*model_.sortColumnIndex(), model_.sortAscending()});
}

}  // namespace ov
