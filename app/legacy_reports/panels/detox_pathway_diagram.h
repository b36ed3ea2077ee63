#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/legacy_reports/panels/detox_pathway_layout.h"
#include "ui/width_builder.h"

namespace ov {

// The detox and methylation pathway: its stages in order, joined by arrows, with one chip per
// gene of the report (and, in the detox panel, the locked genes of the fuller report), then the
// legend. Side by side from 760 wide, stacked below.
class DetoxPathway : public ui::WidthBuilder {
 public:
  using GeneTap = std::function<void(const std::string& gene)>;

  DetoxPathway(std::map<std::string, GeneStatus> statuses, std::set<std::string> locked,
               std::map<std::string, std::int64_t> lockedCounts, GeneTap onGeneTap,
               GeneTap onLockedTap = {});

 private:
  Gtk::Widget* build(int width) const;

  std::map<std::string, GeneStatus> statuses_;
  std::set<std::string> locked_;
  std::map<std::string, std::int64_t> lockedCounts_;
  GeneTap onGeneTap_;
  GeneTap onLockedTap_;
};

}  // namespace ov
