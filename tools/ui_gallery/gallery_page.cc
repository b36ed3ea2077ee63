#include "tools/ui_gallery/gallery_page.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <random>

#include "ui/app_bar.h"
#include "ui/badge.h"
#include "ui/card.h"
#include "ui/chip.h"
#include "ui/css.h"
#include "ui/date_picker.h"
#include "ui/error_card.h"
#include "ui/expander_list.h"
#include "ui/icon.h"
#include "ui/loading_indicator.h"
#include "ui/search_field.h"
#include "ui/segmented_button.h"
#include "ui/sort_key.h"
#include "ui/sortable_table.h"
#include "ui/time_picker.h"
#include "ui/width_builder.h"
#include "ui/wrap_box.h"

namespace ov::gallery {

using namespace ov::ui;

namespace {

Gtk::Label& label(const std::string& text, std::initializer_list<const char*> classes = {}) {
  auto* l = Gtk::manage(new Gtk::Label(text));
  l->set_xalign(0);
  l->set_line_wrap(true);
  addClasses(*l, classes);
  return *l;
}

Gtk::Box& section(Gtk::Box& column, const std::string& title) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  box->pack_start(label(title, {"ov-title"}), Gtk::PACK_SHRINK);
  column.pack_start(*box, Gtk::PACK_SHRINK);
  return *box;
}

Gtk::Box& page(const std::string& title, const std::string& subtitle, bool wideActions) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  addClasses(*box, {"ov-page"});
  auto* bar = Gtk::manage(new AppBar(title));
  if (!subtitle.empty())
    bar->setSubtitle(subtitle);
  if (wideActions)
    bar->addTextAction("print", "Print / PDF", [] {});
  bar->addAction("content_copy", "Copy ID", [] {});
  bar->addAction(
      "person", "Profile", [] {}, palette::kTeal);
  box->pack_start(*bar, Gtk::PACK_SHRINK);
  return *box;
}

}  // namespace

