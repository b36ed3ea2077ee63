/*
 * Shows the genomes of a login as a sortable table or an accordion, with filter, sorting, upload
 * cards and hints. The constructor arranges the widgets and connects them to the model; the first
 * on_map adds the texts, creates the table and starts the fetch. From then on user input changes
 * the model, the model signals a change, and render() brings the widgets in line with its state.
 * render() picks one of four pages: loading, failed, empty or list. Choosing a genome in either
 * view ends in open().
 */
#include "app/genome_list/accounts_screen.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <set>
#include <stdexcept>

#include "app/l10n/app_localizations.h"
#include "app/widgets/account_sync_notice.h"
#include "app/widgets/not_available_page.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/error_card.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/sort_key.h"

namespace ov {
namespace {

// The positions here are shared by the sort menu, sortTitles_ and the table's columns. Clicks turn
// a position into a SortColumn through this array, while columnIndex goes back by casting the
// enum. Both ways agree only as long as each entry stands at the index equal to its enum value, so
// a new or moved column must be changed in all these places.
constexpr SortColumn kColumns[] = {SortColumn::custID, SortColumn::accountType, SortColumn::gender,
                                   SortColumn::creationTime};

int columnIndex(SortColumn column) {
  return static_cast<int>(column);
}

GenomeListTexts listTexts(const AppLocalizations& texts) {
  GenomeListTexts result;
  result.locale = texts.localeName();
  result.genderMale = texts.genderMale();
  result.genderFemale = texts.genderFemale();
  return result;
}

// The card is a managed widget without a parent, so the caller must pack it into a container,
// which then owns it.
Gtk::Widget& hintCard(const std::string& icon, const std::string& text) {
  auto* card = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  ui::setWidgetCss(*card, "padding: 12px; border-radius: 12px; border: 1px solid " +
                              ui::palette::kTeal.withAlpha(0.3).css() +
                              "; background: " + ui::palette::kTeal.withAlpha(0.08).css() + ";");
  card->pack_start(*Gtk::manage(new ui::Icon(icon, 24, ui::palette::kTeal)), false, false);
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_line_wrap(true);
  label->set_xalign(0);
  card->pack_start(*label, true, true);
  return *card;
}

}  // namespace

// The model is built on *backend_, not on the parameter, which is empty after the move. Members
// are initialised in the order of their declaration, so backend_ must stay declared before model_.
// The model begins with empty texts, and on_map supplies the real ones.
AccountsScreen::AccountsScreen(bool showPathwayHint, bool showChatHint,
                               std::unique_ptr<GenomeListBackend> backend, async::Clock& clock,
                               HubFactory openHub, UploadHooks uploads)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      showPathwayHint_(showPathwayHint),
      showChatHint_(showChatHint),
      backend_(std::move(backend)),
      openHub_(std::move(openHub)),
      uploads_(std::move(uploads)),
      model_(*backend_, GenomeListTexts{}, clock) {
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);

  // The names given to the children of body_ here and below are the ones render() passes to
  // set_visible_child, so the two must be changed together.
  body_.add(loading_, "loading");
  panel_.set_margin_top(12);
  panel_.set_margin_bottom(12);
  ui::setWidgetCss(panel_, "padding: 12px; background: white; border: 1px solid " +
                               ui::palette::kTeal.css() + "; border-radius: 12px;");
  panel_.pack_start(listUploads_, false, false);
  panel_.pack_start(hints_, false, false);
  filterRow_.pack_start(filter_, true, true);
  filterRow_.pack_start(addDna_, false, false);
  panel_.pack_start(filterRow_, false, false);
  sortRow_.pack_start(sortLabel_, false, false);
  sortRow_.pack_start(sortChoice_, false, false);
  sortRow_.pack_start(direction_, false, false);
  panel_.pack_start(sortRow_, false, false);
  accordionScroll_.add(accordion_);
  accordionScroll_.set_overlay_scrolling(false);
  panel_.pack_start(accordionScroll_, true, true);
  panelWidth_.add(panel_);
  body_.add(panelWidth_, "list");
  failure_.set_valign(Gtk::ALIGN_CENTER);
  failure_.set_halign(Gtk::ALIGN_CENTER);
  body_.add(failure_, "failed");

