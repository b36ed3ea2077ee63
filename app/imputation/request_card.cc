/*
 * Lays out a headline, a body, an alert, a progress picture and a button in one column and fills
 * them from a Content value. The constructor builds the widgets once; after that show() changes
 * texts and visibility, so each call must describe the whole card.
 */
#include "app/imputation/request_card.h"

#include <utility>

#include "ui/css.h"
#include "ui/label_wrap.h"
#include "ui/loading_timing.h"
#include "ui/palette.h"

namespace ov {
namespace {

void wrapping(Gtk::Label& label, const std::string& css) {
  label.set_xalign(0);
  ui::wrapCheaply(label, Pango::WRAP_WORD);
  label.set_hexpand(true);
  label.set_selectable(false);
  ui::setWidgetCss(label, css);
}

}  // namespace

RequestCard::RequestCard(std::function<void()> onButton) : progress_(ui::buildLoadingIndicator()) {
  using namespace ui::palette;
  set_name("request-card");
  // The card is white in both themes, so its texts carry their own dark colours.
  wrapping(headline_, "font-size: 20px; font-weight: bold; color: " + kTextDark.css() + ";");
  headline_.set_name("request-headline");
  wrapping(body_, "font-size: 15px; color: " + kTextDark.css() + ";");
  wrapping(alert_, "font-size: 15px; color: " + kRed.css() + ";");
  alert_.set_name("request-alert");
  progress_->set_vexpand(false);
  button_.set_name("request-button");
  button_.set_hexpand(true);
  ui::setWidgetCss(button_, "background: " + kTeal.css() + "; color: " + kWhite.css() +
                                "; font-size: 16px; border-radius: 10px; padding: 12px;"
                                " border: none; box-shadow: none;");
  button_.signal_clicked().connect(std::move(onButton));
  column_.pack_start(headline_, false, false);
  column_.pack_start(body_, false, false);
  column_.pack_start(alert_, false, false);
  column_.pack_start(*progress_, false, false);
  column_.pack_start(button_, false, false);
  add(column_);
  // The order matters: show_all makes each child visible, and the empty content then hides the
  // alert and the button again. A later show_all on the card or a parent would bring them back
  // until the next show().
  show_all();
  show(Content{});
}

void RequestCard::show(const Content& content) {
  headline_.set_text(content.headline);
  body_.set_text(content.body);
  // A missing alert also clears the text, so an old error does not linger in the hidden label.
  alert_.set_text(content.alert.value_or(""));
  alert_.set_visible(content.alert.has_value());
  progress_->set_visible(content.progress);
  button_.set_visible(content.buttonLabel.has_value());
  if (content.buttonLabel)
    button_.set_label(*content.buttonLabel);
}

void RequestCard::setWindowWidth(int width) {
  const int side = static_cast<int>(ui::loadingSide(width));
  // A width of -1 leaves the natural width in force; just the height follows the window.
  progress_->set_size_request(-1, side);
}

}  // namespace ov
