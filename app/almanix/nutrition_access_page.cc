/*
 * Assembles the link page of a genome's nutrition report. The account details are reduced to the
 * few values that decide the page's sections, the links are built from those and the two base
 * addresses, and the scaffold base class receives the result. The raw-list actions are closures
 * that push a raw table screen when they are called.
 */
#include "app/almanix/nutrition_access_page.h"

#include "app/almanix/raw_supplement_screen.h"
#include "ui/navigator.h"

namespace ov {

namespace {

std::function<void(Gtk::Widget&)> pushRaw(const AlmanixContext& context, std::string custID,
                                          RawSupplementSource source) {
  // The context is held by reference and must outlive this action, while the genome id is the
  // closure's own copy.
  return [&context, custID = std::move(custID), source](Gtk::Widget& from) {
    if (ui::Navigator* navigator = ui::Navigator::of(from))
      navigator->push(*Gtk::make_managed<RawSupplementScreen>(context, custID, source));
  };
}

}  // namespace

NutritionAccount NutritionAccessPage::accountOf(const std::string& custID,
                                                const AccountDetails& details) {
  // An absent account type becomes "", which equals neither of the compared types.
  return {custID, details.account_type().value_or(""), details.imputed().value_or(false),
          details.has_questionnaire_conditions().value_or(false)};
}

NutritionAccessPage::NutritionAccessPage(const AlmanixContext& context, const std::string& custID,
                                         const AccountDetails& accountDetails)
    : LegacyLinksScaffold(
          nutritionAccessLinks(
              accountOf(custID, accountDetails),
              {almanixPublicReportsBase(context.settings), almanixSiteBase(context.settings)},
              pushRaw(context, custID, RawSupplementSource::uploaded),
              pushRaw(context, custID, RawSupplementSource::imputed)),
          context.launcher, inAppWebPages(context.launcher)) {
  set_name("nutrition-access-page");
}

}  // namespace ov
