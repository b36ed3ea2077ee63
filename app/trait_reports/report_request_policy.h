#pragma once

#include <optional>
#include <string>

namespace ov {

// What differs between the report screens that run the report-request life cycle.
struct ReportRequestPolicy {
  // What creation does when the back end already has a completed request.
  enum class ExistingCompleted {
    // Loads it when its base table has a category column, else makes a new one.
    checkCategories,
    // Asks whether to overwrite it; kept, it is shown.
    askToOverwrite,
    // Asks whether to overwrite it; kept, the screen stays as it was before "Create".
    askToOverwriteElseIdle,
  };
  // How the result keys are read from the request record.
  enum class KeyReading {
    // Each key in its text form, whatever its kind; a missing base key is derived from the
    // recommendations key.
    textFormWithDerivedBase,
    // Keys must be texts (another kind fails the status fetch).
    textOnly,
    // The panel reads no keys.
    none,
    // Keys must be texts; the breakdown comes from "categoryBreakdownS3Key" alone, the pathway
    // data is read too, and the table is the base table.
    textOnlyWithPathwayData,
  };
  // What the screen's entry in "active_reports" holds besides the report key.
  enum class EntryForm {
    reportType,
    // The local date and time the entry was written.
    timestamp,
  };

  std::string reportType;  // "histamineV2"
  std::string panelWord;   // "Histamine", as the messages say it
  ExistingCompleted existingCompleted = ExistingCompleted::askToOverwrite;
  KeyReading keyReading = KeyReading::textOnly;
  // The report type of the earlier generation that is looked up read-only ("histamine").
  std::optional<std::string> earlierGenerationType;
  // The completed steps also load explanations, holistic summary and category breakdown.
  bool loadsExtras = true;
  EntryForm entryForm = EntryForm::reportType;
  // The status read tells nothing: its outcome and its errors only go to the log, and a request
  // in progress stays so when the read fails.
  bool quietStatusRead = false;
  // How the messages write the time a report may take.
  std::string hours = "12–48";
  // After a successful creation: the panel word and this.
  std::string createdText =
      " report generation initiated. This may take 12–48 hours due to Deep Archive retrieval.";
  // Said when creation fails unexpectedly; empty: "Unexpected error during <panel> report
  // generation".
  std::string creationErrorText;
  // Every message stays 4 seconds (else some take the toolkit's default duration).
  bool messagesFor4s = false;

  static ReportRequestPolicy histamineV2();
  static ReportRequestPolicy skincareV2();
  static ReportRequestPolicy pinnacor();
  static ReportRequestPolicy hormone();
};

}  // namespace ov
