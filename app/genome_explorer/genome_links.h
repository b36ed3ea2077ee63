#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/genome_explorer/genome_link_target.h"

namespace ov {

// Where the explorer should open: an SNP id, a gene, or both.
struct GenomeLinkFocus {
  std::optional<std::string> rsid;
  std::optional<std::string> gene;

  bool operator==(const GenomeLinkFocus&) const = default;
};

// The process-wide link target and the operations of genome links.
class GenomeLinks {
 public:
  // Opens the explorer for a target and a focus, from a widget of the current page.
  using Opener = std::function<void(Gtk::Widget& context, const GenomeLinkTarget& target,
                                    const GenomeLinkFocus& focus)>;

  // Set by the hub while a genome is open.
  static const std::optional<GenomeLinkTarget>& target();
  static void setTarget(GenomeLinkTarget target);
  // Empties the slot when it holds this genome.
  static void clearTarget(std::string_view custID);

  // The first whole-word "rs<digits>" or "i<digits>", any case, lower-cased.
  static std::optional<std::string> cleanRsid(std::string_view value);
  static GenomeLinkFocus focusFor(const std::optional<std::string>& gene,
                                  const std::optional<std::string>& rsid);

  // Opens the explorer for the target; nothing when no target is set.
  static void open(Gtk::Widget& context, const std::optional<std::string>& gene,
                   const std::optional<std::string>& rsid);

  // Replaces what open() does (the explorer screen, tests); an empty opener restores the page
  // that says the explorer is not available yet.
  static void setOpener(Opener opener);
};

}  // namespace ov
