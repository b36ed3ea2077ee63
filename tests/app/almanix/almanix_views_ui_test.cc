// The Almanix views on synthetic reference files: reference-aware text and Markdown, the search
// sheet, the index screen, the card and the detail page, the raw supplement table.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>

#include "app/almanix/almanix_aware_text.h"
#include "app/almanix/almanix_card_sheet.h"
#include "app/almanix/almanix_elements.h"
#include "app/almanix/almanix_markdown_body.h"
#include "app/almanix/almanix_screen.h"
#include "app/almanix/almanix_search_sheet.h"
#include "app/almanix/nutrition_access_links.h"
#include "app/almanix/raw_supplement_screen.h"
#include "app/almanix/recent_selections.h"
#include "app/almanix/supplement_detail_page.h"
#include "tests/app/almanix/almanix_ui_context.h"
#include "tests/support/soup_test_server.h"
#include "tests/support/ui_harness.h"
#include "ui/html_view.h"
#include "ui/modal_layer.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// Every named node of the accessible tree under a widget, as "role: name".
void walk(AtkObject* node, Texts& out, int depth = 0) {
  if (!node || depth > 60)
    return;
  const char* name = atk_object_get_name(node);
  if (name && *name)
    out.push_back(std::string(atk_role_get_name(atk_object_get_role(node))) + ": " + name);
  const int n = atk_object_get_n_accessible_children(node);
  for (int i = 0; i < n; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(node, i);
    walk(child, out, depth + 1);
    g_object_unref(child);
  }
}
Texts accessibleTree(Gtk::Widget& widget) {
  Texts out;
  walk(gtk_widget_get_accessible(widget.gobj()), out);
  return out;
}
bool contains(const Texts& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class AlmanixViewsTest : public ::testing::Test {
 protected:
  // A root page in a shell, as the program shows screens.
  void showInShell(int width = 1280, int height = 720) {
    ui_.resize(width, height);
    root_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    shell_ = Gtk::make_managed<ui::Shell>(*root_);
    ui_.show(*shell_);
    ui_.settle();
  }
  template <class T>
  T* topPage() {
    return dynamic_cast<T*>(shell_->navigator().top());
  }
  AlmanixCardSheet* openCard(const std::string& key, const std::string& name) {
    showAlmanixCard(*root_, almanix_.context(), key, name);
    AlmanixCardSheet* card = nullptr;
    ui_.pumpUntil([&] { return (card = ui_.findFirst<AlmanixCardSheet>()) && !card->loading(); });
    ui_.settle();
    return card;
  }

  test::UiHarness ui_;
  testing::AlmanixUiContext almanix_;
  Gtk::Box* root_ = nullptr;
  ui::Shell* shell_ = nullptr;
};

TEST_F(AlmanixViewsTest, AwareTextTurnsMentionsIntoLinksThatOpenTheCard) {
  showInShell();
  auto* text = Gtk::make_managed<AlmanixAwareText>(almanix_.context(),
                                                   "Zinc and zinc; cholecalciferol, not zincs.");
  root_->pack_start(*text, Gtk::PACK_SHRINK);
  text->show();
  ui_.pumpUntil([&] { return !text->detecting(); });
  ASSERT_EQ(text->references()->size(), 3u);
  EXPECT_EQ((*text->references())[2].name, "Vitamin D3");
  const std::string markup = almanixMentionMarkup(text->text(), *text->references());
  EXPECT_NE(markup.find("almanix:0\""), std::string::npos);
  EXPECT_NE(markup.find(">zinc</span></a>; "), std::string::npos);
  EXPECT_NE(markup.find("not zincs."), std::string::npos);

  text->setText("No mentions here.");
  ui_.pumpUntil([&] { return !text->detecting(); });
  EXPECT_TRUE(text->references()->empty());
  EXPECT_EQ(std::string(text->get_text()), "No mentions here.");

  text->setText("Iron");
  ui_.pumpUntil([&] { return !text->detecting(); });
  text->openReference(0);
  AlmanixCardSheet* card = nullptr;
  ui_.pumpUntil([&] { return (card = ui_.findFirst<AlmanixCardSheet>()) != nullptr; });
  EXPECT_TRUE(card->isDialog());
}

TEST_F(AlmanixViewsTest, MarkdownBodyChips) {
  showInShell();
  auto chipsOf = [&](const std::string& markdown, int maxChips) {
    auto* body = Gtk::make_managed<AlmanixMarkdownBody>(
        almanix_.context(),
        AlmanixMarkdownBody::Args{.data = markdown, .showChips = true, .maxChips = maxChips});
    root_->pack_start(*body, Gtk::PACK_SHRINK);
    ui_.pumpUntil([&] { return !body->detecting(); });
    Texts names;
    for (const AlmanixReference& r : body->detectedSupplements())
      names.push_back(r.name);
    root_->remove(*body);
    return names;
  };
  EXPECT_EQ(chipsOf("Zinc, ZINC and zinc.", 5), Texts{"Zinc"});
  EXPECT_EQ(chipsOf("Selenium, Copper, Zinc, Iron and Magnesium.", 3),
            (Texts{"Selenium", "Copper", "Zinc"}));
  EXPECT_EQ(chipsOf("`Zinc` and\n```\nIron\n```\nand [page](https://x.example/Copper)", 5), Texts{})
      << "inline code, fenced code and link addresses give no chip";
  EXPECT_EQ(chipsOf("`x` [Copper](https://x.example) **Iron** ~~Zinc~~", 5),
            (Texts{"Copper", "Iron", "Zinc"}));
  EXPECT_EQ(chipsOf("![Selenium](pic.png)", 5), Texts{"Selenium"});

  auto* body = Gtk::make_managed<AlmanixMarkdownBody>(
      almanix_.context(), AlmanixMarkdownBody::Args{.data = "Take **Magnesium**.", .maxChips = 3});
  root_->pack_start(*body, Gtk::PACK_SHRINK);
  root_->show_all();
  ui_.pumpUntil([&] { return !body->detecting(); });
  ui_.settle();
  EXPECT_NE(ui_.findByName("almanix-mentioned-supplements"), nullptr);
  EXPECT_TRUE(contains(accessibleTree(*body), "push button: Magnesium"));
  EXPECT_EQ(body->markdown().text(), "Take Magnesium.");
  body->setShowChips(false);
  ui_.settle();
  EXPECT_EQ(ui_.findByName("almanix-mentioned-supplements"), nullptr);
  body->setShowChips(true);
  auto* chip = dynamic_cast<Gtk::Button*>(ui_.find({"", test::Role::button}));
  ASSERT_NE(chip, nullptr);
  ui_.screenshot("almanix_markdown_body.png");
  chip->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  AlmanixCardSheet* card = nullptr;
  // Enter on a chip opens the card.
  ui_.pumpUntil([&] { return (card = ui_.findFirst<AlmanixCardSheet>()) != nullptr; });
}

TEST_F(AlmanixViewsTest, TextTypedAsTheSheetOpensIsKeptWhenItTakesTheFocus) {
  showInShell();
  showAlmanixSearchSheet(*root_, almanix_.context(), [](const Supplement&) {});
  AlmanixSearchSheet* sheet = nullptr;
  ui_.pumpUntil([&] { return (sheet = ui_.findFirst<AlmanixSearchSheet>()) != nullptr; });
  ui_.type(sheet->searchField(), "ami");
  ui_.pump(400ms);
  ui_.pressKey(GDK_KEY_n);
  ui_.pressKey(GDK_KEY_o);
  ui_.settle();
  EXPECT_EQ(std::string(sheet->searchField().get_text()), "amino");
  EXPECT_EQ(sheet->model().state().results.size(), 20u);
}

TEST_F(AlmanixViewsTest, SearchSheetByNameGoalAndRecent) {
  showInShell();
  std::vector<std::string> chosen;
  showAlmanixSearchSheet(*root_, almanix_.context(),
                         [&](const Supplement& s) { chosen.push_back(s.name); });
  AlmanixSearchSheet* sheet = nullptr;
  ui_.pumpUntil([&] { return (sheet = ui_.findFirst<AlmanixSearchSheet>()) != nullptr; });
  ui_.settle();
  EXPECT_NE(ui_.findByText("Search or tap a goal chip\nto find supplements"), nullptr);
  ASSERT_EQ(sheet->model().state().goals.size(), 2u);

  ui_.type(sheet->searchField(), "   ");
  ui_.settle();
  EXPECT_NE(ui_.findByText("No supplements found"), nullptr) << "spaces only";
  EXPECT_TRUE(sheet->model().state().results.empty());
  sheet->searchField().set_text("");
  ui_.type(sheet->searchField(), "AMINO");
  EXPECT_EQ(sheet->model().state().results.size(), 20u) << "25 match, the first 20 are listed";
  EXPECT_EQ(sheet->model().state().results[0].name, "Amino 00");

  sheet->selectGoal(sheet->model().state().goals[0]);
  ui_.settle();
  EXPECT_EQ(std::string(sheet->searchField().get_text()), "");
  EXPECT_EQ(sheet->model().state().goalSupplements.size(), 3u);
  EXPECT_NE(ui_.findByText("Minerals Supplements"), nullptr);
  EXPECT_EQ(AlmanixSearchSheet::goalIcon("not-an-icon"), "category");
  EXPECT_EQ(sheet->model().state().goals[1].colorValue(), kAlmanixTeal);
  sheet->selectGoal(sheet->model().state().goals[1]);
  ui_.settle();
  EXPECT_NE(ui_.findByText("No supplements found for this goal"), nullptr);
  EXPECT_NE(ui_.findByText("0"), nullptr);
  ui_.screenshot("almanix_search_sheet.png");

  const Texts tree = accessibleTree(*sheet);
  EXPECT_TRUE(contains(tree, "push button: Close"));
  EXPECT_TRUE(contains(tree, "push button: Odd, selected"));

  // Keyboard: type a name, Tab to its row, Enter chooses it.
  sheet->searchField().set_text("");
  ui_.type(sheet->searchField(), "magnes");
  ui_.settle();
  Gtk::Widget* row = nullptr;
  for (Gtk::Widget* w : ui_.findAll({"", test::Role::button}))
    if (w->get_accessible()->get_name() == "Magnesium")
      row = w;
  ASSERT_NE(row, nullptr);
  row->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return !chosen.empty(); });
  EXPECT_EQ(chosen, Texts{"Magnesium"});
  ui_.pumpUntil([&] { return ui_.findFirst<AlmanixSearchSheet>() == nullptr; });
  const std::vector<Supplement> stored =
      readRecentSelections(*almanix_.preferences().getString(kAlmanixRecentSelectionsKey));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "Magnesium");

  showAlmanixSearchSheet(*root_, almanix_.context(), [](const Supplement&) {});
  ui_.pumpUntil([&] { return (sheet = ui_.findFirst<AlmanixSearchSheet>()) != nullptr; });
  ui_.settle();
  EXPECT_NE(ui_.findByText("Recent"), nullptr);
  EXPECT_NE(ui_.findByText("mineral"), nullptr) << "first three tokens as the subtitle";
}

