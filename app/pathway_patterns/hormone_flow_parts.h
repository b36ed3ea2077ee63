#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/json/json.h"

namespace ov {

// A small outlined label in a colour (0xRRGGBB), with an optional icon.
Gtk::Widget& hormoneBadge(const std::string& label, std::uint32_t rgb,
                          const std::string& icon = {});
// A wrapping label from Pango markup, styled by CSS declarations (managed).
Gtk::Label& flowText(const std::string& markup, const std::string& css = {});
// A small grey letter-spaced capitals label (managed).
Gtk::Label& flowOverline(const std::string& text);

// The fixed note for people on testosterone therapy.
class HormoneTherapyNote : public Gtk::Box {
 public:
  HormoneTherapyNote();
};

// The at-a-glance card of the hormone areas; with `onSeeBranches`, it ends with a button.
class HormoneTakeawayCard : public Gtk::Box {
 public:
  HormoneTakeawayCard(const json::Json& analysis, std::function<void()> onSeeBranches);
};

// A pale amber box with a caution of a whole-genome repeat.
class HormoneWgsCaution : public Gtk::Box {
 public:
  explicit HormoneWgsCaution(const std::string& text);
};

// The whole-genome findings: genes, repeat lengths and what was not read.
class HormoneWgsCard : public Gtk::Box {
 public:
  explicit HormoneWgsCard(const json::Json& block);
};

// The flow page: takeaway, whole-genome card, introduction, pathway map, branch points.
class HormoneFlowView : public Gtk::Box {
 public:
  explicit HormoneFlowView(const json::Json& analysis);
};

}  // namespace ov
