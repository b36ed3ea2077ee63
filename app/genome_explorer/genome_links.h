#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/genome_explorer/genome_link_target.h"

namespace ov {

// Where the explorer should open: an SNP id, a gene, or both.
struct GenomeLinkFocus {
  std::optional<std::string> rsid;
  std::optional<std::string> gene;

  bool operator==(const GenomeLinkFocus&) const = default;
};

// The genome whose reports are open and what opens its explorer: one for the whole interface,
// made by the composition root. The widgets below a root it is provided on find it from where
// they sit.
class GenomeLinks {
 public:
  // Opens the explorer for a target and a focus, from a widget of the current page.
  using Opener = std::function<void(Gtk::Widget& context, const GenomeLinkTarget& target,
                                    const GenomeLinkFocus& focus)>;

  // An empty opener opens the page that says the explorer is not available yet.
  explicit GenomeLinks(Opener opener = {}) : opener_(std::move(opener)) {}

  // Set by the hub while a genome is open.
  const std::optional<GenomeLinkTarget>& target() const { return target_; }
  void setTarget(GenomeLinkTarget target) { target_ = std::move(target); }
  // Empties the target when it is this genome.
  void clearTarget(std::string_view custID);

  // Opens the explorer for the target; nothing when no target is set.
  void open(Gtk::Widget& context, const std::optional<std::string>& gene,
            const std::optional<std::string>& rsid) const;

  // Makes links the ones of every widget at or below root (null withdraws them); links outlive
  // the root or are withdrawn first.
  static void provide(Gtk::Widget& root, GenomeLinks* links);
  // The links provided nearest above context (popovers and menus continue at what they belong
  // to); null when none are.
  static GenomeLinks* find(const Gtk::Widget& context);

  // The first whole-word "rs<digits>" or "i<digits>", any case, lower-cased.
  static std::optional<std::string> cleanRsid(std::string_view value);
  static GenomeLinkFocus focusFor(const std::optional<std::string>& gene,
                                  const std::optional<std::string>& rsid);

 private:
  Opener opener_;
  std::optional<GenomeLinkTarget> target_;
};

}  // namespace ov