TEST_F(AlmanixViewsTest, IndexScreenSectionsJumpAndTypeAhead) {
  showInShell();
  auto* screen = Gtk::make_managed<AlmanixScreen>(almanix_.context());
  shell_->navigator().push(*screen);
  ui_.pumpUntil([&] { return !screen->sections().empty(); });
  Texts letters;
  for (const auto& s : screen->sections())
    letters.push_back(s.letter);
  EXPECT_EQ(letters, (Texts{"5", "A", "I", "M", "V", "Z"}));
  EXPECT_EQ(screen->sections()[1].entries[0].name, " apple extract");
  EXPECT_EQ(screen->sections()[2].entries.size(), 2u) << "iron and Iodine";
  ui_.settle();
  EXPECT_NE(ui_.findByText("Support us by purchasing supplements presented within their Almanix "
                           "page. They are the best quality, effective, and what we ourselves "
                           "use."),
            nullptr);
  const Texts tree = accessibleTree(*screen);
  EXPECT_TRUE(contains(tree, "push button: Jump to Z"));
  EXPECT_TRUE(contains(tree, "list item: Vitamin D3") ||
              contains(tree, "list box: almanix-index") ||
              std::any_of(tree.begin(), tree.end(), [](const std::string& t) {
                return t.find("Vitamin D3") != std::string::npos;
              }));
  EXPECT_TRUE(screen->scrollToSection("Z"));
  EXPECT_FALSE(screen->scrollToSection("Q"));
  ui_.screenshot("almanix_screen.png");

  // Type-ahead by keyboard: the field has the focus; suggestions come 500 ms after typing.
  auto* field = dynamic_cast<Gtk::Entry*>(ui_.find({"", test::Role::entry}));
  ASSERT_NE(field, nullptr);
  ui_.type(*field, "qqq");
  ui_.pumpUntil([&] { return ui_.findByText("No Supplements/Goals Found.") != nullptr; });
  field->set_text("");
  ui_.type(*field, "glyc");
  ui_.pumpUntil([&] { return !screen->suggestions().empty(); });
  EXPECT_EQ(screen->suggestions()[0].name, "Glycine") << "from the full supplement list";
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return topPage<SupplementDetailPage>() != nullptr; });
}

