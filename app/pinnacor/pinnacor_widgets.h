#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/json.h"

namespace ov::pinnacor {

// The row's genotype: its two alleles with a grey "|" between them, each effect allele in a
// green-bordered box in semi-bold; or the genotype text alone. A managed widget.
Gtk::Widget* makeAlleleView(const json::Json& row);

// A label (small, bold, grey) above a full-width rounded box in `fill` (grey 100 when none)
// holding `value` ("N/A" when none), or holding `content` instead. Managed widgets.
Gtk::Widget* makeDetailRow(const std::string& label, const std::optional<std::string>& value,
                           std::optional<std::uint32_t> fill);
Gtk::Widget* makeDetailBox(const std::string& label, Gtk::Widget& content,
                           std::optional<std::uint32_t> fill);

// A left-aligned label that wraps within its width, styled by `css`. A managed widget.
Gtk::Label* wrappedText(const std::string& value, const std::string& css);

// "#RRGGBB".
std::string hexColour(std::uint32_t rgb);

}  // namespace ov::pinnacor
