#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/icon.h"
#include "ui/palette.h"

namespace ov::ui {

// The bar at the top of a page: a back button when a page lies below this one in the navigator,
// the title (optionally over a second, smaller line) and actions on the right.
class AppBar : public Gtk::Box {
 public:
  explicit AppBar(std::string title = {});
  ~AppBar() override;

  void setTitle(const std::string& title);
  // A second line under the title, small, grey, one line cut with an ellipsis; empty removes it.
  void setSubtitle(const std::string& subtitle);
  void setCenteredTitle(bool centered);
  // Paints the bar in the colour; the back arrow, the titles and the text actions take the text
  // colour that reads on it (text actions stay teal on a white bar).
  void setBackground(Rgba colour);
  // The theme's colour behind white title and back arrow (report and editor pages).
  void useThemeColour();
  Gtk::Label& titleLabel() { return title_; }
  Gtk::Label& subtitleLabel() { return subtitle_; }

  // An icon button with a tooltip.
  Gtk::Button& addAction(const std::string& icon, const std::string& tooltip,
                         std::function<void()> onPressed, Rgba colour = palette::kTextDark);
  // A text button with an icon before its label. Where the bar is too narrow for the labels and
  // a readable title, the labels fold away and the icons stay, named by their labels.
  Gtk::Button& addTextAction(const std::string& icon, const std::string& label,
                             std::function<void()> onPressed);
  // Any widget (a small spinner, a menu button); a managed widget.
  void addActionWidget(Gtk::Widget& widget);
  void clearActions();

  bool showsBack() const { return back_.get_visible(); }
  bool labelsFolded() const { return labelsFolded_; }
  Gtk::Button& backButton() { return back_; }

 protected:
  void on_map() override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  struct TextAction {
    Gtk::Button* button;
    Icon* icon;
    Gtk::Label* label;
  };
  void updateBack();
  // The width the shown labels of the text actions take, with the space before each.
  int labelsWidth() const;
  void foldLabels(bool folded);
  void colourTextAction(const TextAction& action);

  Gtk::Button back_;
  Icon* backIcon_;
  Gtk::Box titles_;
  Gtk::Label title_;
  Gtk::Label subtitle_;
  Gtk::Box actions_;
  std::vector<TextAction> textActions_;
  Rgba actionColour_ = palette::kTeal;
  bool labelsFolded_ = false;
  bool wantFolded_ = false;
  sigc::connection refold_;
};

}  // namespace ov::ui
