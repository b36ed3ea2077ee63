#include "app/legacy_reports/legacy_links.h"

namespace ov {

std::string legacyLinkKindLabel(LegacyLinkKind kind) {
  switch (kind) {
    case LegacyLinkKind::pdf:
      return "PDF";
    case LegacyLinkKind::interactive:
      return "Interactive";
    case LegacyLinkKind::charts:
      return "Charts";
    case LegacyLinkKind::table:
      return "Table";
    case LegacyLinkKind::list:
      return "List";
    case LegacyLinkKind::search:
      return "Search";
  }
  return {};
}

std::string legacyLinkKindIcon(LegacyLinkKind kind) {
  switch (kind) {
    case LegacyLinkKind::pdf:
      return "picture_as_pdf";
    case LegacyLinkKind::interactive:
      return "touch_app";
    case LegacyLinkKind::charts:
      return "bar_chart";
    case LegacyLinkKind::table:
      return "table_chart";
    case LegacyLinkKind::list:
      return "format_list_bulleted";
    case LegacyLinkKind::search:
      return "manage_search";
  }
  return {};
}

LegacyLinkSection LegacyLinkSection::upload(std::vector<LegacyLink> links) {
  return {"Your DNA upload", "Based on the SNPs your DNA test measured directly.", "file_upload",
          0xFF00897B, std::move(links)};
}

LegacyLinkSection LegacyLinkSection::imputed(std::vector<LegacyLink> links) {
  return {"Imputed data",
          "Your upload expanded with statistically inferred SNPs, for wider coverage.",
          "auto_awesome", 0xFF5E35B1, std::move(links)};
}

LegacyLinkSection LegacyLinkSection::wgs(std::vector<LegacyLink> links) {
  return {"Whole genome (WGS)", "Based on your whole genome sequencing data.", "biotech",
          0xFF1565C0, std::move(links)};
}

}  // namespace ov
