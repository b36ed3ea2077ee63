#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/pinnacor/pinnacor_report_data.h"
#include "app/trait_reports/pdf/pdf_export_flow.h"
#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "app/trait_reports/report_message.h"
#include "platform/async/task.h"

namespace ov {

// The Pinnacor panel's PDF: the name prompt, the SNP document of the table's rows, the preview
// and its saves. One runs at a time, from the prompt's answer until the preview closes.
class PinnacorPdfExport {
 public:
  PinnacorPdfExport(TraitPdfKit kit, PdfDelivery delivery, std::string custID,
                    const PinnacorReportData& data);

  bool generating() const { return generating_; }
  // The name being printed while an export runs.
  const std::optional<std::string>& nickname() const { return nickname_; }
  std::function<void()> onChanged;
  std::function<void(const ReportMessage&)> onMessage;

  // Runs over `screen` (prompt, preview page) and returns when the preview closes or it fails.
  async::Task<void> generatePdfReport(Gtk::Widget& screen);

  static NicknamePrompt prompt();

 private:
  void changed() const {
    if (onChanged)
      onChanged();
  }

  TraitPdfKit kit_;
  PdfDelivery delivery_;
  std::string custID_;
  const PinnacorReportData& data_;
  bool generating_ = false;
  std::optional<std::string> nickname_;
};

}  // namespace ov