// A row a reader can open: its accessible offers "activate".
bool opensByAction(AtkObject* row) {
  return ATK_IS_ACTION(row) && atk_action_get_n_actions(ATK_ACTION(row)) == 1 &&
         std::string(atk_action_get_name(ATK_ACTION(row), 0)) == "activate";
}

TEST_F(AlmanixViewsTest, AReaderOpensAnEntryAndMeetsTheLettersAsHeadings) {
  ui::initToolkit();
  showInShell();
  auto* screen = Gtk::make_managed<AlmanixScreen>(almanix_.context());
  shell_->navigator().push(*screen);
  ui_.pumpUntil([&] { return !screen->sections().empty(); });
  ui_.settle();
  auto* list = dynamic_cast<Gtk::ListBox*>(ui_.findByName("almanix-index"));
  ASSERT_NE(list, nullptr);
  Texts headings;
  AtkObject* vitamin = nullptr;
  Gtk::ListBoxRow* firstEntry = nullptr;
  for (Gtk::Widget* child : list->get_children()) {
    auto* row = dynamic_cast<Gtk::ListBoxRow*>(child);
    ASSERT_NE(row, nullptr);
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(row->gobj()));
    const std::string role = atk_role_get_name(atk_object_get_role(accessible));
    const char* name = atk_object_get_name(accessible);
    ASSERT_TRUE(name && *name) << role << " without a name";
    if (role == "heading") {
      headings.push_back(name);
      EXPECT_FALSE(row->get_can_focus()) << name;
      EXPECT_FALSE(opensByAction(accessible)) << name;
      continue;
    }
    EXPECT_EQ(role, "list item") << name;
    EXPECT_TRUE(opensByAction(accessible)) << name;
    if (std::string(name) == "Vitamin D3")
      vitamin = accessible;
    if (!firstEntry)
      firstEntry = row;
  }
  EXPECT_EQ(headings, (Texts{"5", "A", "I", "M", "V", "Z"}));
  EXPECT_EQ(test::UiHarness::unnamedControls(ui_.accessibleNodes()), Texts{});

  // The arrow keys go from entry to entry, over the letters.
  ASSERT_NE(firstEntry, nullptr);
  firstEntry->grab_focus();
  for (int i = 0; i < 3; ++i) {
    ui_.pressKey(GDK_KEY_Down);
    Gtk::Widget* focused = ui_.window().get_focus();
    ASSERT_NE(focused, nullptr);
    auto* row = dynamic_cast<Gtk::ListBoxRow*>(focused);
    ASSERT_NE(row, nullptr) << "Down " << i + 1;
    EXPECT_TRUE(row->get_activatable()) << "Down " << i + 1 << " stopped on a letter";
  }

  // The reader's action opens the entry, as Enter does.
  ASSERT_NE(vitamin, nullptr);
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(vitamin), 0));
  ui_.pumpUntil([&] { return topPage<SupplementDetailPage>() != nullptr; });
}

