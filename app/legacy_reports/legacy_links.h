#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace ov {

enum class LegacyLinkKind { pdf, interactive, charts, table, list, search };

std::string legacyLinkKindLabel(LegacyLinkKind kind);
std::string legacyLinkKindIcon(LegacyLinkKind kind);

// One older report: a web address to open, or an action inside the application.
struct LegacyLink {
  std::string label;
  LegacyLinkKind kind = LegacyLinkKind::pdf;
  std::optional<std::string> url;
  std::function<void(Gtk::Widget& context)> action;
};

struct LegacyLinkSection {
  std::string title;
  std::string description;
  std::string icon;
  std::uint32_t color = 0;
  std::vector<LegacyLink> links;

  static LegacyLinkSection upload(std::vector<LegacyLink> links);
  static LegacyLinkSection imputed(std::vector<LegacyLink> links);
  static LegacyLinkSection wgs(std::vector<LegacyLink> links);
};

// A page of older reports: its title and its sections in order.
struct LegacyLinksPage {
  std::string title;
  std::vector<LegacyLinkSection> sections;
};

}  // namespace ov
