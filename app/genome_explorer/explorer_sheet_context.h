#pragma once

#include <memory>
#include <string>

#include "app/genome_explorer/explorer_links.h"
#include "app/genome_explorer/genome_reference.h"
#include "app/genome_explorer/report_screen_for.h"

namespace ov {

struct AlmanixContext;

// What the explorer's sheets and pages share: the genome, the reference, the report screens,
// the web links and the supplement reference that marks supplements in report texts.
struct ExplorerSheetContext {
  std::string custID;
  std::string accountType;
  std::shared_ptr<const GenomeReference> reference;
  ReportScreens reportScreens;
  NewReportScreen newReportScreen;
  std::shared_ptr<const ExplorerLinks> links;
  const AlmanixContext& almanix;
};

}  // namespace ov
