#pragma once

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <optional>
#include <string>
#include <vector>

#include "app/almanix/almanix_context.h"
#include "app/almanix/raw_supplement_table.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"

namespace ov {

// Which raw nutrition report a raw supplement table reads.
enum class RawSupplementSource { uploaded, imputed };

// A genome's raw nutrition report as a counted two-column table of the supplements its findings
// encourage and advise against; a name opens its reference page.
// (RawSupplementScreen and ImputedRawSupplementScreen differ only in source.)
class RawSupplementScreen : public Gtk::Box {
 public:
  RawSupplementScreen(const AlmanixContext& context, std::string custID,
                      RawSupplementSource source = RawSupplementSource::uploaded);

  static std::string title(RawSupplementSource source, const std::string& custID);
  // The report's address under the public reports base (genome id percent-encoded).
  static std::string reportUrl(const std::string& publicReportsBase, RawSupplementSource source,
                               const std::string& custID);

  bool loading() const { return loading_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::vector<RawSupplementRow>& rows() const { return rows_; }
  void setHomozygousOnly(bool homozygousOnly);
  // Opens the reference page of a cell's supplement, as tapping it does.
  void handleCellTap(const std::string& cellText);

 private:
  async::Task<void> fetchAndProcessData();
  void render();
  void buildTable();

  const AlmanixContext& context_;
  std::string custID_;
  RawSupplementSource source_;
  bool loading_ = true;
  std::optional<std::string> error_;
  std::vector<RawSupplementRow> rows_;
  bool homozygousOnly_ = false;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  Gtk::Box* tableArea_ = nullptr;
  async::TaskScope scope_{"RawSupplements"};
};

// The base addresses of the installation: "https://host" (http for a loopback host, the dev
// cloud), the public reports base ending in "/".
std::string almanixSiteBase(const settings::InstallationSettings& settings);
std::string almanixPublicReportsBase(const settings::InstallationSettings& settings);

}  // namespace ov