TEST_F(AlmanixViewsTest, IndexScreenErrorsAndEmptyList) {
  showInShell();
  almanix_.replace("pure-supplement-almanix-list.json", "malformed-list.json");
  auto* broken = Gtk::make_managed<AlmanixScreen>(almanix_.context());
  shell_->navigator().push(*broken);
  ui_.pumpUntil([&] {
    for (const std::string& t : ui_.texts())
      if (t.rfind("Error: ", 0) == 0)
        return true;
    return false;
  });
  shell_->navigator().pop();
  almanix_.replace("pure-supplement-almanix-list.json", "");
  shell_->navigator().push(*Gtk::make_managed<AlmanixScreen>(almanix_.context()));
  ui_.pumpUntil([&] {
    for (const std::string& t : ui_.texts())
      if (t.rfind("Error: ", 0) == 0)
        return true;
    return false;
  });
}

TEST_F(AlmanixViewsTest, CardDialogOrSheetSummaryAndFailures) {
  showInShell(600, 700);
  AlmanixCardSheet* card = openCard("zinc", "Zinc");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isDialog()) << "600 wide";
  EXPECT_EQ(card->summary(), "<p>First</p>\n<p>Second</p>");
  EXPECT_TRUE(card->canOpenFullPage());
  const Texts tree = accessibleTree(*card);
  EXPECT_TRUE(contains(tree, "push button: Close"));
  EXPECT_TRUE(contains(tree, "push button: View Full Page"));
  ui_.screenshot("almanix_card_dialog.png");
  ui::ModalLayer::closeFrom(*card);
  ui_.pumpUntil([&] { return ui_.findFirst<AlmanixCardSheet>() == nullptr; });

  ui_.resize(599, 700);
  card = openCard("iron", "Iron");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->isDialog()) << "599 wide";
  EXPECT_EQ(card->summary(), std::nullopt);
  EXPECT_NE(ui_.findByText("No preview available."), nullptr);
  ui_.screenshot("almanix_card_sheet.png");
  ui::ModalLayer::closeFrom(*card);
  ui_.pumpUntil([&] { return ui_.findFirst<AlmanixCardSheet>() == nullptr; });

  card = openCard("no-such-key", "Nothing");
  EXPECT_FALSE(card->canOpenFullPage());
  ui::ModalLayer::closeFrom(*card);
  ui_.pumpUntil([&] { return ui_.findFirst<AlmanixCardSheet>() == nullptr; });

  almanix_.replace("supplement-html-data.json", "malformed-list.json");
  card = openCard("magnesium", "Magnesium");
  EXPECT_EQ(card->error(), "Failed to load supplement data");
  EXPECT_TRUE(card->canOpenFullPage()) << "the supplement was found before the page file failed";
  EXPECT_NE(ui_.findByText("Failed to load supplement data"), nullptr);
}