Gtk::Widget& makeGalleryPage() {
  Gtk::Box& root = page("Genome", "ORV-2024-000123-customer-identifier", true);
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 24));
  column->set_margin_start(24);
  column->set_margin_end(24);
  column->set_margin_top(16);
  column->set_margin_bottom(32);
  scroller->add(*column);
  root.pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  auto& chips = section(*column, "Chips, badges and pills");
  auto* chipRow = Gtk::manage(new WrapBox(8, 8, WrapAlignment::start, WrapCrossAlignment::center));
  chipRow->add(*Gtk::manage(new Chip("science", "Microarray")));
  chipRow->add(*Gtk::manage(new Chip("check_circle", "Imputed")));
  chipRow->add(*Gtk::manage(new Chip("person", "Female")));
  chipRow->add(*Gtk::manage(new Chip("calendar_today", "Created Mar 5, 2025")));
  chipRow->add(*Gtk::manage(new Badge("BETA", palette::kDeepPurple)));
  chipRow->add(*Gtk::manage(new Badge("FREE", palette::kTealDark)));
  auto* pill = Gtk::manage(new Pill(
      {.fill = palette::kAmber.withAlpha(0.12), .border = palette::kAmber.withAlpha(0.6)}));
  pill->pack_start(*Gtk::manage(new Icon("warning", 16, palette::kOrangeDark)), Gtk::PACK_SHRINK);
  pill->pack_start(label("Carrier"), Gtk::PACK_SHRINK);
  chipRow->add(*pill);
  chips.pack_start(*chipRow, Gtk::PACK_SHRINK);

  auto& cards = section(*column, "Card and error card");
  auto* cardRow = Gtk::manage(new WrapBox(16, 16));
  auto* cardBody = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  cardBody->pack_start(label("Omnivex Nutrition Report", {"ov-title"}), Gtk::PACK_SHRINK);
  cardBody->pack_start(label("A card: white, a thin border, corners of radius 14.", {"ov-muted"}),
                       Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new Card(*cardBody));
  card->set_size_request(360, -1);
  cardRow->add(*card);
  auto* error = Gtk::manage(new ErrorCard("We couldn't load this report",
                                          "Exception: Could not download report: HTTP 404"));
  error->set_size_request(420, -1);
  cardRow->add(*error);
  cards.pack_start(*cardRow, Gtk::PACK_SHRINK);

  auto& inputs = section(*column, "Segmented button and search field");
  auto* inputRow = Gtk::manage(new WrapBox(16, 12));
  inputRow->add(*Gtk::manage(
      new SegmentedButton({{"Table", "table_chart"}, {"List", "view_agenda"}, {"Cards", ""}}, 0)));
  auto* search = Gtk::manage(new SearchField("Search genes, supplements or foods"));
  search->set_text("MTHFR");
  search->set_size_request(360, -1);
  inputRow->add(*search);
  inputs.pack_start(*inputRow, Gtk::PACK_SHRINK);

  auto& icons = section(*column, "Icons by Material name (filled font, outlined drawings)");
  auto* iconRow = Gtk::manage(new WrapBox(14, 10));
  for (const char* name :
       {"restaurant_menu", "lock_outline", "open_in_new", "travel_explore", "auto_fix_high",
        "face_retouching_natural", "bolt", "cloud_upload", "menu_book", "forum",
        "admin_panel_settings", "science_outlined", "local_florist_outlined",
        "health_and_safety_outlined", "medication_outlined", "forum_outlined",
        "cloud_download_outlined", "psychology_outlined", "water_drop_outlined"}) {
    auto* item = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
    item->pack_start(*Gtk::manage(new Icon(name, 28, palette::kTeal)), Gtk::PACK_SHRINK);
    auto& caption = label(name, {"ov-muted"});
    caption.set_xalign(0.5);
    setWidgetCss(caption, "font-size: 10px;");
    item->pack_start(caption, Gtk::PACK_SHRINK);
    item->set_size_request(96, -1);
    iconRow->add(*item);
  }
  icons.pack_start(*iconRow, Gtk::PACK_SHRINK);

  auto& widths = section(*column, "Width builder (600 / 900 breakpoints of the section width)");
  widths.pack_start(
      *Gtk::manage(new WidthBuilder({600, 900}, Boundary::atLeast,
                                    [](int widthClass, int width) -> Gtk::Widget* {
                                      auto* grid = Gtk::manage(new WrapBox(12, 12));
                                      const int columns = widthClass + 1;
                                      const int tile = (width - (columns - 1) * 12) / columns;
                                      for (int i = 0; i < 5; ++i) {
                                        auto& text =
                                            label(std::to_string(columns) + " columns, tile " +
                                                  std::to_string(i + 1));
                                        auto* tileCard = Gtk::manage(new Card(text, {.inset = 14}));
                                        tileCard->set_size_request(tile, 72);
                                        grid->add(*tileCard);
                                      }
                                      return grid;
                                    })),
      Gtk::PACK_SHRINK);

  auto& lists = section(*column, "Expander list");
  auto* expanders = Gtk::manage(new ExpanderList());
  for (const char* id : {"ORV-000123", "ORV-000456", "ORV-000789"}) {
    Gtk::Expander& entry = expanders->addEntry(std::string("Orvanta ID: ") + id, [] {
      auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
      body->pack_start(label("Type: Microarray"), Gtk::PACK_SHRINK);
      body->pack_start(label("Gender: Female"), Gtk::PACK_SHRINK);
      return body;
    });
    if (std::string(id) == "ORV-000456")
      entry.set_expanded(true);
  }
  lists.pack_start(*Gtk::manage(new Card(*expanders, {.inset = 0})), Gtk::PACK_SHRINK);

  auto& pickers = section(*column, "Date and time pickers");
  auto* pickerRow = Gtk::manage(new WrapBox(24, 12));
  pickerRow->add(*Gtk::manage(new DatePicker({2025, 3, 5}, {2020, 1, 1}, {2026, 12, 31})));
  pickerRow->add(*Gtk::manage(new TimePicker({9, 30})));
  pickers.pack_start(*pickerRow, Gtk::PACK_SHRINK);
  return root;
}

Gtk::Widget& makeTablePage(int rows) {
  Gtk::Box& root = page("Your Genomes", "", false);
  auto* table = Gtk::manage(new SortableTable({{"Orvanta ID"}, {"Type"}, {"Gender"}, {"Created"}}));
  std::mt19937 random(3);
  std::vector<std::vector<TableCell>> cells;
  for (int i = 0; i < rows; ++i) {
    const int day = static_cast<int>(random() % 3000);
    cells.push_back({{"ORV-" + std::to_string(100000 + i)},
                     {i % 3 ? "Microarray" : "WGS"},
                     {i % 2 ? "Female" : "Male"},
                     {"day " + std::to_string(day), numberSortKey(day)}});
  }
  table->setRows(cells);
  table->setSort({3, true});
  table->set_margin_start(24);
  table->set_margin_end(24);
  table->set_margin_bottom(24);
  table->set_margin_top(16);
  root.pack_start(*table, Gtk::PACK_EXPAND_WIDGET);
  return root;
}

Gtk::Widget& makeLoadingPage() {
  Gtk::Box& root = page("Orvanta", "", false);
  root.pack_start(*Gtk::manage(new LoadingIndicator()), Gtk::PACK_EXPAND_WIDGET);
  return root;
}

Gtk::Widget& makePopupContent() {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  box->set_margin_start(24);
  box->set_margin_end(24);
  box->set_margin_top(20);
  box->set_margin_bottom(24);
  box->pack_start(label("MTHFR", {"ov-title"}), Gtk::PACK_SHRINK);
  for (int i = 0; i < 4; ++i) {
    box->pack_start(label("Methylenetetrahydrofolate reductase helps turn folate into the form "
                          "the body uses. Paragraph " +
                          std::to_string(i + 1) + "."),
                    Gtk::PACK_SHRINK);
  }
  return *box;
}

}  // namespace ov::gallery
