#include "platform/desktop/clipboard.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/async/run_until_complete.h"

namespace ov::desktop {
namespace {

TEST(Clipboard, CopiedTextCanBeReadBack) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs an X display (xvfb-run)";
  for (const std::string text : {"jane.doe@orvanta.example", "Zinc 😀 – “quoted”\nsecond line"}) {
    copyText(text);
    EXPECT_EQ(ov::async::runUntilComplete(clipboardText()), text);
  }
}

}  // namespace
}  // namespace ov::desktop
