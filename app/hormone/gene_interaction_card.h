#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/revealer.h>

#include "app/hormone/hormone_interaction.h"
#include "ui/icon.h"

namespace ov {

// A gene combination that stands out: its severity, name, genes and condition; a tap on the
// header opens the mechanism and the recommendations.
class GeneInteractionCard : public Gtk::Box {
 public:
  explicit GeneInteractionCard(GeneInteraction interaction);

  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  Gtk::Button& header() { return header_; }

 private:
  void styleHeader();

  GeneInteraction interaction_;
  bool expanded_ = false;
  Gtk::Button header_;
  Gtk::Revealer body_;
  ui::Icon* chevron_ = nullptr;
};

}  // namespace ov