  empty_.set_valign(Gtk::ALIGN_CENTER);
  empty_.set_halign(Gtk::ALIGN_CENTER);
  empty_.set_size_request(-1, -1);
  noneText_.set_line_wrap(true);
  noneText_.set_justify(Gtk::JUSTIFY_CENTER);
  noneText_.set_max_width_chars(60);
  empty_.pack_start(emptyUploads_, false, false);
  empty_.pack_start(noneText_, false, false);
  empty_.pack_start(linking_, false, false);
  uploadDna_.set_margin_top(20);
  uploadDna_.set_halign(Gtk::ALIGN_CENTER);
  empty_.pack_start(uploadDna_, false, false);
  emptyScroll_.add(empty_);
  body_.add(emptyScroll_, "empty");

  // sigc::track_obj ties each handler to the life of this screen: once the screen is destroyed,
  // the connection is gone and the captured `this` is no longer used.
  filter_.signal_query_changed().connect(
      sigc::track_obj([this](const std::string& text) { model_.setFilter(text); }, *this));
  // Both upload buttons and the app bar's action only emit upload_. The handler connected at the
  // end of the constructor opens the options, and does nothing when no showOptions hook was given.
  addDna_.signal_clicked().connect(sigc::track_obj([this] { upload_.emit(); }, *this));
  uploadDna_.signal_clicked().connect(sigc::track_obj([this] { upload_.emit(); }, *this));
  sortChoice_.add(sortChoiceText_);
  sortChoice_.set_popup(sortMenu_);
  direction_.signal_clicked().connect(sigc::track_obj([this] { model_.toggleDirection(); }, *this));
  // A change signalled before the first on_map has no effect, as render() returns until started_
  // is set.
  model_.signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  upload_.connect(sigc::track_obj(
      [this] {
        if (uploads_.showOptions)
          uploads_.showOptions(*this);
      },
      *this));
  show_all();
}

AccountsScreen::~AccountsScreen() = default;

void AccountsScreen::on_map() {
  Gtk::Box::on_map();
  // A widget can be mapped many times, but the setup may run only once: buildTexts appends
  // actions, hints, menu items and a table, and a second run would double them.
  if (started_)
    return;
  started_ = true;
  const AppLocalizations& texts = AppLocalizations::of(*this);
  // This comes before the calls into the model. started_ is already set, so a change signalled by
  // one of them runs render(), which needs table_, sortTitles_ and viewToggle_ to be ready.
  buildTexts(texts);
  model_.setTexts(listTexts(texts));
  wasWide_ = wide();
  model_.fetchAccounts();
  render();
}

void AccountsScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  const auto* window = get_toplevel();
  // The size of the window is compared, not that of this screen. Allocations that render() itself
  // causes leave the window's size alone and stop here, so a render does not keep scheduling
  // another.
  const std::pair<int, int> size{window->get_width(), window->get_height()};
  if (!started_ || size == windowSize_)
    return;
  windowSize_ = size;
  wasWide_ = wide();
  // Layout changes outside the allocation pass.
  Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
}

// Outside a window the topmost widget is not a Gtk::Window, the cast gives null, and the screen
// counts as narrow.
bool AccountsScreen::wide() const {
  const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
  return window != nullptr && isWideWindow(window->get_width());
}