TEST_F(AlmanixViewsTest, ViewFullPageByKeyboardAndDetailPageLinks) {
  showInShell();
  AlmanixCardSheet* card = openCard("vitamin-d3", "Vitamin D3");
  ASSERT_NE(card, nullptr);
  auto* button = dynamic_cast<Gtk::Button*>(ui_.findByText("View Full Page"));
  if (!button) {
    for (Gtk::Widget* w : ui_.findAll({"", test::Role::button}))
      if (w->get_accessible()->get_name() == "View Full Page")
        button = dynamic_cast<Gtk::Button*>(w);
  }
  ASSERT_NE(button, nullptr);
  button->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  SupplementDetailPage* page = nullptr;
  ui_.pumpUntil([&] { return (page = topPage<SupplementDetailPage>()) && page->htmlView(); });
  EXPECT_NE(page->html().find("javascript:alert(1)"), std::string::npos);
  EXPECT_FALSE(page->htmlView()->javascriptEnabled());

  // A second page reads the shared page file no more.
  const std::size_t reads = almanix_.context().pages.reads();
  shell_->navigator().push(*Gtk::make_managed<SupplementDetailPage>(
      almanix_.context(), Supplement{"Zinc", "https://www.orvanta.example/a/zinc.v2.html", {}}));
  ui_.pumpUntil([&] { return topPage<SupplementDetailPage>()->htmlView() != nullptr; });
  EXPECT_EQ(almanix_.context().pages.reads(), reads);
  EXPECT_EQ(detailPageKey("https://www.orvanta.example/a/b/zinc.v2.html"), "zinc");
  EXPECT_EQ(detailPageKey("https://x/a"), std::nullopt);
}

