/*
 * Loads the parts of a trait report into one shared results object and tells listeners when it
 * changes. The gene table is downloaded, filtered, given categories where the panel asks for them,
 * and sorted; explanations, summary and category breakdown are fetched separately. The
 * gene-to-category mapping is loaded on demand and then kept for later callers. Results such as
 * the rows and the mapping are built in local variables and moved in when complete, so a failure
 * midway does not leave them half filled.
 */
#include "app/trait_reports/trait_report_data.h"

#include <algorithm>

#include "app/trait_reports/category_fallbacks.h"
#include "app/trait_reports/report_download_log.h"
#include "app/trait_reports/trait_text.h"
#include "cloud/auth/auth_exception.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/ascii_case.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

using report_log::headersText;
using report_log::httpFailure;
using report_log::preview;
using report_log::print;
using report_log::printPrivate;

// A missing key and one holding only blanks are treated alike.
bool blank(const std::optional<std::string>& key) {
  return !key || trait_text::isBlank(*key);
}

}  // namespace

// The dropped title must be written in lower case, because the summary's titles are lowered before
// the comparison. With "Category" as the first column, a new table is sorted by category.
TraitPanel TraitPanel::histamine() {
  return {.panelWord = "Histamine",
          .tableColumns = {"Category", "Gene", "Full Gene Name", "Activity", "Explanation"},
          .fillsCategories = true,
          .droppedSummaryTitle = "genetic histamine profile summary",
          .fallbackBreakdown = &kHistamineCategoryFallback};
}

// There is no category column here, so rows are not filled and a new table is sorted by "Gene".
TraitPanel TraitPanel::skincare() {
  return {.panelWord = "Skincare",
          .tableColumns = {"Gene", "Full Gene Name", "Activity", "Explanation"},
          .fillsCategories = false,
          .droppedSummaryTitle = "genetic skincare profile summary",
          .fallbackBreakdown = &kSkincareCategoryFallback};
}

TraitReportData::TraitReportData(TraitPanel panel, TraitReportBackend& backend)
    : panel_(std::move(panel)), backend_(backend) {}

// The fetches run one after another, and each deals with its own failures, so a lost explanation
// file does not keep the summary from loading. Cancellation does pass through and ends the
// sequence.
async::Task<void> TraitReportData::fetchExtras() {
  auto explaining = fetchGeneExplanations();
  co_await explaining;
  if (!blank(results_.keys.holisticSummary)) {
    auto summarising = fetchHolisticSummary();
    co_await summarising;
  }
  if (!blank(results_.keys.categoryBreakdown)) {
    auto breaking = fetchCategoryBreakdown();
    co_await breaking;
  }
}

// Replaces the gene rows only after the whole list has been checked; a failed download or one row
// that is not an object leaves the earlier rows in place. Failures are reported as messages, and
// only cancellation leaves as an exception.
async::Task<void> TraitReportData::fetchReportData(std::string key) {
  print("Fetching " + panel_.panelWord + " report from S3 URL: " + key);
  try {
    auto getting = backend_.getResponse(key);
    const http::Response response = co_await getting;
    report_log::printResponse(response);
    if (response.status != 200) {
      message_.emit(ReportMessage::withDefaultDuration(
          httpFailure("Failed to download " + panel_.panelWord + " report: HTTP ", response)));
      co_return;
    }
    // Malformed JSON throws here and is reported by the general handler below.
    const json::Json list = json::Json::parse(response.text());
    if (!list.is_array())
      throw std::runtime_error("The report table is not a list");
    std::vector<json::Json> rows;
    for (const json::Json& row : list) {
      if (!row.is_object())
        throw std::runtime_error("A report table row is not an object");
      rows.push_back(row);
    }
    // Set before the filter runs, so a table whose rows are all filtered out still has its
    // columns.
    if (!rows.empty())
      results_.tableColumns = panel_.tableColumns;
    std::erase_if(rows,
                  [](const json::Json& row) { return !trait_parsing::passesActivityFilter(row); });
    if (panel_.fillsCategories) {
      auto mapping = loadGeneCategoryMapping();
      co_await mapping;
      if (!results_.geneCategories.empty()) {
        for (json::Json& row : rows) {
          const json::Json* category =
              json::firstPresent(row, {"Category", "category", "Gene Category"});
          // A category the row already carries is kept; only missing, null or blank ones are
          // filled.
          if (category != nullptr && !category->is_null() &&
              !trait_text::isBlank(json::textOf(*category)))
            continue;
          const json::Json* gene = memberValue(row, "Gene");
          if (gene == nullptr)
            continue;
          // The key must be trimmed and upper-cased just as the mapping was built: "dao " looks up
          // "DAO". A gene with several categories gets the first one.
          const auto found = results_.geneCategories.find(
              text::asciiUpperCase(std::string(text::trim(json::textOf(*gene)))));
          if (found != results_.geneCategories.end() && !found->second.empty())
            row["Category"] = found->second.front();
        }
      }
    }
    results_.geneRows = std::move(rows);
    // A fresh table starts on its first column but keeps the current sort direction.
    if (!results_.geneRows.empty() && !results_.tableColumns.empty()) {
      results_.sortColumnIndex = 0;
      sortGeneRows(results_.geneRows, results_.tableColumns.front(), kColumnDisplayNames,
                   results_.sortAscending);
    }
    changed();
    print("Successfully fetched " + panel_.panelWord + " report data");
  } catch (const cloud::AuthException& e) {
    message_.emit(
        ReportMessage::withDefaultDuration(std::string("Authentication error: ") + e.what()));
  } catch (const std::exception& e) {
    // Lets a cancellation through before anything is shown, so a cancelled load does not produce
    // an error message.
    async::rethrowIfCancelled();
    message_.emit(ReportMessage::withDefaultDuration("Error fetching " + panel_.panelWord +
                                                     " report: " + e.what()));
  }
}

