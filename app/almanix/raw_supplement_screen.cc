/*
 * Downloads a genome's raw nutrition report and shows it as a table of supplement names. The
 * constructor puts a loading child in the stack and spawns the fetch, which leaves either error_
 * or rows_ behind and calls render(). render() replaces the stack's "content" child as a whole,
 * and the homozygous toggle runs it again over the same rows_ without another download. Tapping a
 * cell looks up the key of its name and pushes the reference page.
 */
#include "app/almanix/raw_supplement_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/almanix/almanix_elements.h"
#include "app/almanix/nutrition_access_links.h"
#include "app/almanix/supplement_detail_page.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/http/charset.h"
#include "platform/http/client.h"
#include "platform/http/url_policy.h"
#include "platform/log/log.h"
#include "platform/settings/installation_settings.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/loading_indicator.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

inline constexpr const char* kNameKeyAsset = "assets/data/supplement-name-almanix-key.json";

// Plain HTTP only to a loopback host (the dev cloud); "127.0.0.1.example" is no loopback host.
std::string schemeFor(const std::string& host) {
  // The setting is parsed as a URL first, so that the loopback check sees the host field alone. A
  // setting that cannot be parsed gets https.
  const auto url = http::parseUrl("http://" + host);
  return url && http::isLoopbackHost(url->host) ? "http://" : "https://";
}

}  // namespace

std::string almanixSiteBase(const settings::InstallationSettings& settings) {
  return schemeFor(settings.webSiteHost()) + settings.webSiteHost();
}

// The closing "/" lets reportUrl() append its path directly. almanixSiteBase() has none, so paths
// added to it bring their own.
std::string almanixPublicReportsBase(const settings::InstallationSettings& settings) {
  return schemeFor(settings.publicReportsHost()) + settings.publicReportsHost() + "/";
}

std::string RawSupplementScreen::title(RawSupplementSource source, const std::string& custID) {
  return source == RawSupplementSource::uploaded ? "Raw Supplement Analysis for " + custID
                                                 : "Imputed Raw Supplements: " + custID;
}

std::string RawSupplementScreen::reportUrl(const std::string& publicReportsBase,
                                           RawSupplementSource source, const std::string& custID) {
  const std::string id = encodedCustID(custID);
  return source == RawSupplementSource::uploaded
             ? publicReportsBase + "rawNutritionReports/raw_nutrition_report_customer_" + id +
                   ".txt"
             : publicReportsBase +
                   "rawImputedNutritionReports/raw_imputed_nutrition_report_customer_" + id +
                   ".txt";
}

// The title is made from the members, not the parameters: custID has been moved from by then.
// custID_ and source_ are declared before appBar_ and so are already set; reordering the fields
// would break this.
RawSupplementScreen::RawSupplementScreen(const AlmanixContext& context, std::string custID,
                                         RawSupplementSource source)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(context),
      custID_(std::move(custID)),
      source_(source),
      appBar_(title(source_, custID_)) {
  ui::addClasses(*this, {"ov-page"});
  set_name("raw-supplement-screen");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  if (source_ == RawSupplementSource::uploaded) {
    body_.add(*Gtk::make_managed<ui::LoadingIndicator>(), "loading");
  } else {
    body_.add(*almanixSpinner(), "loading");
  }
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // Spawned last, so that the widgets render() works on are in place however early the task runs.
  // scope_ is the last member and is therefore destroyed before the fields the task writes to.
  scope_.spawn(fetchAndProcessData());
}

