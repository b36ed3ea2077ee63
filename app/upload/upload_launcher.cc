/*
 * Decides where a request to upload leads: to the upload screen while a job is in hand, otherwise
 * to the options sheet. Screens are pushed on the navigator found from a widget, and without one
 * nothing opens. The callbacks given to the sheet and the card hold this, so the launcher must
 * outlive them.
 */
#include "app/upload/upload_launcher.h"

#include <memory>

#include "app/upload/upload_options.h"
#include "app/upload/wgs_upload_screen.h"
#include "ui/navigator.h"

namespace ov::upload {

UploadLauncher::UploadLauncher(Dependencies dependencies) : deps_(std::move(dependencies)) {}

bool UploadLauncher::active() const {
  // A done job does not count, so the next tap offers the options again.
  return deps_.service.job() != nullptr && deps_.service.phase() != WgsUploadPhase::done;
}

void UploadLauncher::openScreen(Gtk::Widget& from) const {
  if (ui::Navigator* navigator = ui::Navigator::of(from))
    navigator->push(*Gtk::make_managed<WgsUploadScreen>(deps_.service, deps_.picker));
}

void UploadLauncher::showOptions(Gtk::Widget& anchor) const {
  // The anchor may be rebuilt before a choice is made; the navigator stays.
  ui::Navigator* navigator = ui::Navigator::of(anchor);
  UploadOptionsActions actions{
      [this, navigator] {
        if (navigator != nullptr)
          navigator->push(*Gtk::make_managed<WgsUploadScreen>(deps_.service, deps_.picker));
      },
      deps_.markUploadStarted, deps_.openUrl, deps_.webSiteHost};
  showUploadDnaSheet(anchor, std::move(actions));
}

void UploadLauncher::openFromTile(Gtk::Widget& from) const {
  if (active())
    openScreen(from);
  else
    showOptions(from);
}

PendingWgsUploadsCard* UploadLauncher::pendingCard(std::set<std::string> hiddenCustIDs) const {
  // The callback needs the card, which does not exist until its constructor returns. Copies of the
  // callback share this slot, which is filled afterwards.
  auto self = std::make_shared<Gtk::Widget*>(nullptr);
  auto* card = Gtk::make_managed<PendingWgsUploadsCard>(deps_.service, std::move(hiddenCustIDs),
                                                        [this, self] {
                                                          if (*self != nullptr)
                                                            openScreen(**self);
                                                        });
  *self = card;
  return card;
}

}  // namespace ov::upload
