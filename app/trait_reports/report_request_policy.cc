/*
 * Fills one policy value for each report screen with designated initialisers, which must keep the
 * declaration order of the struct; a field left out keeps its default there, as the hours and the
 * message texts do in the first three.
 */
#include "app/trait_reports/report_request_policy.h"

namespace ov {

ReportRequestPolicy ReportRequestPolicy::histamineV2() {
  return {.reportType = "histamineV2",
          .panelWord = "Histamine",
          .existingCompleted = ExistingCompleted::checkCategories,
          .keyReading = KeyReading::textFormWithDerivedBase,
          .earlierGenerationType = "histamine",
          .loadsExtras = true};
}

ReportRequestPolicy ReportRequestPolicy::skincareV2() {
  return {.reportType = "skincareV2",
          .panelWord = "Skincare",
          .existingCompleted = ExistingCompleted::askToOverwrite,
          .keyReading = KeyReading::textOnly,
          .earlierGenerationType = "skincare",
          .loadsExtras = true};
}

// Without result keys there is nothing to load beyond the table, so KeyReading::none goes together
// with loadsExtras = false.
ReportRequestPolicy ReportRequestPolicy::pinnacor() {
  return {.reportType = "pinnacor",
          .panelWord = "Pinnacor",
          .existingCompleted = ExistingCompleted::askToOverwrite,
          .keyReading = KeyReading::none,
          .earlierGenerationType = std::nullopt,
          .loadsExtras = false};
}

// Overrides the message defaults as well: the non-empty creationErrorText replaces the "Unexpected
// error during Hormone report generation" wording.
ReportRequestPolicy ReportRequestPolicy::hormone() {
  return {.reportType = "hormone",
          .panelWord = "Hormone",
          .existingCompleted = ExistingCompleted::askToOverwriteElseIdle,
          .keyReading = KeyReading::textOnlyWithPathwayData,
          .earlierGenerationType = std::nullopt,
          .loadsExtras = true,
          .entryForm = EntryForm::timestamp,
          .quietStatusRead = true,
          .hours = "12-48",
          .createdText = " report generation initiated. Processing may take 12-48 hours.",
          .creationErrorText = "Error initiating report generation",
          .messagesFor4s = true};
}

}  // namespace ov
