/*
 * Looks in `screens` first and otherwise wraps `makeNew` for a few listed ids; no screen is built
 * until the caller runs the result.
 */
#include "app/genome_explorer/report_screen_for.h"

#include <array>

namespace ov {

ReportScreenBuilder reportScreenFor(std::string_view id, const std::string& custID,
                                    const std::string& accountType, const ReportScreens& screens,
                                    const NewReportScreen& makeNew) {
  if (const auto filed = screens.find(std::string(id)); filed != screens.end())
    return filed->second;
  static constexpr std::array<std::string_view, 4> kBuilt = {"hormone", "histamineV2", "skincareV2",
                                                             "pinnacor"};
  for (std::string_view built : kBuilt) {
    if (id == built && makeNew) {
      // The closure owns its strings, since `id` is only a view and may not outlive this call.
      return [makeNew, id = std::string(id), custID, accountType] {
        return makeNew(id, custID, accountType);
      };
    }
  }
  return {};
}

}  // namespace ov
