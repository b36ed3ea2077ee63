#include "app/legacy_reports/panels/nutrition_view_status.h"

namespace ov {

const StatusSpec& copyStatus(CopyStatus status) {
  static const StatusSpec two{"Two copies", report_colors::red, "looks_two"};
  static const StatusSpec one{"One copy", report_colors::amber, "looks_one"};
  static const StatusSpec typical{"Typical", report_colors::green, "check_circle_outline"};
  static const StatusSpec notInData{"Not in your data", report_colors::grey, "help_outline"};
  switch (status) {
    case CopyStatus::twoCopies:
      return two;
    case CopyStatus::oneCopy:
      return one;
    case CopyStatus::typical:
      return typical;
    case CopyStatus::notInData:
      break;
  }
  return notInData;
}

}  // namespace ov
