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
    // Asks whether to overwrite it.
    askToOverwrite,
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
  };

  std::string reportType;  // "histamineV2"
  std::string panelWord;   // "Histamine", as the messages say it
  ExistingCompleted existingCompleted = ExistingCompleted::askToOverwrite;
  KeyReading keyReading = KeyReading::textOnly;
  // The report type of the earlier generation that is looked up read-only ("histamine").
  std::optional<std::string> earlierGenerationType;
  // The completed steps also load explanations, holistic summary and category breakdown.
  bool loadsExtras = true;

  static ReportRequestPolicy histamineV2();
  static ReportRequestPolicy skincareV2();
  static ReportRequestPolicy pinnacor();
};

}  // namespace ov
