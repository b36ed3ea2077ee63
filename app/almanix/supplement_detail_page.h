#pragma once

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include "app/almanix/almanix_context.h"
#include "app/almanix/supplement.h"
#include "ui/app_bar.h"
#include "ui/loading_indicator.h"

namespace ov::ui {
class HtmlView;
}

namespace ov {

// The whole reference page of one entry, from the shipped page file; links in it go to the
// browser (http, https and mail addresses only), scripts never run.
class SupplementDetailPage : public Gtk::Box {
 public:
  SupplementDetailPage(const AlmanixContext& context, Supplement supplement);

  // The page's HTML shown ("" while loading, on failure or when the file has no page).
  const std::string& html() const { return html_; }
  ui::HtmlView* htmlView() const { return view_; }

 private:
  void load();

  const AlmanixContext& context_;
  Supplement supplement_;
  std::string html_;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  ui::HtmlView* view_ = nullptr;
};

}  // namespace ov
