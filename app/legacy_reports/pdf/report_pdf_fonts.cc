#include "app/legacy_reports/pdf/report_pdf_fonts.h"

namespace ov {

async::Task<ReportPdfFonts> ReportPdfFonts::load(pdf::FontProvider& provider) {
  using Face = pdf::FontProvider::OpenSans;
  co_return ReportPdfFonts{provider.openSans(Face::regular), provider.openSans(Face::bold),
                           provider.openSans(Face::italic)};
}

}  // namespace ov
