#pragma once

#include <string>

#include "app/almanix/almanix_context.h"
#include "app/almanix/nutrition_access_links.h"
#include "app/legacy_reports/legacy_links_scaffold.h"
#include "app/models/account_details.h"

namespace ov {

// The link page of a genome's nutrition report: files and tools by the kind of data the report
// was made from, and the raw supplement tables.
class NutritionAccessPage : public LegacyLinksScaffold {
 public:
  NutritionAccessPage(const AlmanixContext& context, const std::string& custID,
                      const AccountDetails& accountDetails);

  static NutritionAccount accountOf(const std::string& custID, const AccountDetails& details);
};

}  // namespace ov
