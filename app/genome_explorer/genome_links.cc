#include "app/genome_explorer/genome_links.h"

#include "app/widgets/not_available_page.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"
#include "ui/logical_parent.h"
#include "ui/modal_layer.h"
#include "ui/navigator.h"

namespace ov {

namespace {

constexpr const char* kLinksKey = "ov-genome-links";

void openNotAvailable(Gtk::Widget& context) {
  if (ui::Navigator* navigator = ui::Navigator::of(context)) {
    navigator->push(*Gtk::manage(new NotAvailablePage("Genome explorer")));
  }
}

}  // namespace

void GenomeLinks::clearTarget(std::string_view custID) {
  if (target_ && target_->custID == custID) {
    target_.reset();
  }
}

std::optional<std::string> GenomeLinks::cleanRsid(std::string_view value) {
  static const text::Regex pattern(R"(\b(rs\d+|i\d+)\b)", text::Regex::caseInsensitive);
  auto match = pattern.find(value);
  if (!match) {
    return std::nullopt;
  }
  std::string id(match->in(value, 1));
  for (char& c : id) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return id;
}

GenomeLinkFocus GenomeLinks::focusFor(const std::optional<std::string>& gene,
                                      const std::optional<std::string>& rsid) {
  GenomeLinkFocus focus;
  if (rsid) {
    focus.rsid = cleanRsid(*rsid);
  }
  if (gene) {
    focus.gene = std::string(text::trim(*gene));
  }
  return focus;
}

void GenomeLinks::open(Gtk::Widget& context, const std::optional<std::string>& gene,
                       const std::optional<std::string>& rsid) const {
  if (!target_) {
    return;
  }
  if (opener_) {
    opener_(context, *target_, focusFor(gene, rsid));
  } else {
    openNotAvailable(context);
  }
  // A link in a dialog or sheet: the explorer opens on the page below it, so the layer goes.
  ui::ModalLayer::closeFrom(context);
}

void GenomeLinks::provide(Gtk::Widget& root, GenomeLinks* links) {
  g_object_set_data(G_OBJECT(root.gobj()), kLinksKey, links);
}

GenomeLinks* GenomeLinks::find(const Gtk::Widget& context) {
  for (const GtkWidget* w = context.gobj(); w; w = ui::logicalParent(w)) {
    if (void* links = g_object_get_data(G_OBJECT(w), kLinksKey))
      return static_cast<GenomeLinks*>(links);
  }
  return nullptr;
}

}  // namespace ov
