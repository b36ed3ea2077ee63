#include "app/genome_explorer/genome_links.h"

#include "app/widgets/not_available_page.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"
#include "ui/navigator.h"

namespace ov {

namespace {

std::optional<GenomeLinkTarget>& slot() {
  static std::optional<GenomeLinkTarget> target;
  return target;
}

GenomeLinks::Opener& opener() {
  static GenomeLinks::Opener current;
  return current;
}

void openNotAvailable(Gtk::Widget& context) {
  if (ui::Navigator* navigator = ui::Navigator::of(context)) {
    navigator->push(*Gtk::manage(new NotAvailablePage("Genome explorer")));
  }
}

}  // namespace

const std::optional<GenomeLinkTarget>& GenomeLinks::target() {
  return slot();
}

void GenomeLinks::setTarget(GenomeLinkTarget target) {
  slot() = std::move(target);
}

void GenomeLinks::clearTarget(std::string_view custID) {
  if (slot() && slot()->custID == custID) {
    slot().reset();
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
                       const std::optional<std::string>& rsid) {
  if (!slot()) {
    return;
  }
  if (opener()) {
    opener()(context, *slot(), focusFor(gene, rsid));
  } else {
    openNotAvailable(context);
  }
}

void GenomeLinks::setOpener(Opener replacement) {
  opener() = std::move(replacement);
}

}  // namespace ov
