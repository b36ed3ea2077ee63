/*
 * Downloads the files of a completed request through the backend, turns them into results_ and
 * emits a signal when listeners should look again. The keys have to be set before the extras are
 * fetched. fetchExtras awaits its steps one after another, because the last one, parseHormoneData,
 * needs what the breakdown and the pathway data left behind. Each fetch catches its own exceptions
 * and logs them, after rethrowIfCancelled has had the first chance to pass a cancellation on.
 */
#include "app/hormone/hormone_report_data.h"

#include "app/hormone/hormone_report_parsing.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/json/type_error.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

void print(const std::string& line) {
  log::debugPrint(line);
}

// A key that is absent, empty or made of blanks only counts as no key, so nothing is requested for
// it.
bool usable(const std::optional<std::string>& key) {
  return key && !text::trim(*key).empty();
}

// The elements of a list that must hold objects only.
std::vector<json::Json> objectsOf(const json::Json& list) {
  std::vector<json::Json> objects;
  for (const json::Json& element : list) {
    // One wrong element rejects the whole list. The exception leaves before the caller's
    // assignment, so the combinations held until then stay as they were.
    if (!element.is_object())
      throw json::TypeError("A gene combination must be an object");
    objects.push_back(element);
  }
  return objects;
}

}  // namespace

async::Task<std::string> HormoneReportData::fetchText(std::string key) {
  auto getting = backend_.getResponse(std::move(key));
  const http::Response response = co_await getting;
  // Every status but 200 becomes an exception, so callers handle a refused download and a broken
  // body in the same catch block.
  if (response.status != 200)
    throw std::runtime_error("Failed to download text from S3: HTTP " +
                             std::to_string(response.status));
  co_return response.text();
}

async::Task<void> HormoneReportData::fetchTable(std::string baseTableKey) {
  if (const auto geneKey = hormone_parsing::geneRowsKeyOf(baseTableKey)) {
    try {
      auto fetching = backend_.fetchJsonRows(*geneKey);
      std::vector<json::Json> rows = co_await fetching;
      // An empty answer keeps the gene rows already held and sends no signal. The SNP rows below
      // differ: an empty list replaces them.
      if (!rows.empty()) {
        results_.geneRows = std::move(rows);
        changed();
      }
    } catch (const std::exception& e) {
      async::rethrowIfCancelled();
      print(std::string("Error loading recommendations table: ") + e.what());
    }
  } else {
    print("No recommendations table can be named after the base table: " + baseTableKey);
  }
  // A second try block lets the SNP rows load even when the gene rows failed or had no key.
  try {
    auto fetching = backend_.fetchJsonRows(baseTableKey);
    results_.snpRows = co_await fetching;
    changed();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error loading base table: ") + e.what());
  }
}

async::Task<void> HormoneReportData::fetchExtras() {
  try {
    auto summary = fetchHolisticSummary();
    co_await summary;
    auto breakdown = fetchCategoryBreakdown();
    co_await breakdown;
    auto explanations = fetchGeneExplanations();
    co_await explanations;
    auto pathway = loadPathwayData();
    co_await pathway;
    parseHormoneData();
    changed();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error loading report data: ") + e.what());
  }
}

async::Task<void> HormoneReportData::fetchHolisticSummary() {
  if (!usable(results_.keys.holisticSummary))
    co_return;
  // Set and signalled before the first await, so that listeners can show the loading state. The
  // flag drops and is signalled again at the end, after a success as well as after a caught
  // failure.
  results_.loadingSummary = true;
  changed();
  try {
    auto fetching = fetchText(*results_.keys.holisticSummary);
    std::string markdown = co_await fetching;
    results_.holisticSummary = markdown;
    results_.summarySections = hormone_parsing::summarySections(markdown);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error fetching holistic summary: ") + e.what());
    // This is the one failure here that is also sent as a message; the others are only logged.
    message_.emit(ReportMessage::forSeconds("Error loading holistic summary", 4));
  }
  results_.loadingSummary = false;
  changed();
}

async::Task<void> HormoneReportData::fetchCategoryBreakdown() {
  if (!usable(results_.keys.categoryBreakdown))
    co_return;
  try {
    auto fetching = fetchText(*results_.keys.categoryBreakdown);
    const std::string body = co_await fetching;
    const json::Json document = json::Json::parse(body);
    if (document.is_object()) {
      // Filled aside and moved in whole, so a body that does not parse or is no object leaves the
      // earlier breakdown untouched. Values are kept as text, which is why parseHormoneData has to
      // parse its entry again.
      std::map<std::string, std::string> breakdown;
      for (const auto& [key, value] : document.items())
        breakdown[key] = json::textOf(value);
      results_.categoryBreakdown = std::move(breakdown);
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error fetching category breakdown: ") + e.what());
  }
}

async::Task<void> HormoneReportData::fetchGeneExplanations() {
  // Explanations already held are not downloaded again.
  if (!results_.geneExplanations.empty() || !results_.keys.explanation)
    co_return;
  try {
    auto fetching = fetchText(*results_.keys.explanation);
    const std::string body = co_await fetching;
    auto explanations = hormone_parsing::geneExplanations(body);
    if (!explanations.empty()) {
      results_.geneExplanations = std::move(explanations);
      changed();
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error fetching gene explanations: ") + e.what());
  }
}

async::Task<void> HormoneReportData::loadPathwayData() {
  if (!usable(results_.keys.pathwayData)) {
    print("No pathway data S3 key available");
    co_return;
  }
  try {
    auto fetching = fetchText(*results_.keys.pathwayData);
    const std::string body = co_await fetching;
    const json::Json document = json::Json::parse(body);
    if (!document.is_object())
      throw json::TypeError("The pathway data must be an object");
    // A part that is missing or of the wrong type leaves its earlier value. A wrong element in the
    // interactions throws, which also skips the pathway analysis below.
    if (const auto found = document.find("interactions");
        found != document.end() && found->is_array())
      results_.interactions = objectsOf(*found);
    if (const auto found = document.find("pathway_analysis");
        found != document.end() && found->is_object())
      results_.pathwayAnalysis = *found;
    print("Loaded pathway data: " + std::to_string(results_.interactions.size()) + " interactions");
    changed();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error loading pathway data: ") + e.what());
  }
}

void HormoneReportData::parseHormoneData() {
  const auto entry = results_.categoryBreakdown.find("interactions");
  // Combinations from the pathway data win; the breakdown's entry is only a fallback for when
  // there are none.
  if (!results_.interactions.empty() || entry == results_.categoryBreakdown.end())
    return;
  // Caught here so that an unreadable entry does not keep fetchExtras from sending its final
  // signal.
  try {
    const json::Json list = json::Json::parse(entry->second);
    if (list.is_array())
      results_.interactions = objectsOf(list);
  } catch (const std::exception& e) {
    print(std::string("Error parsing interactions: ") + e.what());
  }
}

}  // namespace ov
