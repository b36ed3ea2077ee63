#pragma once

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <sigc++/adaptors/track_obj.h>

#include <functional>
#include <memory>

#include "app/legacy_reports/report_view_builder.h"

namespace ov {
namespace desktop {
class Launcher;
}

// A panel view whose state outlives the view: the report screen builds a new view for every
// query, each sharing the one `State` its builder holds.
template <class State>
class PanelView : public Gtk::Box {
 public:
  // Applies a change of the state and builds the view again once the current event is done.
  void update(const std::function<void(State&)>& change) {
    change(*state_);
    if (pendingBuild_.connected())
      return;
    pendingBuild_ = Glib::signal_idle().connect(sigc::track_obj(
        [this] {
          build();
          return false;
        },
        *this));
  }

 protected:
  // `launcher` opens the view's web links; it outlives the view.
  PanelView(const desktop::Launcher& launcher, std::shared_ptr<State> state)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
        launcher_(launcher),
        state_(state ? std::move(state) : std::make_shared<State>()) {}

  // Replaces the view's children with a new build from the report, the query and the state.
  virtual void build() = 0;

  const desktop::Launcher& launcher_;
  std::shared_ptr<State> state_;

 private:
  sigc::connection pendingBuild_;
};

// The builder the hub hands the report screen: every view it makes shares one new state, and
// opens its web links with `launcher`, which outlives the screen.
template <class View, class... Inputs>
ReportViewBuilder panelViewBuilder(const desktop::Launcher& launcher, Inputs... inputs) {
  auto state = std::make_shared<typename View::State>();
  return [state, &launcher, inputs...](Gtk::Widget&, const LegacyReport& report,
                                       const ReportQuery& query) -> Gtk::Widget* {
    return Gtk::manage(new View(report, query, launcher, inputs..., state));
  };
}

}  // namespace ov
