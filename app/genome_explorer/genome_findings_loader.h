#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/genome_explorer/genome_findings_result.h"
#include "app/genome_explorer/genome_positions.h"
#include "app/genome_explorer/genome_reference.h"
#include "app/genome_explorer/genome_report_files.h"
#include "app/models/account_details.h"
#include "platform/async/task.h"

namespace ov {

// Reads every report source a genome owns, all at once, and places their SNPs. A source that
// fails becomes a `failed` state; the load itself does not fail. Rows are handed to the placement
// in source order once every source has answered, so the result does not depend on which answer
// came first.
class GenomeFindingsLoader {
 public:
  static constexpr const char* kReportRequestQuery =
      "query GetReportRequest($mode: String!, $report_custID: String) {\n"
      "getReportRequestSecure(mode: $mode, report_custID: $report_custID) {\n"
      "found\n"
      "reportRequest\n"
      "}\n"
      "}";

  GenomeFindingsLoader(GraphQLQuery query, GenomeReportFiles& files, GenomePositions& positions);

  // `oneX`: the person carries one X (true), two (false) or unknown (inferred from the data).
  async::Task<GenomeFindingsResult> load(std::string custID, AccountDetails details,
                                         std::optional<bool> oneX,
                                         std::shared_ptr<const GenomeReference> reference);

  // The state of a source the account cannot read (locked, not for WGS), or none.
  static std::optional<ReportLoadState> accessState(const GenomeReportSource& source,
                                                    const AccountDetails& details);
  // The states with the SNP counts of loaded sources recounted from the findings.
  static std::vector<ReportLoadState> countShown(const std::vector<GenomeFinding>& findings,
                                                 std::vector<ReportLoadState> states);

  // The report request under a report key, or none when there is none. Throws when the query
  // fails or is answered with errors.
  async::Task<std::optional<json::Json>> reportRequest(std::string reportKey);

 private:
  struct SourceOutcome;

  async::Task<void> loadSource(const GenomeReportSource& source, const std::string& custID,
                               const AccountDetails& details, SourceOutcome& outcome);
  async::Task<void> loadLegacy(const GenomeReportSource& source, const std::string& custID,
                               const AccountDetails& details, SourceOutcome& outcome);
  async::Task<void> loadRequest(const GenomeReportSource& source, const std::string& custID,
                                SourceOutcome& outcome);

  GraphQLQuery query_;
  GenomeReportFiles& files_;
  GenomePositions& positions_;
};

}  // namespace ov