void AccountsScreen::buildTexts(const AppLocalizations& texts) {
  appBar_.setTitle(texts.navAccounts());
  appBar_.addAction("upload_file", texts.acctsAddDna(), [this] { upload_.emit(); });
  // The button is kept because render() changes its icon, name and visibility with the state.
  viewToggle_ = &appBar_.addAction("table_chart", texts.acctsTableView(),
                                   [this] { model_.toggleAccordion(); });
  if (showPathwayHint_)
    hints_.pack_start(hintCard("hub", texts.acctsPathwayHint()), false, false);
  if (showChatHint_)
    hints_.pack_start(
        hintCard("forum", texts.acctsChatHint(texts.toolAskAboutReports(), texts.idSectionTools())),
        false, false);
  // Built after the screen was first shown: nothing else would show them.
  hints_.show_all();
  filter_.set_placeholder_text(texts.acctsFilter());
  ui::setAccessibleName(filter_, texts.acctsFilter());
  addDna_.set_label("+ " + texts.acctsAddDna());
  // A long label ("+ DNA-Daten hinzufügen") takes two lines beside the filter rather than
  // keeping a 360 px window wider.
  if (auto* label = dynamic_cast<Gtk::Label*>(addDna_.get_child())) {
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
  }
  addDna_.set_relief(Gtk::RELIEF_NONE);
  sortLabel_.set_text(texts.acctsSortBy() + " ");
  sortTitles_ = {texts.acctsColId(), texts.acctsColType(), texts.acctsColGender(),
                 texts.acctsColCreated()};
  for (std::size_t i = 0; i < sortTitles_.size(); ++i) {
    // Each item captures its index by value and looks up the column when activated, so the items
    // must be created in the order of kColumns.
    auto* item = Gtk::make_managed<Gtk::MenuItem>(sortTitles_[i]);
    // Without a direction: the current column chosen again reverses the order.
    item->signal_activate().connect(
        sigc::track_obj([this, i] { model_.sortColumn(kColumns[i]); }, *this));
    sortMenu_.append(*item);
  }
  sortMenu_.show_all();
  sortLabel_.set_mnemonic_widget(sortChoice_);
  noneText_.set_text(texts.acctsNone());
  uploadDna_.set_label(texts.uploadDnaTitle());
  // The table is created here and not in the constructor because its column titles need the
  // localized texts. The order of the columns must match the cells that renderTable fills in.
  table_ = std::make_unique<ui::SortableTable>(
      std::vector<ui::TableColumn>{{.title = texts.acctsColOrvantaId(), .fitContent = true},
                                   {texts.acctsColType()},
                                   {texts.acctsColGender()},
                                   {texts.acctsColCreated()}});
  ui::setAccessibleName(table_->view(), texts.navAccounts());
  table_->signal_sorted().connect(sigc::track_obj(
      [this](ui::TableSort sort) {
        // The model decides the order; the table only reports the tap.
        model_.tapHeader(kColumns[sort.column]);
      },
      *this));
  // One tap on a row opens the genome, under the hand pointer.
  table_->view().set_activate_on_single_click(true);
  // The bin window exists only once the view is realized, so the cursor is set from this signal. A
  // view realized anew gets its cursor again.
  table_->view().signal_realize().connect(sigc::track_obj(
      [this] {
        if (auto bin = table_->view().get_bin_window())
          bin->set_cursor(Gdk::Cursor::create(table_->view().get_display(), "pointer"));
      },
      *this));
  table_->signal_row_activated().connect(sigc::track_obj(
      [this](int id) {
        // The id is the row's index in shown_, as handed out by renderTable. An id outside the
        // current list is ignored.
        if (id >= 0 && static_cast<std::size_t>(id) < shown_.size())
          open(shown_[id]);
      },
      *this));
  panel_.pack_start(*table_, true, true);
  // The table was added after the constructor's show_all, so it has to be shown here. render()
  // then decides whether it or the accordion is visible.
  table_->show_all();
}

