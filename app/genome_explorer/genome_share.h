#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_reference.h"
#include "platform/async/task.h"

namespace Gtk {
class Widget;
}

namespace ov {

// The shareable picture of a genome map: a title band with two counts, the karyogram with one dot
// per report SNP in its panel's colour, a legend of those panels and an invitation to the
// service's web site. No genotype, name or id.
class GenomeShareCard {
 public:
  static constexpr double kWidth = 540;

  GenomeShareCard(const GenomeReference& reference, const std::vector<GenomeFinding>& findings,
                  std::string siteName);

  double height() const;
  // "150 spots my DNA reports read, across 20 chromosomes".
  std::string countLine() const;
  // Labels of the panels the findings come from, in source-table order.
  std::vector<std::string> legend() const;
  void paint(cairo_t* cr) const;
  // The card at twice its size, as PNG bytes.
  std::vector<std::uint8_t> png() const;

 private:
  const GenomeReference& reference_;
  const std::vector<GenomeFinding>& findings_;
  std::string siteName_;
};

// Asks where to save a file (suggested name) and gives the chosen path, or none when cancelled.
using SavePathChooser =
    std::function<async::Task<std::optional<std::string>>(std::string suggestedName)>;

// Asks for a place and writes the bytes there; the message to show, or none when cancelled.
// Throws when the file cannot be written.
async::Task<std::optional<std::string>> saveGenomeSharePng(std::vector<std::uint8_t> bytes,
                                                           SavePathChooser choose);

// The share dialog: the card scaled to the dialog and "Save image", whose save runs through
// `spawn` (the owner's task scope), so that it finishes when the dialog is closed first.
void showGenomeShareDialog(Gtk::Widget& anchor, std::shared_ptr<const GenomeReference> reference,
                           std::vector<GenomeFinding> findings, std::string siteName,
                           SavePathChooser choose, std::function<void(async::Task<void>)> spawn);

}  // namespace ov
