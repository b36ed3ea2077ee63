#include "app/legacy_reports/legacy_links_scaffold.h"

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/legacy_reports/in_app_web_page.h"
#include "app/legacy_reports/reading_column.h"
#include "app/legacy_reports/widgets/report_text_style.h"
#include "platform/async/false_on_failure.h"
#include "platform/desktop/launcher.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/snackbar_host.h"
#include "ui/width_builder.h"

namespace ov {

namespace {

bool isWebAddress(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) {
    return false;
  }
  const std::string scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const bool web = (scheme == "http" || scheme == "https") && host != nullptr && *host != '\0';
  g_uri_unref(uri);
  return web;
}

void tell(Gtk::Widget& context, const std::string& text) {
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(context)) {
    host->show(text);
  }
}

Gtk::Widget& linkCard(const LegacyLink& link, std::uint32_t color,
                      std::function<void(const LegacyLink&)> open) {
  const ui::Rgba tint = ui::Rgba::fromArgb(color);
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  ui::setWidgetCss(*button, "background-color: #ffffff; border: 1px solid " +
                                ui::palette::kBorder.css() +
                                "; border-radius: 12px; padding: 12px;");
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto* tile = Gtk::manage(new Gtk::Box());
  ui::setWidgetCss(*tile, "background-color: " + tint.withAlpha(0.10).css() +
                              "; border-radius: 8px; padding: 8px;");
  tile->pack_start(*Gtk::manage(new ui::Icon(legacyLinkKindIcon(link.kind), 22, tint)),
                   Gtk::PACK_SHRINK);
  tile->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*tile, Gtk::PACK_SHRINK);
  auto* texts = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* label = Gtk::manage(new Gtk::Label(link.label));
  label->set_xalign(0);
  label->set_line_wrap(true);
  ui::setWidgetCss(*label, ReportTextStyle{.weight = 600}.css());
  auto* kind = Gtk::manage(new Gtk::Label(legacyLinkKindLabel(link.kind)));
  kind->set_xalign(0);
  ui::setWidgetCss(*kind, ReportTextStyle{.size = 12, .color = color}.css());
  texts->pack_start(*label, Gtk::PACK_SHRINK);
  texts->pack_start(*kind, Gtk::PACK_SHRINK);
  texts->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* trailing = Gtk::manage(
      new ui::Icon(link.url ? "open_in_new" : "chevron_right", 20, ui::palette::kTextGrey));
  trailing->set_name(link.url ? "link-external" : "link-internal");
  row->pack_start(*trailing, Gtk::PACK_SHRINK);
  button->add(*row);
  button->signal_clicked().connect([link, open = std::move(open)] { open(link); });
  return *button;
}

Gtk::Widget& sectionView(const LegacyLinkSection& section,
                         std::function<void(const LegacyLink&)> open) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  box->set_margin_bottom(24);
  auto* head = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  const ui::Rgba color = ui::Rgba::fromArgb(section.color);
  auto* badge = Gtk::manage(new Gtk::Box());
  ui::setWidgetCss(*badge, "background-color: " + color.withAlpha(0.12).css() +
                               "; border-radius: 9999px; padding: 8px;");
  badge->pack_start(*Gtk::manage(new ui::Icon(section.icon, 22, color)), Gtk::PACK_SHRINK);
  badge->set_valign(Gtk::ALIGN_CENTER);
  head->pack_start(*badge, Gtk::PACK_SHRINK);
  auto* titles = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* title = Gtk::manage(new Gtk::Label(section.title));
  title->set_xalign(0);
  ui::setWidgetCss(*title, ReportTextStyle{.size = 16, .weight = 600}.css());
  auto* description = Gtk::manage(new Gtk::Label(section.description));
  description->set_xalign(0);
  description->set_line_wrap(true);
  ui::setWidgetCss(*description, ReportTextStyle{.size = 13, .color = report_colors::slate}.css());
  titles->pack_start(*title, Gtk::PACK_SHRINK);
  titles->pack_start(*description, Gtk::PACK_SHRINK);
  head->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  box->pack_start(*head, Gtk::PACK_SHRINK);

  auto links = section.links;
  const std::uint32_t tint = section.color;
  auto* grid = Gtk::manage(new ui::WidthBuilder(
      [](int width) { return width >= 640 ? 2 : 1; },
      [links, tint, open](int columns, int) -> Gtk::Widget* {
        // Equal columns 10 apart: each card is (width - 10 * (columns - 1)) / columns wide.
        auto* cards = Gtk::manage(new Gtk::Grid());
        cards->set_column_homogeneous(true);
        cards->set_column_spacing(10);
        cards->set_row_spacing(10);
        for (std::size_t i = 0; i < links.size(); ++i) {
          cards->attach(linkCard(links[i], tint, open), static_cast<int>(i) % columns,
                        static_cast<int>(i) / columns);
        }
        if (columns > 1 && links.size() == 1) {
          cards->attach(*Gtk::manage(new Gtk::Box()), 1, 0);  // keeps a lone card one column wide
        }
        cards->show_all();
        return cards;
      }));
  box->pack_start(*grid, Gtk::PACK_SHRINK);
  return *box;
}

}  // namespace

async::Task<void> openLegacyUrl(const desktop::Launcher& launcher, InAppBrowser inApp,
                                Gtk::Widget& context, std::string url) {
  // Only web addresses leave the application; the addresses come from settings and documents.
  bool canOpen = isWebAddress(url);
  if (canOpen) {
    auto asking = async::falseOnFailure(launcher.canOpenUri(url));
    canOpen = co_await asking;
  }
  if (!canOpen) {
    tell(context, "Cannot handle the URL: " + url);
    co_return;
  }
  auto opening = async::falseOnFailure(launcher.openUri(url));
  bool opened = co_await opening;
  if (!opened && inApp) {
    auto inside = async::falseOnFailure(inApp(context, url));
    opened = co_await inside;
  }
  if (!opened) {
    tell(context, "Unable to open the URL: " + url);
  }
}

LegacyLinksScaffold::LegacyLinksScaffold(LegacyLinksPage page, const desktop::Launcher& launcher,
                                         InAppBrowser inApp)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      launcher_(launcher),
      inApp_(std::move(inApp)),
      appBar_(page.title) {
  ui::addClasses(*this, {"ov-page"});
  set_name("legacy-links-page");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  std::erase_if(page.sections, [](const LegacyLinkSection& s) { return s.links.empty(); });
  if (page.sections.empty()) {
    auto* notice = Gtk::manage(new Gtk::Label("No reports are available for this account yet."));
    notice->set_halign(Gtk::ALIGN_CENTER);
    notice->set_valign(Gtk::ALIGN_CENTER);
    notice->set_line_wrap(true);
    pack_start(*notice, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* column = Gtk::manage(new ReadingColumn(960));
    column->set_margin_start(16);
    column->set_margin_end(16);
    column->set_margin_top(16);
    column->set_margin_bottom(32);
    for (const LegacyLinkSection& section : page.sections) {
      column->pack_start(sectionView(section, [this](const LegacyLink& link) { openLink(link); }),
                         Gtk::PACK_SHRINK);
    }
    scroller->add(*column);
    pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  show_all();
}

void LegacyLinksScaffold::openLink(const LegacyLink& link) {
  if (link.url) {
    scope_.spawn(openLegacyUrl(launcher_, inApp_, *this, *link.url));
  } else if (link.action) {
    link.action(*this);
  }
}

}  // namespace ov
