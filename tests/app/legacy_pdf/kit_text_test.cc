#include "app/legacy_reports/pdf/kit_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov {
namespace {

using Texts = std::vector<std::string>;

TEST(KitSentences, SplitsOnlyBeforeCapitalsAndNeverAfterEtAl) {
  struct Case {
    std::string text;
    Texts sentences;
  };
  const std::vector<Case> cases{
      {"One. Two! Three? Four", {"One.", "Two!", "Three?", "Four"}},
      {"Smith et al. Found it.", {"Smith et al. Found it."}},
      {"It is normal. Then more.", {"It is normal.", "Then more."}},
      {"Dose 5. mg stays. 3 too", {"Dose 5. mg stays. 3 too"}},
      {"  ", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kitSentences(c.text), c.sentences) << c.text;
}

TEST(KitOpening, TakesSentencesUpTo180Characters) {
  const std::string a(98, 'a');
  const std::string b(77, 'b');
  // 100 + 1 + 79 = 180 characters fit; the third sentence does not.
  const auto [opening, rest] = kitOpening("A" + a + ". B" + b + ". C rest.");
  EXPECT_EQ(opening, "A" + a + ". B" + b + ".");
  EXPECT_EQ(rest, "C rest.");
  EXPECT_EQ(kitOpening("Short. Also short.").second, "");
  const std::string longFirst = "L" + std::string(200, 'x') + ". Next.";
  EXPECT_EQ(kitOpening(longFirst).first, "");
  EXPECT_EQ(kitOpening(longFirst).second, longFirst);
}

TEST(KitParagraphs, RebuildsWrappedLines) {
  EXPECT_EQ(kitParagraphs("The gene makes an\nenzyme that works.\nA second paragraph."),
            (Texts{"The gene makes an enzyme that works.", "A second paragraph."}));
  EXPECT_EQ(kitParagraphs("Shown by Smith et al.\nAnother line."),
            (Texts{"Shown by Smith et al. Another line."}));
  EXPECT_EQ(kitParagraphs("Ends here.\nlower case goes on."),
            (Texts{"Ends here. lower case goes on."}));
  EXPECT_EQ(kitParagraphs("First.\r\n\r\n\r\nSecond"), (Texts{"First.", "Second"}));
}

TEST(KitParagraphs, DropsRepeatsOfLongSentencesOnly) {
  const std::string longer = "This sentence is exactly long enough to go.";  // 43 characters
  const std::string shorter = "This one has thirty-nine characters ok.";     // 39 characters
  ASSERT_EQ(shorter.size(), 39u);
  EXPECT_EQ(kitParagraphs(longer + "\n\n" + longer + " Tail."), (Texts{longer, "Tail."}));
  EXPECT_EQ(kitParagraphs(shorter + "\n\n" + shorter), (Texts{shorter, shorter}));
  EXPECT_EQ(kitParagraphs(longer + "\n\n" + longer), (Texts{longer}));
}

}  // namespace
}  // namespace ov