// An empty mapping stands for "not loaded", so a failed load is tried again on the next call,
// while a filled one is reused without a download. Callers have to cope with an empty mapping,
// since failures are only logged.
async::Task<void> TraitReportData::loadGeneCategoryMapping() {
  if (!results_.geneCategories.empty())
    co_return;
  if (blank(results_.keys.baseTable)) {
    print("Base table S3 key is missing; cannot load gene category mapping.");
    co_return;
  }
  try {
    print("Loading base table for gene category mapping from S3: " + *results_.keys.baseTable);
    auto fetching = backend_.fetchJsonRows(*results_.keys.baseTable);
    const std::vector<json::Json> rows = co_await fetching;
    std::map<std::string, std::vector<std::string>> mapping;
    for (const json::Json& row : rows) {
      const json::Json* gene = memberValue(row, "Gene");
      const json::Json* category =
          json::firstPresent(row, {"Category", "category", "Gene Category", "Functional Category"});
      if (gene == nullptr || category == nullptr || category->is_null())
        continue;
      const std::string geneText = std::string(text::trim(json::textOf(*gene)));
      const std::string categoryText = std::string(text::trim(json::textOf(*category)));
      if (geneText.empty() || categoryText.empty())
        continue;
      // Categories stay in the order they first appear, without repeats. Rows DAO/Gut, dao/Gut and
      // DAO/Enzyme give "DAO" the list Gut, Enzyme; the order matters because the table fill takes
      // the front.
      auto& list = mapping[text::asciiUpperCase(geneText)];
      if (std::find(list.begin(), list.end(), categoryText) == list.end())
        list.push_back(categoryText);
    }
    results_.geneCategories = std::move(mapping);
    print("Gene category mapping loaded. Total genes mapped: " +
          std::to_string(results_.geneCategories.size()));
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error loading gene category mapping: ") + e.what());
    results_.geneCategories.clear();
  }
}

