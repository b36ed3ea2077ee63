#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <optional>
#include <string>

namespace ov {

enum class GenomeLinkForm { compact, full };

// "See it on your genome": opens the genome explorer on an SNP or a gene. Takes no space when no
// genome is open in the links above it, inside a GenomeLinkSuppress, or without an SNP id and a
// gene.
class GenomeLinkButton : public Gtk::Box {
 public:
  // `rsid` is searched for an SNP id (a note or an imputed "*" may follow it).
  GenomeLinkButton(std::optional<std::string> rsid, std::optional<std::string> gene,
                   GenomeLinkForm form = GenomeLinkForm::compact);

  // Whether the button is offered where it stands now.
  bool offered() const { return button_.get_visible(); }

 protected:
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  void update();

  std::optional<std::string> rsid_;
  std::string gene_;
  Gtk::Button button_;
};

}  // namespace ov