// The order of the checks decides the page. Loading wins over everything, even over genomes
// already held; then comes a failure without genomes, then an empty login, and last the list.
void AccountsScreen::render() {
  if (!started_)
    return;
  const AppLocalizations& texts = AppLocalizations::of(*this);
  const auto& state = model_.state();
  const bool isWide = wide();
  // A narrow window gets the accordion whatever the person chose. useAccordion counts only in a
  // wide window, which is also the only place where the toggle is shown.
  const bool accordion = !isWide || state.useAccordion;
  if (viewToggle_ != nullptr) {
    viewToggle_->set_visible(isWide);
    // Tip and icon name the view that a click leads to, not the present one.
    const std::string& tip = accordion ? texts.acctsTableView() : texts.acctsListView();
    ui::nameIconControl(*viewToggle_, tip);
    if (auto* icon = dynamic_cast<ui::Icon*>(viewToggle_->get_image()))
      icon->setName(accordion ? "table_chart" : "view_agenda");
  }
  if (state.isLoading) {
    body_.set_visible_child("loading");
    return;
  }
  // Both conditions are needed: when a later load fails while genomes are still held, this page is
  // skipped and the list stays on screen.
  if (state.loadFailed && state.accounts.empty()) {
    // A failed load is never shown as a login without genomes.
    for (Gtk::Widget* child : failure_.get_children())
      ui::discardChild(failure_, *child);
    // A server that was not reached is said so; the person can check the connection.
    auto* card = Gtk::manage(new ui::ErrorCard(
        state.unreachable ? texts.profNetworkError() : texts.idUnexpectedError(), ""));
    card->set_name("genome-list-failure");
    card->signal_retry().connect([this] { model_.checkAgain(); });
    failure_.pack_start(*card, false, false);
    card->show_all();
    body_.set_visible_child("failed");
    return;
  }
  if (state.accounts.empty()) {
    // Without listed genomes there is nothing for the uploads card to hide, hence the empty set.
    placeUploadsCard(emptyUploads_, emptyUploadsFor_, {});
    // The plain message and the linking notice exclude each other: an address in notLinkedEmail
    // replaces the message with a notice that can check again.
    noneText_.set_visible(!state.notLinkedEmail);
    linking_.set_visible(state.notLinkedEmail.has_value());
    for (Gtk::Widget* child : linking_.get_children())
      ui::discardChild(linking_, *child);
    if (state.notLinkedEmail) {
      auto* notice =
          Gtk::manage(new AccountSyncNotice(AccountSyncReason::linking, std::nullopt,
                                            sigc::track_obj([this] { model_.checkAgain(); }, *this),
                                            false, state.notLinkedEmail, texts));
      linking_.pack_start(*notice, false, false);
      notice->show_all();
    }
    body_.set_visible_child("empty");
    return;
  }
  // The uploads card receives the IDs of all the accounts, not just those that pass the filter.
  // Typing in the filter therefore leaves the set unchanged and does not rebuild the card.
  std::set<std::string> listed;
  for (const GenomeEntry& entry : state.accounts)
    listed.insert(entryText(entry, "custID"));
  placeUploadsCard(listUploads_, listUploadsFor_, std::move(listed));
  panelWidth_.setFraction(isWide ? 0.8 : 0.95);
  // The filter may leave nothing here although accounts exist. The list page is still shown, so
  // the filter field stays in reach and can be cleared.
  shown_ = model_.filteredAccountData();
  sortRow_.set_visible(accordion);
  sortChoiceText_.set_text(sortTitles_.at(static_cast<std::size_t>(columnIndex(state.sortBy))));
  direction_.set_image(*Gtk::manage(
      new ui::Icon(state.ascending ? "arrow_upward" : "arrow_downward", 20, ui::palette::kTeal)));
  ui::nameIconControl(direction_,
                      state.ascending ? texts.a11ySortAscending() : texts.a11ySortDescending());
  // Table and accordion share the panel and exactly one is visible. Only the visible one is filled
  // below; the other keeps its old rows until a render switches to it.
  table_->set_visible(!accordion);
  accordionScroll_.set_visible(accordion);
  if (accordion)
    renderAccordion(shown_, texts);
  else
    renderTable(shown_);
  body_.set_visible_child("list");
}

// Each slot has its own `shownFor`, so the cards of the empty page and the list page are tracked
// apart. It starts without a value, which differs from an empty set: the first call builds a card
// even when nothing is to be hidden.
void AccountsScreen::placeUploadsCard(Gtk::Box& slot,
                                      std::optional<std::set<std::string>>& shownFor,
                                      std::set<std::string> hidden) {
  // A new card loads the server's uploads again: only when the genomes it hides changed.
  if (!uploads_.pendingCard || shownFor == hidden)
    return;
  for (Gtk::Widget* child : slot.get_children())
    ui::discardChild(slot, *child);
  // The set is stored before it is moved into the factory. It is also stored when the factory
  // returns null, so the factory is not asked again until the set changes.
  shownFor = hidden;
  if (Gtk::Widget* card = uploads_.pendingCard(std::move(hidden))) {
    slot.pack_start(*card, false, false);
    card->show();
  }
}