async::Task<void> RawSupplementScreen::fetchAndProcessData() {
  try {
    const std::string url =
        reportUrl(almanixPublicReportsBase(context_.settings), source_, custID_);
    auto sending = context_.http.send(http::Request::get(url));
    const http::Response response = co_await sending;
    // Any other status, a 404 included, becomes an error text and leaves rows_ empty.
    if (response.status != 200) {
      error_ = "Error fetching data: " + std::to_string(response.status);
    } else {
      // Without a charset in the header the body is read as ISO-8859-1, the old HTTP default for
      // text, in which no byte sequence is malformed.
      const std::string charset =
          http::charsetOf(response.headers.get("Content-Type").value_or(""));
      rows_ = parseRawSupplementReport(
          http::decodeText(response.body, charset.empty() ? "iso-8859-1" : charset));
    }
  } catch (const std::exception& e) {
    // Must come before error_ is set: a cancelled task leaves here, so cancellation is not
    // reported as a failed download and render() is not run for it.
    async::rethrowIfCancelled();
    error_ = std::string("Error fetching data: ") + e.what();
  }
  // Reached after success and failure alike, so the loading state ends in both cases.
  loading_ = false;
  render();
}

// Builds one of three pages: the error, the notice for an empty report, or the toggles with the
// table. The error is tested first because a failed fetch also leaves rows_ empty and would
// otherwise look like a report without findings.
void RawSupplementScreen::render() {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  page->set_margin_top(16);
  page->set_margin_start(16);
  page->set_margin_end(16);
  if (error_) {
    auto* label = Gtk::make_managed<Gtk::Label>(*error_);
    label->set_line_wrap(true);
    label->set_valign(Gtk::ALIGN_CENTER);
    page->set_valign(Gtk::ALIGN_CENTER);
    page->pack_start(*label, Gtk::PACK_SHRINK);
  } else if (rows_.empty()) {
    const std::string address = context_.settings.supportAddress();
    const std::string text =
        source_ == RawSupplementSource::uploaded
            ? "No raw supplement table available at this time. Please send an email to "
            : "No imputed supplement table available at this time. Please check back in a bit, or "
              "if the issue persists, send an email to ";
    auto* label = Gtk::make_managed<Gtk::Label>();
    // The text and the address are escaped one by one, since a "&" or "<" in either would
    // otherwise be read as markup; only the link tag itself is meant as such.
    label->set_markup(Glib::Markup::escape_text(text) +
                      "<a href=\"mailto:" + Glib::Markup::escape_text(address) + "\">" +
                      Glib::Markup::escape_text(address) + "</a>");
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    // The false argument connects this ahead of GTK's default handler, and returning true ends the
    // emission. GTK therefore does not open the mailto link itself, even when openExternal is not
    // set.
    label->signal_activate_link().connect(
        [this](const Glib::ustring& uri) {
          if (context_.openExternal)
            context_.openExternal(*this, uri);
          return true;
        },
        false);
    page->set_valign(Gtk::ALIGN_CENTER);
    page->pack_start(*label, Gtk::PACK_SHRINK);
  } else {
    auto* toggles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    toggles->set_halign(Gtk::ALIGN_CENTER);
    for (const auto& [label, homozygous] :
         {std::pair<const char*, bool>{"All", false}, {"Homozygous Mutations", true}}) {
      auto* button = Gtk::make_managed<Gtk::Button>(label);
      const bool current = homozygous == homozygousOnly_;
      const ui::Rgba background = current ? ui::palette::kTeal : ui::palette::kGreyLight;
      const ui::Rgba text = current ? ui::palette::kWhite : ui::palette::kTextDark;
      ui::setWidgetCss(*button, "background-image: none; color: " + text.css() +
                                    "; background-color: " + background.css() + ";");
      // The selection is otherwise shown by colour alone, so the accessible name has to state it.
      button->get_accessible()->set_name(std::string(label) + (current ? ", selected" : ""));
      // The flag is copied into the handler because the loop's binding refers to an element of a
      // temporary list that is gone by the time of a click.
      button->signal_clicked().connect(
          [this, homozygous = homozygous] { setHomozygousOnly(homozygous); });
      toggles->pack_start(*button, Gtk::PACK_SHRINK);
    }
    page->pack_start(*toggles, Gtk::PACK_SHRINK);
    // Has to be set before buildTable(), which packs the scroller into it. Each render makes a new
    // area along with the new page.
    tableArea_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    page->pack_start(*tableArea_, Gtk::PACK_EXPAND_WIDGET);
    buildTable();
  }
  // The previous page is removed before the new one is added, since both use the name "content".
  // The first render finds none.
  if (Gtk::Widget* old = body_.get_child_by_name("content"))
    ui::discardChild(body_, *old);
  body_.add(*page, "content");
  // New GTK 3 widgets start hidden, and a stack does not switch to a hidden child, so showing
  // comes before selecting.
  body_.show_all();
  body_.set_visible_child("content");
}

