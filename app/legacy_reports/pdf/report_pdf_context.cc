#include "app/legacy_reports/pdf/report_pdf_context.h"

#include "platform/settings/installation_settings.h"

namespace ov {

ReportPdfContext ReportPdfContext::of(pdf::FontProvider& fonts,
                                      const settings::InstallationSettings& settings) {
  return {fonts, settings.webSiteHost()};
}

}  // namespace ov