void AccountsScreen::renderTable(const std::vector<GenomeEntry>& entries) {
  const auto& state = model_.state();
  std::vector<std::vector<ui::TableCell>> rows;
  std::vector<int> ids;
  // Only the cell in this column gets a sort key made from the row's position; the other cells
  // keep their texts alone.
  const int column = columnIndex(state.sortBy);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::vector<ui::TableCell> row{
        {entryText(entries[i], "custID")},
        {entryText(entries[i], "account_type")},
        {model_.genderLabel(entryText(entries[i], "gender"))},
        {model_.formatDateString(entryText(entries[i], "creationTime"))}};
    // The model's order is the truth: the sorted column's keys are the row positions.
    const double position = state.ascending ? double(i) : -double(i);
    // Rows 0, 1 and 2 get the positions 0, 1, 2 when ascending and 0, -1, -2 when descending.
    // Sorted downwards, 0, -1, -2 is again the model's order, so the table can show its sort arrow
    // without reordering anything.
    row[column].sortKey = ui::numberSortKey(position);
    rows.push_back(std::move(row));
    // The id is the index in `entries`. render() passes shown_, so the row handler can use the id
    // to look up the genome there.
    ids.push_back(static_cast<int>(i));
  }
  table_->setRows(rows, ids);
  table_->setSort({column, state.ascending});
}

void AccountsScreen::renderAccordion(const std::vector<GenomeEntry>& entries,
                                     const AppLocalizations& texts) {
  // The accordion is emptied and built again on each call, so entries that were filtered out or
  // reordered leave nothing behind.
  accordion_.clear();
  const auto orMissing = [&](const std::string& text, bool present) {
    return present ? text : texts.notAvailable();
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const GenomeEntry& entry = entries[i];
    // A key that is absent and a key whose value is null both count as missing. An empty text
    // under an existing key is present and is shown as it is.
    const auto present = [&](const char* key) {
      const auto it = entry.find(key);
      return it != entry.end() && !it->second.is_null();
    };
    const std::string title = texts.labelValue(
        texts.acctsColOrvantaId(), orMissing(entryText(entry, "custID"), present("custID")));
    // The builder holds its own copy of the entry and looks up the texts again. The loop's
    // references and the two helpers above, which capture by reference, end with this method and
    // must not be used in a builder that may run later. That is why the helpers are repeated
    // inside.
    accordion_.addEntry(title, [this, entry] {
      const AppLocalizations& texts = AppLocalizations::of(*this);
      const auto orMissing = [&](const std::string& text, bool present) {
        return present ? text : texts.notAvailable();
      };
      const auto present = [&](const char* key) {
        const auto it = entry.find(key);
        return it != entry.end() && !it->second.is_null();
      };
      auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
      const auto line = [&](const std::string& text) {
        auto* label = Gtk::manage(new Gtk::Label(text));
        label->set_xalign(0);
        box->pack_start(*label, false, false);
      };
      line(texts.labelValue(texts.acctsColType(),
                            orMissing(entryText(entry, "account_type"), present("account_type"))));
      // Presence is tested on the raw field, not on the label, so a missing gender reads as not
      // available whatever genderLabel makes of an empty text.
      line(texts.labelValue(
          texts.acctsColGender(),
          orMissing(model_.genderLabel(entryText(entry, "gender")), present("gender"))));
      line(texts.labelValue(texts.acctsColCreated(),
                            model_.formatDateString(entryText(entry, "creationTime"))));
      auto* details = Gtk::manage(new Gtk::Button(texts.acctsViewDetails()));
      details->set_halign(Gtk::ALIGN_START);
      // The handler takes another copy of the entry, because a click comes after the builder has
      // returned and perhaps after shown_ was replaced. It opens the genome that this panel
      // describes.
      details->signal_clicked().connect(sigc::track_obj([this, entry] { open(entry); }, *this));
      box->pack_start(*details, false, false);
      box->show_all();
      return box;
    });
  }
  accordion_.show_all();
}

void AccountsScreen::open(const GenomeEntry& entry) {
  const HubArguments arguments = model_.hubArguments(entry);
  // The signal is emitted for every opened genome, before the check for a factory, so listeners
  // hear of it even when no hub page is pushed.
  openGenome_.emit(arguments);
  if (!openHub_)
    return;
  // Without a navigator around this screen no page is created. The factory's result is
  // dereferenced at once, so it must not return null.
  if (auto* navigator = ui::Navigator::of(*this))
    navigator->push(*openHub_(arguments));
}

}  // namespace ov
