#include "plugins/window_control/window_control_plugin.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/method_channel.h"
#include "tests/plugins/support/main_loop_wait.h"
#include "tests/plugins/support/plugin_host.h"

namespace ov::plugins {
namespace {

using testing::callChannel;

class WindowControlPluginTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.add<WindowControlPlugin>(); }

  testing::PluginHost host_;
};

TEST_F(WindowControlPluginTest, SetTitleDoesNothingWithoutANativeWindow) {
  gtk_window_set_title(host_.window(), "Before");

  auto result = callChannel(WindowControlPlugin::kChannel, "setTitle", {{"title", "Orvanta"}});

  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), false);
  EXPECT_STREQ(gtk_window_get_title(host_.window()), "Before");
}

TEST_F(WindowControlPluginTest, WhenReadyAnswersOnceTheWindowIsMappedThenTheTitleIsSet) {
  std::optional<engine::MethodResult> ready;
  engine::MethodChannel(WindowControlPlugin::kChannel)
      .invokeMethod("whenReady", nullptr, [&](engine::MethodResult r) { ready = std::move(r); });
  // Not mapped yet: the hook must wait.
  testing::runLoopUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_FALSE(ready.has_value());

  gtk_widget_show_all(GTK_WIDGET(host_.window()));
  testing::runLoopUntil([&] { return ready.has_value(); });
  ASSERT_TRUE(ready->ok());
  EXPECT_TRUE(ready->value().is_null());
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(host_.window()));
  EXPECT_FALSE(gdk_window_get_state(native) & GDK_WINDOW_STATE_WITHDRAWN);

  auto set = callChannel(WindowControlPlugin::kChannel, "setTitle", {{"title", "Orvanta"}});
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set.value(), true);
  EXPECT_STREQ(gtk_window_get_title(host_.window()), "Orvanta");

  // Already mapped: the hook answers at once.
  auto again = callChannel(WindowControlPlugin::kChannel, "whenReady");
  ASSERT_TRUE(again.ok());
}

TEST_F(WindowControlPluginTest, WhenReadyFailsIfTheWindowGoesBeforeItIsMapped) {
  std::optional<engine::MethodResult> ready;
  engine::MethodChannel(WindowControlPlugin::kChannel)
      .invokeMethod("whenReady", nullptr, [&](engine::MethodResult r) { ready = std::move(r); });
  testing::runLoopUntil([] { return false; }, std::chrono::milliseconds(100));
  gtk_widget_destroy(GTK_WIDGET(host_.window()));

  testing::runLoopUntil([&] { return ready.has_value(); });
  ASSERT_FALSE(ready->ok());
  EXPECT_EQ(ready->error().code, "no_reply");
}

TEST_F(WindowControlPluginTest, SetTitleWithoutATitleIsABadCall) {
  auto result = callChannel(WindowControlPlugin::kChannel, "setTitle", {{"name", "x"}});

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code, "bad_arguments");
}

}  // namespace
}  // namespace ov::plugins
