// The Pinnacor table as the screen reads it: the download and its failures, the sort the table
// shows, the accordion's own order and the rows the PDF prints.
#include "app/pinnacor/pinnacor_report_data.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "tests/app/pinnacor/pinnacor_test_rows.h"

namespace ov {
namespace {

using json::Json;
using pinnacor::SortColumn;

// Reduces rows to their gene names in the order given, so an order can be compared in one line. A
// row without the key shows as "-", which tells it from a row whose name is empty.
std::vector<std::string> genes(const std::vector<Json>& rows) {
  std::vector<std::string> out;
  for (const Json& row : rows)
    out.push_back(row.contains("Gene") ? row["Gene"].get<std::string>() : "-");
  return out;
}

// The constructor connects to the message signal before any fetch, so no message is missed. Text
// and duration are stored side by side, one entry in each list per message.
class PinnacorDataTest : public ::testing::Test {
 protected:
  PinnacorDataTest() {
    data_.signal_message().connect([this](const ReportMessage& m) {
      messages_.push_back(m.text);
      durations_.push_back(m.duration);
    });
  }
  // Runs the download to its end before returning, so rows and messages can be checked on the next
  // line.
  void fetch(const std::string& key) { async::runUntilComplete(data_.fetchTable(key)); }

  test::FakeTraitBackend backend_;
  PinnacorReportData data_{backend_, "Microarray"};
  std::vector<std::string> messages_;
  std::vector<std::optional<std::chrono::milliseconds>> durations_;
};

TEST_F(PinnacorDataTest, DownloadSortsByPhenotypeAsTheArrowShows) {
  fetch(test::completedPinnacor(backend_, test::kPinnacorRows));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(data_.sortColumn(), SortColumn::phenotype);
  EXPECT_TRUE(data_.sortAscending());
  // Effect texts ("one copy" < "two copies"), then "Absent", then "Need WGS data".
  EXPECT_EQ(genes(data_.rows()), (std::vector<std::string>{"ACTN3", "-", "FTO", "CYP1A2"}));

  // Descending is the exact reverse here, so the rows that were not read come first.
  data_.sortBy(SortColumn::phenotype, false);
  EXPECT_EQ(genes(data_.rows()), (std::vector<std::string>{"CYP1A2", "FTO", "-", "ACTN3"}));
  data_.sortBy(SortColumn::gene, true);
  // A row without a gene sorts ahead of every name.
  EXPECT_EQ(genes(data_.rows()), (std::vector<std::string>{"-", "ACTN3", "CYP1A2", "FTO"}));

  // The accordion keeps its own order whatever the table's: green, yellow, light blue, grey.
  std::vector<std::string> accordion;
  // The accordion hands out pointers to rows instead of rows, so they are read here while the data
  // stays unchanged.
  for (const Json* row : data_.accordionRows())
    accordion.push_back(row->value("Gene", "-"));
  EXPECT_EQ(accordion, (std::vector<std::string>{"-", "ACTN3", "FTO", "CYP1A2"}));
  EXPECT_EQ(data_.sortColumn(), SortColumn::gene);
}

TEST_F(PinnacorDataTest, PdfRowsFollowTheTableWithCategoryAndPhenotype) {
  fetch(test::completedPinnacor(backend_, test::kPinnacorRows));
  // The order is that of the download's phenotype sort: ACTN3, the row without a gene, FTO,
  // CYP1A2. The second row shows the defaults, a general category and an empty gene name.
  const std::vector<Json> rows = data_.pdfRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]["Category"], "Muscle");
  EXPECT_EQ(rows[0]["ref_37"], "T");
  EXPECT_EQ(rows[0]["Phenotype"], "one copy");
  EXPECT_EQ(rows[1]["Category"], "Pinnacor Gene");
  EXPECT_EQ(rows[1]["Gene"], "");
  EXPECT_EQ(rows[3]["Phenotype"], "Need WGS data");
  EXPECT_FALSE(rows[0].contains("Alleles"));
  // The table's rows are not changed by it.
  EXPECT_FALSE(data_.rows()[1].contains("Category"));
}

// Each failure must leave the four rows of the first good download in place and give exactly one
// message.
TEST_F(PinnacorDataTest, FailedDownloadsKeepTheRowsAndSayWhy) {
  const std::string table = test::completedPinnacor(backend_, test::kPinnacorRows);
  fetch(table);
  ASSERT_EQ(data_.rows().size(), 4u);
  struct Case {
    std::optional<int> status;
    std::string body;
    std::string message;
  };
  const Case cases[] = {
      {403, "", "Failed to download Pinnacor report: HTTP 403 - Forbidden"},
      {std::nullopt, R"({"Gene":"A"})",
       "Error fetching Pinnacor report: The report table is not a list"},
      {std::nullopt, R"([1])",
       "Error fetching Pinnacor report: A report table row is not an object"},
  };
  // The status left by the case before is removed first, or it would hide the next body. Messages
  // are cleared so the count is per case; durations are not, so the last one is read.
  for (const Case& c : cases) {
    messages_.clear();
    backend_.statuses.erase(table);
    if (c.status)
      backend_.statuses[table] = *c.status;
    else
      backend_.files[table] = c.body;
    fetch(table);
    ASSERT_EQ(messages_.size(), 1u) << c.message;
    EXPECT_EQ(messages_[0], c.message);
    EXPECT_EQ(durations_.back(), std::chrono::seconds(4));
    EXPECT_EQ(data_.rows().size(), 4u) << c.message;
  }
  messages_.clear();
  backend_.files[table] = "not json";
  fetch(table);
  ASSERT_EQ(messages_.size(), 1u);
  // Only the start is compared, because the rest is the parser's own wording.
  EXPECT_EQ(messages_[0].rfind("Error fetching Pinnacor report: ", 0), 0u);
}

TEST_F(PinnacorDataTest, AnEmptyTableIsNoRows) {
  // An empty list is a valid table, so it is a success without a message, unlike a body that is
  // not a list.
  fetch(test::completedPinnacor(backend_, "[]"));
  EXPECT_TRUE(data_.rows().empty());
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace ov
