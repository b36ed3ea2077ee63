#include "app/legacy_reports/pdf/report_pdf_frame.h"

#include "app/legacy_reports/pdf/report_pdf_fonts.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"
#include "platform/text/date_format.h"

namespace ov {

using namespace report_pdf;

bool isSampleReport(const LegacyReport& report) {
  return report.source().find("sample") != std::string::npos;
}

std::string pdfDate(Clock::time_point when) {
  return text::formatDatePattern(std::chrono::time_point_cast<std::chrono::microseconds>(when),
                                 "MMM d, yyyy", "en");
}

pdf::PageFormat kitPageTheme(const pdf::PageFormat& format) {
  return format.withMargins({36, 32, 36, 36});
}

pdf::Blocks kitTitleBlock(const std::string& customerId, const std::string& metaLine,
                          const std::string& title, bool sample) {
  pdf::Blocks lines{pdf::text("ORVANTA", kLabel.withColor(kTeal)),
                    pdf::text(title, style(20, kDark, true))};
  if (!metaLine.empty())
    lines.push_back(pdf::text(metaLine, kSecondary));
  if (!customerId.empty()) {
    lines.push_back(pdf::richText(
        {{"Customer ID: ", kSecondary, {}}, {customerId, style(8.5, kDark, true), {}}}));
  }
  pdf::BoxStyle frame;
  frame.background = kPanel;
  frame.borders.left = {4, kTeal};
  frame.padding = {14, 12, 14, 12};
  frame.margin.bottom = 10;
  pdf::Blocks blocks{pdf::box(frame, pdf::column(std::move(lines)))};
  if (sample) {
    pdf::BoxStyle note;
    note.background = kAmberTint;
    note.borders = pdf::Borders::all(0.6, kAmber);
    note.radius = 4;
    note.padding = pdf::Edges::all(8);
    note.margin.bottom = 10;
    blocks.push_back(pdf::box(
        note, pdf::text("Sample report: real panel content with made-up genotypes. It is not "
                        "anyone's DNA.",
                        style(8.5, kDark))));
  }
  return blocks;
}

std::string kitMetaLine(const LegacyReport& report) {
  std::string source = report.variant();
  if (source == "microarray")
    source = "From your DNA test data";
  else if (source == "imputed")
    source = "From your imputed (expanded) DNA data";
  else if (source == "wgs")
    source = "From your whole-genome sequencing data";
  std::string generated;
  if (report.generatedAt())
    generated = "generated " + pdfDate(*report.generatedAt());
  if (source.empty())
    return generated;
  return generated.empty() ? source : source + " · " + generated;
}

pdf::BlockPtr kitRunningHeader(const std::string& title, const std::string& customerId) {
  std::vector<pdf::FlexChild> items{pdf::fixed(pdf::text("Orvanta", style(8.5, kTeal, true))),
                                    pdf::fixed(pdf::spacer(6, 0)),
                                    pdf::flex(pdf::text(title, kSecondary))};
  if (!customerId.empty())
    items.push_back(pdf::fixed(pdf::text("Customer ID: " + customerId, kSecondary)));
  pdf::BoxStyle rule;
  rule.padding.bottom = 4;
  rule.borders.bottom = {0.6, kHairline};
  rule.margin.bottom = 10;
  return pdf::box(rule, pdf::row(std::move(items)));
}

pdf::BlockPtr kitFooter(const pdf::PageInfo& page, const std::string& siteLabel,
                        const std::string& note) {
  pdf::BoxStyle gap;
  gap.margin.top = 8;
  const std::string left = siteLabel + " · " + note + " · For education, not medical advice";
  const std::string right =
      "Page " + std::to_string(page.number) + " of " + std::to_string(page.count);
  return pdf::box(gap, pdf::row({pdf::flex(pdf::text(left, kSmallPrint)),
                                 pdf::fixed(pdf::text(right, kSmallPrint))},
                                8));
}

PanelPdf panelPdfOf(const LegacyReport& report, std::string title,
                    std::optional<Clock::time_point> printedAt) {
  PanelPdf panel;
  panel.title = std::move(title);
  panel.customerId = report.custID();
  panel.metaLine = kitMetaLine(report);
  panel.sample = isSampleReport(report);
  panel.printedAt = printedAt.value_or(Clock::now());
  return panel;
}

async::Task<std::unique_ptr<pdf::Document>> composePanelPdf(PanelPdf panel, pdf::PageFormat format,
                                                            ReportPdfContext context) {
  auto loading = ReportPdfFonts::load(context.fonts);
  const ReportPdfFonts fonts = co_await loading;
  pdf::DocumentInfo info{panel.title, "Orvanta", "Orvanta app", Clock::now()};
  auto doc = std::make_unique<pdf::Document>(std::move(info), fonts.theme(), context.fonts);

  pdf::Run run;
  run.format = kitPageTheme(format);
  run.header = [title = panel.title, id = panel.customerId](const pdf::PageInfo& page) {
    return page.number == 1 ? nullptr : kitRunningHeader(title, id);
  };
  const std::string note = panel.sample ? "Sample report" : "Printed " + pdfDate(panel.printedAt);
  run.footer = [site = context.siteLabel, note](const pdf::PageInfo& page) {
    return kitFooter(page, site, note);
  };
  run.body = kitTitleBlock(panel.customerId, panel.metaLine, panel.title, panel.sample);
  for (auto& block : panel.body)
    run.body.push_back(std::move(block));
  doc->addRun(std::move(run));
  doc->layout();
  co_return doc;
}

async::Task<std::string> buildPanelPdf(PanelPdf panel, pdf::PageFormat format,
                                       ReportPdfContext context) {
  auto composing = composePanelPdf(std::move(panel), format, std::move(context));
  std::unique_ptr<pdf::Document> doc = co_await composing;
  std::string bytes = doc->savePdf();
  co_return bytes;
}

}  // namespace ov
