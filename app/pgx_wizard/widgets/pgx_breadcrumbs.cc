/*
 * Draws the trail of crumbs with a start-over button beside it and reports clicks by callback; it
 * keeps no list of the crumbs. setCrumbs rebuilds the trail on each call and shows or hides the
 * whole bar. Apart from that, on_size_allocate watches the width and has setLabelled swap the
 * button's content between icon with text and icon alone.
 */
#include "app/pgx_wizard/widgets/pgx_breadcrumbs.h"

#include <glibmm/main.h>

#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

PgxBreadcrumbs::PgxBreadcrumbs(std::function<void(std::size_t)> onCrumbTap,
                               std::function<void()> onStartOver)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), onCrumbTap_(std::move(onCrumbTap)) {
  set_name("pgx-breadcrumbs");
  ui::setWidgetCss(*this, "background-color: " + ui::palette::kGreyLight.css() +
                              "; border-bottom: 1px solid " + ui::palette::kBorder.css() +
                              "; padding: 4px 12px;");
  // A long trail scrolls sideways; with vertical scrolling off, the height follows the content.
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroll_.add(trail_);
  pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  startOver_.set_name("pgx-start-over");
  startOver_.set_relief(Gtk::RELIEF_NONE);
  startOver_.set_tooltip_text("Start over");
  startOver_.signal_clicked().connect(std::move(onStartOver));
  ui::setAccessibleName(startOver_, "Start over");
  pack_end(startOver_, Gtk::PACK_SHRINK);
  // Its texts are in the darker teal, which reads on the light grey.
  setLabelled(true);
  // Keeps a parent's show_all() from revealing an empty bar. The flag also stops show_all() on
  // this widget, so setCrumbs shows the children one by one and then calls show().
  set_no_show_all(true);
}

void PgxBreadcrumbs::setLabelled(bool labelled) {
  labelled_ = labelled;
  // A button holds one child, so the old content has to go before the new is added.
  if (Gtk::Widget* old = startOver_.get_child())
    ui::discardChild(startOver_, *old);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  content->pack_start(*Gtk::make_managed<ui::Icon>("restart_alt", 18, ui::palette::kTeal),
                      Gtk::PACK_SHRINK);
  if (labelled)
    content->pack_start(
        *pgx::text("Start over",
                   {.size = 13, .weight = 600, .colour = ui::palette::kTealDark, .wrap = false}),
        Gtk::PACK_SHRINK);
  content->show_all();
  startOver_.add(*content);
}

void PgxBreadcrumbs::setCrumbs(const std::vector<std::string>& crumbs) {
  for (Gtk::Widget* child : trail_.get_children())
    ui::discardChild(trail_, *child);
  // A lone crumb is the start itself, with nothing earlier to link to.
  if (crumbs.size() < 2) {
    hide();
    return;
  }
  for (std::size_t i = 0; i < crumbs.size(); ++i) {
    const bool last = i + 1 == crumbs.size();
    if (last) {
      auto* label = pgx::text(crumbs[i], {.size = 13, .weight = 700, .wrap = false});
      label->set_name("pgx-crumb-current");
      trail_.pack_start(*label, Gtk::PACK_SHRINK);
      break;
    }
    auto* link = Gtk::make_managed<Gtk::Button>();
    link->set_relief(Gtk::RELIEF_NONE);
    link->set_name("pgx-crumb");
    auto* label =
        pgx::text(crumbs[i], {.size = 13, .colour = ui::palette::kTealDark, .wrap = false});
    Pango::AttrList attributes;
    auto underline = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    attributes.insert(underline);
    label->set_attributes(attributes);
    link->add(*label);
    // The index counts from 0 at the start crumb and is captured by value, as the loop variable
    // moves on.
    link->signal_clicked().connect([this, i] { onCrumbTap_(i); });
    trail_.pack_start(*link, Gtk::PACK_SHRINK);
    trail_.pack_start(*Gtk::make_managed<ui::Icon>("chevron_right", 18, ui::palette::kTextGrey),
                      Gtk::PACK_SHRINK);
  }
  trail_.show_all();
  scroll_.show_all();
  startOver_.show_all();
  show();
}

void PgxBreadcrumbs::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  const bool labelled = !startOverIsIcon(allocation.get_width());
  // Only crossing the limit acts: a width of 560 gives the label, 559 the icon.
  if (labelled != labelled_) {
    // Not during the allocation itself.
    Glib::signal_idle().connect_once(
        sigc::track_obj([this, labelled] { setLabelled(labelled); }, *this));
    // Set at once, before the idle call runs, so further allocations on the same side of the limit
    // do not queue the same swap again. track_obj drops the queued call if this widget is
    // destroyed first.
    labelled_ = labelled;
  }
}

}  // namespace ov
