#pragma once

#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Statuses of the nutrition view's summary, areas and variants.
enum class CopyStatus { twoCopies, oneCopy, typical, notInData };

const StatusSpec& copyStatus(CopyStatus status);

}  // namespace ov
