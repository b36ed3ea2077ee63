/*
 * Shows the pending uploads and keeps them current. Service notices, arrival in a window and the
 * fetched server list all lead to render(), which builds the rows afresh and touches the widgets
 * only if they differ from shown_. render() needs a LocalizationScope found from the card, so
 * calls made before it is placed under one do nothing.
 */
#include "app/upload/pending_wgs_uploads_card.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/l10n/app_localizations.h"
#include "app/l10n/localization_scope.h"
#include "app/upload/pending_upload_rows.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov::upload {

PendingWgsUploadsCard::PendingWgsUploadsCard(WgsUploadService& service,
                                             std::set<std::string> hiddenCustIDs,
                                             std::function<void()> openUploadScreen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      service_(service),
      hiddenCustIDs_(std::move(hiddenCustIDs)),
      openUploadScreen_(std::move(openUploadScreen)) {
  ui::setWidgetCss(rows_, "border: 1px solid " + ui::palette::kTeal.css() +
                              "; border-radius: 12px; padding: 12px;");
  pack_start(rows_, Gtk::PACK_SHRINK);
  // The callback holds this, so the destructor has to remove it before the card goes.
  listener_ = service_.addListener([this] { render(); });
  // Keeps a parent's show_all() from revealing an empty card; render() alone decides when it
  // shows.
  set_no_show_all(true);
}

PendingWgsUploadsCard::~PendingWgsUploadsCard() {
  service_.removeListener(listener_);
}

void PendingWgsUploadsCard::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Box::on_hierarchy_changed(previousToplevel);
  // Loaded once, when the card first reaches a window: while it lists nothing it is never shown.
  if (!get_toplevel()->get_is_toplevel() || LocalizationScope::find(*this) == nullptr)
    return;
  // The hierarchy can change again when the card is moved, and the flag keeps that from fetching
  // twice.
  if (!loaded_) {
    loaded_ = true;
    // scope_ is the last member declared, so it is destroyed before uploads_ and rows_, which
    // load() uses.
    scope_.spawn(load());
  }
  // Shows a local job at once, without waiting for the server list.
  render();
}

async::Task<void> PendingWgsUploadsCard::load() {
  auto fetching = service_.fetchMyUploads();
  uploads_ = co_await fetching;
  render();
}

void PendingWgsUploadsCard::render() {
  if (LocalizationScope::find(*this) == nullptr)
    return;
  // Percentages are already rounded here, so progress going from 0.421 to 0.424 stays at 42 and
  // rebuilds nothing.
  std::vector<PendingUploadRow> rows = pendingUploadRows(service_, uploads_, hiddenCustIDs_);
  // Progress is told many times a second: the rows (and the focus on their button) stay until
  // what they show changes.
  if (shown_ == rows)
    return;
  // shown_ starts with no value, which differs even from an empty list, so the first pass always
  // gets here.
  shown_ = rows;
  for (Gtk::Widget* child : rows_.get_children()) {
    rows_.remove(*child);
    // remove() only detaches the line. Lines are made with plain new, not make_managed, so they
    // must be deleted here; their managed children go with them.
    delete child;
  }
  if (rows.empty()) {
    hide();
    return;
  }
  const AppLocalizations& texts = AppLocalizations::of(*this);
  for (const PendingUploadRow& row : rows) {
    auto* line = new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12);
    std::string icon = "hourglass_empty";
    ui::Rgba colour = ui::palette::kTeal;
    std::string subtitle;
    std::string title = row.title.empty() ? texts.uploadDefaultName() : row.title;
    switch (row.kind) {
      case PendingUploadRow::Kind::local:
        icon = "cloud_upload";
        subtitle = row.active ? texts.uploadUploading(std::to_string(row.percent))
                              : texts.uploadUploadingPaused(std::to_string(row.percent));
        break;
      case PendingUploadRow::Kind::received:
        subtitle = texts.uploadReceived();
        break;
      case PendingUploadRow::Kind::processing:
        subtitle = texts.uploadProcessing();
        break;
      case PendingUploadRow::Kind::expired:
        icon = "error_outline";
        colour = ui::palette::kOrangeDark;
        subtitle = texts.uploadExpired();
        break;
    }
    line->pack_start(*Gtk::make_managed<ui::Icon>(icon, 24, colour), Gtk::PACK_SHRINK);
    auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->set_xalign(0);
    // Cutting the middle keeps both the start and the extension of a long file name in view.
    heading->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    auto* detail = Gtk::make_managed<Gtk::Label>(subtitle);
    detail->set_xalign(0);
    ui::addClasses(*detail, {"ov-muted"});
    words->pack_start(*heading, Gtk::PACK_SHRINK);
    words->pack_start(*detail, Gtk::PACK_SHRINK);
    line->pack_start(*words, Gtk::PACK_EXPAND_WIDGET);
    if (row.kind == PendingUploadRow::Kind::local) {
      auto* action =
          Gtk::make_managed<Gtk::Button>(row.active ? texts.uploadView() : texts.commonResume());
      ui::addClasses(*action, {"ov-text-button"});
      action->set_valign(Gtk::ALIGN_CENTER);
      // The button's label does not say which upload it acts on, so assistive technology gets the
      // title as well.
      action->get_accessible()->set_description(title);
      action->signal_clicked().connect([this] {
        if (openUploadScreen_)
          openUploadScreen_();
      });
      line->pack_start(*action, Gtk::PACK_SHRINK);
    }
    rows_.pack_start(*line, Gtk::PACK_SHRINK);
  }
  // show_all() on the card itself would do nothing because of set_no_show_all, so the rows are
  // shown first and then the card with show().
  rows_.show_all();
  show();
}

}  // namespace ov::upload
