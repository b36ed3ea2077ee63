/*
 * Builds a column of labels about a cited report and shows it over the anchor's window. The
 * optional citation decides which lines appear, and the optional openReport callback decides
 * between a button and a plain hint. A click closes the sheet, then creates the report screen and
 * hands it to the navigator found from the anchor.
 */
#include "app/twin_chat/citation_sheet.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "app/l10n/app_localizations.h"
#include "ui/bottom_sheet.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"

namespace ov {

namespace {

Gtk::Label* line(const std::string& text, const char* css_class = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (css_class != nullptr)
    ui::addClasses(*label, {css_class});
  return label;
}

}  // namespace

// A caller that passes openReport must also pass a citation, because the button's label reads its
// panel title. The anchor has to outlive the sheet, as the click handler keeps a pointer to it.
void showCitationSheet(Gtk::Widget& anchor, const AppLocalizations& texts,
                       const std::optional<ChatCitation>& citation,
                       std::function<Gtk::Widget*()> openReport) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  content->set_name("chat-citation-sheet");
  Gtk::Label* heading =
      line(citation ? texts.chatCitationFrom(citation->panelTitle) : texts.chatCitationFromReport(),
           "ov-title");
  content->pack_start(*heading, Gtk::PACK_SHRINK);
  if (citation && citation->gene)
    content->pack_start(*line(texts.chatCitationGene(*citation->gene)), Gtk::PACK_SHRINK);
  if (citation && citation->rsid)
    content->pack_start(*line(texts.chatCitationVariant(*citation->rsid)), Gtk::PACK_SHRINK);
  auto* gap = Gtk::make_managed<Gtk::Box>();
  // With the column's spacing of 6 on both sides, this leaves 6 + 12 + 6 = 24 pixels above the
  // hint or button.
  gap->set_size_request(-1, 12);
  content->pack_start(*gap, Gtk::PACK_SHRINK);
  if (!openReport) {
    content->pack_start(
        *line(citation ? texts.chatOpenPanelForFull(citation->panelTitle) : texts.chatOpenReport(),
              "ov-muted"),
        Gtk::PACK_SHRINK);
  } else {
    auto* open = Gtk::make_managed<Gtk::Button>();
    open->set_name("chat-citation-open");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(*Gtk::make_managed<ui::Icon>("open_in_new", 18, ui::palette::kWhite),
                    Gtk::PACK_SHRINK);
    row->pack_start(*Gtk::make_managed<Gtk::Label>(texts.chatOpenPanel(citation->panelTitle)),
                    Gtk::PACK_SHRINK);
    open->add(*row);
    open->set_halign(Gtk::ALIGN_END);
    ui::addClasses(*open, {"ov-filled-button"});
    Gtk::Widget* opener = &anchor;
    open->signal_clicked().connect([open, opener, openReport] {
      ui::ModalLayer::closeFrom(*open);
      // The screen is made only on a click, and a null result opens nothing. Without a navigator
      // to take it, the new screen has no owner and is deleted here.
      if (Gtk::Widget* screen = openReport()) {
        if (ui::Navigator* navigator = ui::Navigator::of(*opener))
          navigator->push(*screen);
        else
          delete screen;
      }
    });
    content->pack_start(*open, Gtk::PACK_SHRINK);
  }
  content->show_all();
  // Stays 0 when the anchor is not inside a window, which selects the bottom sheet; a width of 599
  // does too, while 600 gives the dialog.
  int width = 0;
  if (auto* window = dynamic_cast<Gtk::Window*>(anchor.get_toplevel()))
    width = window->get_width();
  if (width >= 600)
    ui::showDialog(anchor, *content, {.maxWidth = 420});
  else
    ui::showBottomSheet(anchor, *content, {.fitContent = true});
}

}  // namespace ov
