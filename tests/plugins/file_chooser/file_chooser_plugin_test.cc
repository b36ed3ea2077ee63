#include "plugins/file_chooser/file_chooser_plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/method_channel.h"
#include "tests/plugins/support/main_loop_wait.h"
#include "tests/plugins/support/plugin_host.h"
#include "tests/support/temp_dir.h"

namespace ov::plugins {
namespace {

using nlohmann::ordered_json;

// Without a desktop portal the native chooser falls back to a GTK dialog that tests can drive.
class FileChooserPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_unsetenv("GTK_USE_PORTAL");
    host_.add<FileChooserPlugin>();
    gtk_widget_show_all(GTK_WIDGET(host_.window()));
  }

  void invoke(const std::string& method, const ordered_json& args) {
    engine::MethodChannel(FileChooserPlugin::kChannel)
        .invokeMethod(method, args, [this](engine::MethodResult r) { reply_ = std::move(r); });
  }

  GtkFileChooser* waitForDialog() {
    GtkWidget* found = nullptr;
    testing::runLoopUntil([&] {
      GList* windows = gtk_window_list_toplevels();
      for (GList* it = windows; it; it = it->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
          found = GTK_WIDGET(it->data);
        }
      }
      g_list_free(windows);
      return found != nullptr;
    });
    return found ? GTK_FILE_CHOOSER(found) : nullptr;
  }

  // A dialog a failed test left open must not be found by the next one.
  void TearDown() override {
    GList* windows = gtk_window_list_toplevels();
    for (GList* it = windows; it; it = it->next) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(it->data)) {
        gtk_widget_hide(GTK_WIDGET(it->data));
      }
    }
    g_list_free(windows);
  }

  std::optional<engine::MethodResult> waitForReply() {
    testing::runLoopUntil([&] { return reply_.has_value(); });
    return reply_;
  }

  testing::PluginHost host_;
  testing::TempDir dir_;
  std::optional<engine::MethodResult> reply_;
};

TEST_F(FileChooserPluginTest, OpenFileOffersTheFiltersAndAnswersTheChosenPath) {
  auto chosen = dir_.write("genome.txt", "rs1 A A\n");
  invoke("openFile", {{"title", "Choose a DNA file"},
                      {"filters",
                       {{{"name", "Text files"}, {"patterns", {"*.txt", "*.csv"}}},
                        {{"name", "Compressed"}, {"patterns", {"*.gz"}}}}}});

  GtkFileChooser* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Choose a DNA file");
  EXPECT_EQ(gtk_file_chooser_get_action(dialog), GTK_FILE_CHOOSER_ACTION_OPEN);
  std::vector<std::string> names;
  GSList* filters = gtk_file_chooser_list_filters(dialog);
  for (GSList* it = filters; it; it = it->next) {
    names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(it->data)));
  }
  g_slist_free(filters);
  EXPECT_EQ(names, (std::vector<std::string>{"Text files", "Compressed"}));

  // The dialog loads the folder before it selects, and refuses to answer with no selection.
  ASSERT_TRUE(gtk_file_chooser_select_filename(dialog, chosen.c_str()));
  testing::runLoopUntil([&] {
    g_autofree char* selected = gtk_file_chooser_get_filename(dialog);
    return selected != nullptr && chosen == selected;
  });
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  auto reply = waitForReply();
  ASSERT_TRUE(reply && reply->ok());
  EXPECT_EQ(reply->value(), chosen.string());
}

// One key pressed and released on the dialog's focused control, as the display server delivers it.
void typeKey(GtkWidget* window, guint keyval, const char* text) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gtk_widget_get_display(window)),
                                    keyval, &keys, &count);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.string = g_strdup(text);
    event->key.length = static_cast<gint>(std::strlen(text));
    event->key.hardware_keycode = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
    gdk_event_set_device(
        event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gtk_widget_get_display(window))));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  g_free(keys);
}

int criticals = 0;

void countCritical(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  ++criticals;
  ADD_FAILURE() << message;
}

TEST_F(FileChooserPluginTest, OpenFileStartsInTheAskedFolderOrHome) {
  const struct {
    ordered_json folder;
    std::string expected;
  } cases[] = {{nullptr, g_get_home_dir()}, {dir_.path().string(), dir_.path().string()}};
  for (const auto& c : cases) {
    ordered_json args = {{"title", "Open"}};
    if (!c.folder.is_null())
      args["folder"] = c.folder;
    reply_.reset();
    invoke("openFile", args);
    GtkFileChooser* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    testing::runLoopUntil([&] {
      g_autofree char* folder = gtk_file_chooser_get_current_folder(dialog);
      return folder != nullptr && c.expected == folder;
    });
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(waitForReply());
  }
}

// A "/" typed on the file list opens the location field with the "/" in it, and its release
// reaches no unrealized control.
TEST_F(FileChooserPluginTest, ASlashTypedOnTheFileListOpensTheLocationFieldWithoutACritical) {
  invoke("openFile", {{"title", "Open"}});
  GtkFileChooser* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  GtkWidget* window = GTK_WIDGET(dialog);
  testing::runLoopUntil([&] {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    return gtk_widget_get_mapped(window) && focus != nullptr && GTK_IS_TREE_VIEW(focus) &&
           gtk_widget_get_mapped(focus);
  });
  criticals = 0;
  const guint handler =
      g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL),
                        countCritical, nullptr);
  typeKey(window, GDK_KEY_slash, "/");
  g_log_remove_handler("Gtk", handler);
  EXPECT_EQ(criticals, 0);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  ASSERT_TRUE(GTK_IS_ENTRY(focus));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(focus)), "/");
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(waitForReply());
}

TEST_F(FileChooserPluginTest, SaveFileSuggestsTheNameAndConfirmsOverwriting) {
  invoke("saveFile", {{"title", "Save report"}, {"suggestedName", "nutrition_report.pdf"}});

  GtkFileChooser* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(dialog), GTK_FILE_CHOOSER_ACTION_SAVE);
  g_autofree char* name = gtk_file_chooser_get_current_name(dialog);
  EXPECT_STREQ(name, "nutrition_report.pdf");
  EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(dialog));

  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);

  auto reply = waitForReply();
  ASSERT_TRUE(reply && reply->ok());
  EXPECT_TRUE(reply->value().is_null());
}

TEST_F(FileChooserPluginTest, AMalformedFilterIsABadCallAndOpensNoDialog) {
  invoke("openFile", {{"title", "Open"}, {"filters", {{{"name", "Text"}, {"patterns", "*.txt"}}}}});

  auto reply = waitForReply();
  ASSERT_TRUE(reply && !reply->ok());
  EXPECT_EQ(reply->error().code, "bad_arguments");
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it; it = it->next) {
    EXPECT_FALSE(GTK_IS_FILE_CHOOSER_DIALOG(it->data) &&
                 gtk_widget_get_visible(GTK_WIDGET(it->data)));
  }
  g_list_free(windows);
}

}  // namespace
}  // namespace ov::plugins