TEST_F(AlmanixViewsTest, LayoutOfTheIndexScreen) {
  showInShell();
  auto* screen = Gtk::make_managed<AlmanixScreen>(almanix_.context());
  shell_->navigator().push(*screen);
  ui_.pumpUntil([&] { return !screen->sections().empty(); });
  ui_.auditLayout();
}

TEST_F(AlmanixViewsTest, LayoutOfTheSupplementCard) {
  showInShell();
  ASSERT_NE(openCard("zinc", "Zinc"), nullptr);
  ui_.auditLayout();
}

TEST(NutritionAccessLinksTest, SectionsByAccount) {
  const NutritionHosts hosts{"https://reports.example/", "https://www.example"};
  auto counts = [&](NutritionAccount account) {
    std::vector<std::size_t> sizes;
    for (const LegacyLinkSection& s : nutritionAccessLinks(account, hosts, {}, {}).sections)
      sizes.push_back(s.links.size());
    return sizes;
  };
  EXPECT_EQ(counts({"c", "WGS", true, false}), (std::vector<std::size_t>{5, 1}));
  EXPECT_EQ(counts({"c", "Microarray", true, true}), (std::vector<std::size_t>{5, 4, 2}));
  EXPECT_EQ(counts({"c", "microarray", true, true}), (std::vector<std::size_t>{2}));
  EXPECT_EQ(counts({"c", "Other", true, false}), (std::vector<std::size_t>{}));
  const LegacyLinksPage page = nutritionAccessLinks({"a b/c", "Microarray"}, hosts, {}, {});
  EXPECT_EQ(page.title, "Omnivex Nutrition Report");
  EXPECT_EQ(
      *page.sections[0].links[0].url,
      "https://reports.example/mutationReports/Orvanta_Omnivex_Report_Customer_a%20b%2Fc.pdf");
  EXPECT_EQ(*page.sections[0].links[1].url,
            "https://www.example/supplement_visualization_tool.php?custID=a%20b%2Fc");
  EXPECT_FALSE(page.sections[0].links[4].url.has_value());
  EXPECT_EQ(page.sections[0].links[4].label, "Raw Supplement List");
}

class RawSupplementScreenTest : public AlmanixViewsTest {
 protected:
  void SetUp() override {
    server_.handle("/rawNutritionReports/raw_nutrition_report_customer_g1.txt",
                   [](SoupServerMessage* m) {
                     // "Café" in Latin-1, no charset declared.
                     const std::string body =
                         "rs1|G|AA|het|f|n|2/2|Zinc, Magnesium|Iron|x\r\n"
                         "rs2|G|AA|het|f|n|0/1|Zinc, Caf\xe9|Copper|x\r\n"
                         "too|short\r\n";
                     soup_server_message_set_status(m, 200, nullptr);
                     soup_server_message_set_response(m, "text/plain", SOUP_MEMORY_COPY,
                                                      body.data(), body.size());
                   });
    server_.handle("/rawImputedNutritionReports/raw_imputed_nutrition_report_customer_g1.txt",
                   [](SoupServerMessage* m) {
                     soup_server_message_set_status(m, 200, nullptr);
                     soup_server_message_set_response(m, "text/plain", SOUP_MEMORY_COPY, "\n", 1);
                   });
    server_.start();
  }
  testing::SoupTestServer server_;
};

