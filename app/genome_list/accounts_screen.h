#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/genome_list/genome_list_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"
#include "ui/expander_list.h"
#include "ui/loading_indicator.h"
#include "ui/search_field.h"
#include "ui/sortable_table.h"

namespace ov {

class AppLocalizations;

// The login's genomes: a sortable table on wide windows, an accordion on narrow ones.
class AccountsScreen : public Gtk::Box {
 public:
  // Builds the hub of an opened genome, pushed on the navigator.
  using HubFactory = std::function<Gtk::Widget*(const HubArguments&)>;

  // The upload options and the pending uploads card (given the ids of the genomes listed, so they
  // are not shown twice). Without them the upload buttons only emit signal_upload.
  struct UploadHooks {
    std::function<void(Gtk::Widget& anchor)> showOptions;
    std::function<Gtk::Widget*(std::set<std::string> hiddenCustIDs)> pendingCard;
  };

  // Without `openHub` an opened genome is only reported through signal_open_genome.
  AccountsScreen(bool showPathwayHint, bool showChatHint,
                 std::unique_ptr<GenomeListBackend> backend, async::Clock& clock,
                 HubFactory openHub = nullptr, UploadHooks uploads = {});
  ~AccountsScreen() override;

  GenomeListModel& model() { return model_; }
  // The user opened a genome; the hub is built from these arguments.
  sigc::signal<void(HubArguments)>& signal_open_genome() { return openGenome_; }
  // The upload button; the upload options are shown by whoever listens.
  sigc::signal<void()>& signal_upload() { return upload_; }

 protected:
  void on_map() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void buildTexts(const AppLocalizations& texts);
  void render();
  void renderTable(const std::vector<GenomeEntry>& entries);
  void renderAccordion(const std::vector<GenomeEntry>& entries, const AppLocalizations& texts);
  void open(const GenomeEntry& entry);
  bool wide() const;
  // Puts a pending uploads card into `slot` unless it holds one for the same hidden ids.
  void placeUploadsCard(Gtk::Box& slot, std::optional<std::set<std::string>>& shownFor,
                        std::set<std::string> hidden);

  bool showPathwayHint_;
  bool showChatHint_;
  std::unique_ptr<GenomeListBackend> backend_;
  HubFactory openHub_;
  UploadHooks uploads_;
  GenomeListModel model_;
  bool started_ = false;
  bool wasWide_ = false;
  std::pair<int, int> windowSize_;
  std::vector<GenomeEntry> shown_;

  ui::AppBar appBar_;
  Gtk::Button* viewToggle_ = nullptr;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  ui::BoundedWidth panelWidth_{0.8};
  Gtk::Box panel_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box listUploads_{Gtk::ORIENTATION_VERTICAL, 0};
  std::optional<std::set<std::string>> listUploadsFor_;
  Gtk::Box emptyUploads_{Gtk::ORIENTATION_VERTICAL, 0};
  std::optional<std::set<std::string>> emptyUploadsFor_;
  Gtk::Box hints_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box filterRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  ui::SearchField filter_;
  Gtk::Button addDna_;
  Gtk::Box sortRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label sortLabel_;
  // A menu rather than a combo box: choosing the current column again must reach the model.
  Gtk::MenuButton sortChoice_;
  Gtk::Label sortChoiceText_;
  Gtk::Menu sortMenu_;
  std::vector<std::string> sortTitles_;
  Gtk::Button direction_;
  std::unique_ptr<ui::SortableTable> table_;
  Gtk::ScrolledWindow accordionScroll_;
  ui::ExpanderList accordion_;
  Gtk::ScrolledWindow emptyScroll_;
  Gtk::Box empty_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label noneText_;
  Gtk::Box linking_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box failure_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button uploadDna_;
  sigc::signal<void(HubArguments)> openGenome_;
  sigc::signal<void()> upload_;
};

}  // namespace ov
