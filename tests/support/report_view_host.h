#pragma once

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/report_query.h"
#include "tests/support/scripted_launcher.h"
#include "tests/support/ui_harness.h"
#include "ui/png_export.h"
#include "ui/segmented_button.h"
#include "ui/shell.h"

namespace ov::test {

// A report view inside a page of a shell (sheets need one), scrolled like the report screen;
// taps scroll their widget into view first, as a user would. Views open web links with
// `launcher_`, which records them.
class ReportViewHost {
 public:
  explicit ReportViewHost(int width = 1100, int height = 800) : ui_(width, height) {
    scroller_ = Gtk::manage(new Gtk::ScrolledWindow());
    scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    slot_ = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
    slot_->set_margin_start(16);
    slot_->set_margin_end(16);
    scroller_->add(*slot_);
    shell_ = std::make_unique<ui::Shell>(*scroller_);
    ui_.show(*shell_);
  }

  // Replaces the shown view with `view` (managed).
  void place(Gtk::Widget& view) {
    for (Gtk::Widget* child : slot_->get_children())
      slot_->remove(*child);
    slot_->pack_start(view, Gtk::PACK_SHRINK);
    view.show_all();
    ui_.settle();
  }

  bool hasText(const std::string& text) {
    const auto texts = ui_.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  bool anyTextContains(const std::string& part) {
    for (const auto& t : ui_.texts()) {
      if (t.find(part) != std::string::npos)
        return true;
    }
    return false;
  }
  bool click(Gtk::Widget& w) {
    int x = 0, y = 0;
    if (w.translate_coordinates(*slot_, 0, 0, x, y))
      scroller_->get_vadjustment()->set_value(std::max(0, y - 40));
    ui_.settle();
    const bool clicked = ui_.click(w);
    ui_.settle();
    ui_.settle();
    return clicked;
  }
  bool tap(const std::string& name) {
    Gtk::Widget* w = ui_.findByName(name);
    return w != nullptr && click(*w);
  }
  bool tapText(const std::string& text, Role role = Role::any) {
    Gtk::Widget* w = ui_.findByText(text, role);
    return w != nullptr && click(*w);
  }
  // The window drawn from its widgets (it may be taller than the display), once bars grew in.
  std::string screenshot(const std::string& file) {
    scroller_->get_vadjustment()->set_value(0);
    ui_.pump(std::chrono::milliseconds(900));
    const std::string path = artifactDir() + "/" + file;
    ui::writePngFile(path, ui::widgetToPng(ui_.window()));
    return path;
  }

  ScriptedLauncher launcher_;
  UiHarness ui_;
  Gtk::ScrolledWindow* scroller_;
  Gtk::Box* slot_;
  std::unique_ptr<ui::Shell> shell_;
};

// A panel view made again for every show, as the report screen does on each search; the view's
// state lives in the fixture, so it carries over between shows.
class PanelViewHost : public ReportViewHost {
 public:
  using ReportViewHost::ReportViewHost;
  virtual ~PanelViewHost() = default;

  void show(const LegacyReport& report, const std::string& query = "") {
    report_ = report;
    query_ = query;
    rebuild();
  }
  void rebuild() {
    place(make(*report_, ReportQuery(query_)));
    settle();
  }
  void settle() {
    ui_.settle();
    ui_.settle();
  }
  // The labels of the view's tab selector.
  std::vector<std::string> tabLabels() {
    std::vector<std::string> labels;
    if (auto* tabs = ui_.findFirst<ui::SegmentedButton>()) {
      for (Gtk::Widget* child : tabs->get_children())
        labels.push_back(UiHarness::textOf(*child));
    }
    return labels;
  }
  bool chooseTab(const std::string& label) {
    if (auto* tabs = ui_.findFirst<ui::SegmentedButton>()) {
      for (Gtk::Widget* child : tabs->get_children()) {
        if (UiHarness::textOf(*child) == label)
          return click(*child);
      }
    }
    return false;
  }
  std::string screenshot(const std::string& file) {
    const std::string path = ReportViewHost::screenshot(file);
    std::cout << "screenshot " << path << "\n";
    return path;
  }

  std::optional<LegacyReport> report_;
  std::string query_;

 protected:
  // The view of `report` for `query` (managed).
  virtual Gtk::Widget& make(const LegacyReport& report, const ReportQuery& query) = 0;
};

}  // namespace ov::test