TEST_F(RawSupplementScreenTest, TableToggleCellsAndFailures) {
  testing::AlmanixUiContext almanix("127.0.0.1:" + std::to_string(server_.port()));
  showInShell();
  auto* screen = Gtk::make_managed<RawSupplementScreen>(almanix.context(), "g1");
  shell_->navigator().push(*screen);
  ui_.pumpUntil([&] { return !screen->loading(); });
  ASSERT_EQ(screen->error(), std::nullopt);
  ASSERT_EQ(screen->rows().size(), 2u);
  ui_.settle();
  EXPECT_NE(ui_.findByText("Zinc (2)"), nullptr);
  EXPECT_NE(ui_.findByText("Caf\u00e9 (1)"), nullptr) << "Latin-1 when no charset is declared";
  EXPECT_NE(ui_.findByText("Raw Supplement Analysis for g1"), nullptr);
  ui_.screenshot("raw_supplement_table.png");

  auto* homozygous = dynamic_cast<Gtk::Button*>(ui_.findByText("Homozygous Mutations"));
  ASSERT_NE(homozygous, nullptr);
  homozygous->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.settle();
  EXPECT_NE(ui_.findByText("Zinc (1)"), nullptr);
  EXPECT_EQ(ui_.findByText("Zinc (2)"), nullptr);
  EXPECT_TRUE(contains(accessibleTree(*screen), "push button: Homozygous Mutations, selected"));

  screen->handleCellTap("Copper (1)");
  ui_.settle();
  EXPECT_NE(ui_.findByText("No Almanix key found for Copper"), nullptr);
  screen->handleCellTap("Zinc (1)");
  SupplementDetailPage* page = nullptr;
  ui_.pumpUntil([&] { return (page = topPage<SupplementDetailPage>()) && page->htmlView(); });
  EXPECT_NE(page->html().find("First"), std::string::npos);
  shell_->navigator().pop();

  almanix.replace("supplement-name-almanix-key.json", "malformed-name-keys.json");
  screen->handleCellTap("Zinc (1)");
  ui_.settle();
  ui_.pumpUntil([&] { return ui_.findByText("Error loading supplement data") != nullptr; });

  auto* imputed =
      Gtk::make_managed<RawSupplementScreen>(almanix.context(), "g1", RawSupplementSource::imputed);
  shell_->navigator().push(*imputed);
  ui_.pumpUntil([&] { return !imputed->loading(); });
  EXPECT_TRUE(imputed->rows().empty());
  auto* missing = Gtk::make_managed<RawSupplementScreen>(almanix.context(), "nobody");
  shell_->navigator().push(*missing);
  ui_.pumpUntil([&] { return !missing->loading(); });
  EXPECT_EQ(missing->error(), "Error fetching data: 404");
}

TEST_F(RawSupplementScreenTest, LayoutOfTheRawSupplementTable) {
  testing::AlmanixUiContext almanix("127.0.0.1:" + std::to_string(server_.port()));
  showInShell();
  auto* screen = Gtk::make_managed<RawSupplementScreen>(almanix.context(), "g1");
  shell_->navigator().push(*screen);
  ui_.pumpUntil([&] { return !screen->loading(); });
  ASSERT_EQ(screen->rows().size(), 2u);
  ui_.auditLayout();
}

TEST(RawSupplementAddressTest, PlainHttpOnlyToALoopbackHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"127.0.0.1:47370", "http://127.0.0.1:47370/"},
      {"localhost:8080", "http://localhost:8080/"},
      {"127.0.0.1.evil.example", "https://127.0.0.1.evil.example/"},
      {"localhost.example.com", "https://localhost.example.com/"},
      {"reports.example.com", "https://reports.example.com/"},
  };
  for (const auto& [host, base] : cases) {
    const auto settings = settings::InstallationSettings::fromJson(
        nlohmann::ordered_json{{"publicReportsHost", host}});
    EXPECT_EQ(almanixPublicReportsBase(settings), base) << host;
  }
}

}  // namespace
}  // namespace ov