// Explanations already held are not fetched again. A status other than 200 or a file without
// usable entries changes nothing and shows no message, so a later call can try once more.
async::Task<void> TraitReportData::fetchGeneExplanations() {
  if (!results_.geneExplanations.empty() || !results_.keys.explanation)
    co_return;
  try {
    auto getting = backend_.getResponse(*results_.keys.explanation);
    const http::Response response = co_await getting;
    if (response.status != 200)
      co_return;
    // The encoding is repaired before parsing, so that both names and explanations are stored in
    // readable form.
    auto parsed =
        trait_parsing::parseGeneExplanations(trait_parsing::fixUtf8Encoding(response.text()));
    if (!parsed.empty()) {
      results_.geneExplanations = std::move(parsed);
      changed();
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    printPrivate(std::string("Error fetching gene explanations: ") + e.what());
  }
}

async::Task<void> TraitReportData::fetchHolisticSummary() {
  if (blank(results_.keys.holisticSummary))
    co_return;
  // Announced before the download starts, so listeners can show the loading state while the
  // coroutine waits.
  results_.summaryLoading = true;
  changed();
  try {
    auto getting = backend_.getResponse(*results_.keys.holisticSummary);
    const http::Response response = co_await getting;
    if (response.status != 200)
      throw std::runtime_error(httpFailure("Failed to download holistic summary: HTTP ", response));
    std::vector<SummarySection> sections = trait_parsing::parseMarkdownSections(response.text());
    // Removes the section whose trimmed, lower-cased title equals the panel's dropped title; the
    // others keep their order.
    std::erase_if(sections, [&](const SummarySection& section) {
      return text::toLowerCase(std::string(text::trim(section.title))) ==
             panel_.droppedSummaryTitle;
    });
    results_.summarySections = std::move(sections);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error fetching holistic summary: ") + e.what());
    message_.emit(ReportMessage::forSeconds("Error loading holistic summary", 4));
  }
  // Success and reported failure both arrive here, so the loading state ends either way. After a
  // failure the earlier sections remain.
  results_.summaryLoading = false;
  changed();
}

// Copies the panel's built-in list into the results, or empties the breakdown when the panel has
// none.
void TraitReportData::useFallbackBreakdown() {
  results_.categoryBreakdown = panel_.fallbackBreakdown != nullptr
                                   ? *panel_.fallbackBreakdown
                                   : std::vector<std::pair<std::string, std::string>>{};
  changed();
}

// A blank key, a bad status, text that is not a JSON object and a thrown error all end with the
// fallback list and no user message. The key is copied first, so the coroutine does not depend on
// the results while it waits.
async::Task<void> TraitReportData::fetchCategoryBreakdown() {
  const std::optional<std::string> key = results_.keys.categoryBreakdown;
  print("Attempting to fetch category breakdown. Key: " + key.value_or("NULL"));
  if (blank(key)) {
    print("No category breakdown key provided; using built‑in fallback summaries.");
    useFallbackBreakdown();
    co_return;
  }
  try {
    auto getting = backend_.getResponse(*key);
    const http::Response response = co_await getting;
    print("Category breakdown response status: " + std::to_string(response.status));
    printPrivate("Category breakdown response headers: " + headersText(response));
    printPrivate("Category breakdown response body preview: " + preview(response.body));
    if (response.status != 200) {
      print(httpFailure("Failed to download category breakdown: HTTP ", response));
      useFallbackBreakdown();
      co_return;
    }
    // Parsing without exceptions gives a discarded value for malformed text, which the next test
    // handles together with valid JSON of another kind.
    const json::Json object = json::Json::parse(response.text(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
      print("Error decoding category breakdown JSON: not a JSON object");
      useFallbackBreakdown();
      co_return;
    }
    std::vector<std::pair<std::string, std::string>> breakdown;
    for (const auto& [name, value] : object.items()) {
      if (!value.is_string())
        continue;
      const std::string category = text::toLowerCase(std::string(text::trim(name)));
      const std::string text = std::string(text::trim(value.get<std::string>()));
      // Names can become equal once trimmed and lower-cased, as " Sleep" and "sleep" do. The later
      // text then replaces the earlier one, and the entry keeps its place in the list.
      const auto same = std::find_if(breakdown.begin(), breakdown.end(),
                                     [&](const auto& entry) { return entry.first == category; });
      if (same != breakdown.end())
        same->second = text;
      else
        breakdown.emplace_back(category, text);
    }
    results_.categoryBreakdown = std::move(breakdown);
    changed();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error fetching category breakdown: ") + e.what());
    useFallbackBreakdown();
  }
}

// The choice is stored and announced even when the index matches no column; in that case the rows
// stay in their present order. The sign is tested before the cast, since a negative index would
// turn into a huge unsigned one.
void TraitReportData::sortBy(int index, bool ascending) {
  results_.sortColumnIndex = index;
  results_.sortAscending = ascending;
  if (index >= 0 && static_cast<std::size_t>(index) < results_.tableColumns.size())
    sortGeneRows(results_.geneRows, results_.tableColumns[static_cast<std::size_t>(index)],
                 kColumnDisplayNames, ascending);
  changed();
}

}  // namespace ov
