#include "app/upload/upload_options.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/l10n/app_localizations.h"
#include "ui/bottom_sheet.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/wrapped_label.h"

namespace ov::upload {

namespace {

Gtk::Button* option(const std::string& icon, const std::string& title, const std::string& subtitle,
                    std::function<void()> onChosen) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  ui::addClasses(*button, {"ov-card"});
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
  row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 28, ui::palette::kTeal), Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* heading = Gtk::make_managed<Gtk::Label>(title);
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  ui::setWidgetCss(*heading, "font-weight: bold;");
  auto* detail = Gtk::make_managed<ui::WrappedLabel>(subtitle, Pango::WRAP_WORD);
  ui::addClasses(*detail, {"ov-muted"});
  texts->pack_start(*heading, Gtk::PACK_SHRINK);
  texts->pack_start(*detail, Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  button->add(*row);
  button->get_accessible()->set_name(title);
  button->get_accessible()->set_description(subtitle);
  button->signal_clicked().connect([button, onChosen] {
    ui::ModalLayer::closeFrom(*button);
    onChosen();
  });
  return button;
}

}  // namespace

void showUploadDnaSheet(Gtk::Widget& anchor, UploadOptionsActions actions) {
  const AppLocalizations& texts = AppLocalizations::of(anchor);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  auto* title = Gtk::make_managed<Gtk::Label>(texts.uploadDnaTitle());
  title->set_xalign(0);
  ui::addClasses(*title, {"ov-title"});
  content->pack_start(*title, Gtk::PACK_SHRINK);
  auto web = [actions](const std::string& kind, const std::string& path) {
    if (actions.markUploadStarted)
      actions.markUploadStarted(kind);
    if (actions.openUrl)
      actions.openUrl("https://" + actions.webSiteHost + path);
  };
  content->pack_start(
      *option("upload_file", texts.uploadWgsFileTitle(), texts.uploadWgsFileSubtitle(),
              [actions] {
                if (actions.openWgsScreen)
                  actions.openWgsScreen();
              }),
      Gtk::PACK_SHRINK);
  content->pack_start(*option("link", texts.uploadWgsLinkTitle(), texts.uploadWgsLinkSubtitle(),
                              [web] { web("wgs", "/upload_whole_genome_sequencing_data.php"); }),
                      Gtk::PACK_SHRINK);
  content->pack_start(
      *option("description", texts.uploadMicroarrayTitle(), texts.uploadMicroarraySubtitle(),
              [web] { web("microarray", "/upload_text_file.php"); }),
      Gtk::PACK_SHRINK);
  content->show_all();
  Gtk::Widget* top = anchor.get_toplevel();
  int width = top != nullptr ? top->get_allocated_width() : anchor.get_allocated_width();
  if (width > 600) {
    ui::showDialog(anchor, *content, ui::DialogOptions{.maxWidth = 520});
  } else {
    ui::SheetOptions options;
    options.fitContent = true;
    options.extent = ui::SheetExtent{0.25, 0.5, 0.95};
    ui::showBottomSheet(anchor, *content, options);
  }
}

}  // namespace ov::upload
