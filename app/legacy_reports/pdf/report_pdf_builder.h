#pragma once

#include <functional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/pdf/report_pdf_file_name.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

// A panel's PDF: the loaded report and a page format in, the PDF file's bytes out.
// Arguments by value, so a coroutine builder owns them until it finishes.
using ReportPdfBuilder =
    std::function<async::Task<std::string>(LegacyReport report, pdf::PageFormat format)>;

}  // namespace ov
