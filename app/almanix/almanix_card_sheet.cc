#include "app/almanix/almanix_card_sheet.h"

#include <glibmm/markup.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/almanix_elements.h"
#include "app/almanix/supplement_detail_page.h"
#include "app/almanix/supplement_page_store.h"
#include "app/almanix/supplement_summary.h"
#include "platform/http/url_policy.h"
#include "ui/bottom_sheet.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/html_view.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/navigator.h"

namespace ov {

namespace {

// The title names the summary to a screen reader.
std::string summaryDocument(const std::string& name, const std::string& summary) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
         Glib::Markup::escape_text(name).raw() +
         "</title><style>"
         "body{font-family:'Open Sans',sans-serif;font-size:15px;line-height:1.6;margin:0 4px;}"
         "@media (prefers-color-scheme: dark){body{color:#e0e0e0;background:#1e1e1e;}}"
         "</style></head><body>" +
         summary + "</body></html>";
}

}  // namespace

AlmanixCardSheet::AlmanixCardSheet(const AlmanixContext& context, std::string supplementKey,
                                   std::string supplementName, bool isDialog)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      context_(context),
      key_(std::move(supplementKey)),
      name_(std::move(supplementName)),
      isDialog_(isDialog) {
  set_name("almanix-card");
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  header->set_margin_bottom(8);
  header->pack_start(*Gtk::make_managed<ui::Icon>("local_pharmacy", 28, ui::palette::kTeal),
                     Gtk::PACK_SHRINK);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = Gtk::make_managed<Gtk::Label>(name_);
  title->set_xalign(0);
  title->set_line_wrap(true);
  ui::addClasses(*title, {"ov-title"});
  titles->pack_start(*title, Gtk::PACK_SHRINK);
  auto* source = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  source->pack_start(*Gtk::make_managed<ui::Icon>("menu_book", 14, ui::palette::kTextGrey),
                     Gtk::PACK_SHRINK);
  auto* almanix = Gtk::make_managed<Gtk::Label>("Almanix");
  ui::addClasses(*almanix, {"ov-muted"});
  source->pack_start(*almanix, Gtk::PACK_SHRINK);
  titles->pack_start(*source, Gtk::PACK_SHRINK);
  header->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button* close = almanixIconButton("close", "Close");
  close->signal_clicked().connect([this] { ui::ModalLayer::closeFrom(*this); });
  header->pack_start(*close, Gtk::PACK_SHRINK);
  pack_start(*header, Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);

  body_.set_vexpand(true);
  body_.set_size_request(-1, isDialog_ ? 160 : 120);
  body_.add(*almanixSpinner(), "loading");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);

  fullPage_ = almanixLabelButton("open_in_new", "View Full Page");
  fullPage_->set_margin_top(12);
  fullPage_->set_sensitive(false);
  fullPage_->signal_clicked().connect([this] { openFullPage(); });
  pack_start(*fullPage_, Gtk::PACK_SHRINK);
  show_all();
  scope_.spawn(loadData());
}

async::Task<void> AlmanixCardSheet::loadData() {
  try {
    auto finding = context_.detection.getSupplementByKey(key_);
    supplement_ = co_await finding;
    fullPage_->set_sensitive(supplement_.has_value());
    const SupplementPages pages = context_.pages.readFresh();
    if (const std::optional<std::string> page = SupplementPageStore::pageOf(*pages, key_))
      summary_ = extractSupplementSummary(*page);
  } catch (const std::exception&) {
    error_ = "Failed to load supplement data";
  }
  loading_ = false;
  buildContent();
}

void AlmanixCardSheet::buildContent() {
  Gtk::Widget* content = nullptr;
  if (error_) {
    content = almanixMessage("error_outline", {*error_}, ui::palette::kRed);
  } else if (summary_ && !summary_->empty()) {
    html_ = Gtk::make_managed<ui::HtmlView>();
    html_->set_size_request(-1, isDialog_ ? 240 : 160);
    html_->setNavigateHandler([this](const std::string& url) {
      if (http::isWebOrMailAddress(url) && context_.openExternal)
        context_.openExternal(*this, url);
    });
    html_->loadHtml(summaryDocument(name_, *summary_));
    content = html_;
  } else {
    content = almanixMessage("description",
                             {"No preview available.", "Tap \"View Full Page\" to see details."});
  }
  // A stack shows only a child that is visible itself.
  body_.add(*content, "content");
  content->show_all();
  body_.set_visible_child(*content);
}

void AlmanixCardSheet::openFullPage() {
  if (!supplement_)
    return;
  ui::Navigator* navigator = ui::Navigator::of(*this);
  const AlmanixContext& context = context_;
  const Supplement supplement = *supplement_;
  ui::ModalLayer::closeFrom(*this);
  if (navigator)
    navigator->push(*Gtk::make_managed<SupplementDetailPage>(context, supplement));
}

void showAlmanixCard(Gtk::Widget& anchor, const AlmanixContext& context,
                     const std::string& supplementKey, const std::string& supplementName) {
  int width = anchor.get_allocated_width();
  if (auto* window = dynamic_cast<Gtk::Window*>(anchor.get_toplevel()))
    width = window->get_allocated_width();
  const bool dialog = almanixCardIsDialog(width);
  auto* card = Gtk::make_managed<AlmanixCardSheet>(context, supplementKey, supplementName, dialog);
  if (dialog) {
    ui::DialogOptions options;
    options.maxWidth = 640;
    options.scrollable = false;
    options.padding = 20;
    ui::showDialog(anchor, *card, options);
  } else {
    ui::SheetOptions options;
    options.extent = {0.3, 0.5, 0.85};
    options.padding = 16;
    ui::showBottomSheet(anchor, *card, options);
  }
}

}  // namespace ov