// The filter works on the rows already held, so switching back to "All" loses nothing.
void RawSupplementScreen::setHomozygousOnly(bool homozygousOnly) {
  homozygousOnly_ = homozygousOnly;
  render();
}

void RawSupplementScreen::buildTable() {
  const RawSupplementTable table = buildRawSupplementTable(rows_, homozygousOnly_);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_ALWAYS);
  scroller->set_overlay_scrolling(false);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_name("raw-supplement-table");
  grid->set_column_homogeneous(true);
  ui::setWidgetCss(*grid, "border: 1px solid #9e9e9e;");
  auto cellBox = [](Gtk::Widget& child) {
    auto* frame = Gtk::make_managed<Gtk::Box>();
    ui::setWidgetCss(*frame, "border: 1px solid #cfd8dc; padding: 4px 8px;");
    frame->pack_start(child, Gtk::PACK_EXPAND_WIDGET);
    return frame;
  };
  const char* headers[] = {"Encourage (counts)", "Avoid (counts)"};
  for (int c = 0; c < 2; ++c) {
    auto* label = Gtk::make_managed<Gtk::Label>(headers[c]);
    ui::setWidgetCss(*label, "font-weight: 700;");
    grid->attach(*cellBox(*label), c, 0);
  }
  // Grid row 0 holds the headers, so table row 0 goes to grid row 1.
  for (std::size_t r = 0; r < table.rowCount(); ++r) {
    const std::string* cells[] = {&table.encourage[r], &table.avoid[r]};
    for (int c = 0; c < 2; ++c) {
      Gtk::Widget* cell = nullptr;
      // An empty cell pads the shorter column. It still gets a framed label to keep the borders
      // complete, but no button, as there is no name to look up.
      if (cells[c]->empty()) {
        cell = Gtk::make_managed<Gtk::Label>("");
      } else {
        auto* button = Gtk::make_managed<Gtk::Button>(*cells[c]);
        ui::addClasses(*button, {"ov-text-button"});
        // The text is copied because table is a local that ends with this method.
        button->signal_clicked().connect([this, text = *cells[c]] { handleCellTap(text); });
        cell = button;
      }
      grid->attach(*cellBox(*cell), c, static_cast<int>(r) + 1);
    }
  }
  scroller->add(*grid);
  tableArea_->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
}

// Goes from cell text to address: "Iron (3)" gives the name "Iron", and if its key is "iron" the
// link ends in "/supplement/detail/iron.html". The lookup is exact, case included.
void RawSupplementScreen::handleCellTap(const std::string& cellText) {
  const std::string name = cellSupplementName(cellText);
  auto tell = [this](const std::string& text) {
    if (auto* host = ui::SnackbarHost::of(*this))
      host->show(text);
  };
  try {
    const std::map<std::string, std::string> keys =
        supplementNameKeys(context_.assets.readJson(kNameKeyAsset));
    const auto it = keys.find(name);
    // Without a key there is no address to build, so the user gets a message and stays on the
    // table.
    if (it == keys.end()) {
      tell("No Almanix key found for " + name);
      return;
    }
    const Supplement supplement{
        name,
        almanixSiteBase(context_.settings) + "/supplement/detail/" + it->second + ".html",
        {}};
    if (ui::Navigator* navigator = ui::Navigator::of(*this))
      navigator->push(*Gtk::make_managed<SupplementDetailPage>(context_, supplement));
  } catch (const std::exception& e) {
    // An exception while reading the key file, such as a key that is not a text, ends here rather
    // than in the click handler.
    log::debugPrint(std::string("Exception in _handleCellTap: ") + e.what());
    tell("Error loading supplement data");
  }
}

}  // namespace ov
