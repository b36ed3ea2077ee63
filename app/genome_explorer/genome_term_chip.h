#pragma once

#include <gtkmm/button.h>

#include <memory>
#include <string>

#include "app/genome_explorer/explorer_links.h"

namespace ov {

// A small chip with a help icon and a glossary term's title; pressing it explains the term.
class GenomeTermChip : public Gtk::Button {
 public:
  GenomeTermChip(std::string term, std::shared_ptr<const ExplorerLinks> links);

 private:
  std::string term_;
  std::shared_ptr<const ExplorerLinks> links_;
};

// The term's title and explanation in the explorer's popup, with a link to the glossary page
// when the term has one.
void showGenomeTerm(Gtk::Widget& anchor, const std::string& term,
                    std::shared_ptr<const ExplorerLinks> links);

}  // namespace ov
