/*
 * Drives reduceChat, which turns a state, an action and a context into a new state plus effects,
 * with no network or widgets involved. Screen carries the state from one action to the next, so a
 * test reads as a script of user actions and stream events. An answer runs from a Send through
 * parsed events to a separate StreamEnded, which is what frees the screen for the next question.
 * Effects such as send, loadTurns and rate are requests that nothing carries out here; the tests
 * feed the replies back by hand.
 */
#include "app/twin_chat/chat_reducer.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;
using namespace chat_action;

ChatEvent event(const char* line) {
  return ChatEvent::fromJson(Json::parse(line));
}

// Folds actions into one screen's state, keeping the last step's effects.
class Screen {
 public:
  // The texts are fixed so that tests can compare against them literally. A panel is given only
  // where a test checks that it is sent along.
  explicit Screen(std::optional<std::string> panel = std::nullopt) {
    context_.custID = "g1";
    context_.panel = std::move(panel);
    context_.lang = "en";
    context_.continueLabel = "Continue";
    context_.answerFailed = "Something went wrong answering that. Please try again.";
    // Puts the tool name into the status so a test can see what the reducer passed on: "get_rows"
    // gives "tool:get_rows", and an event without a name gives "tool:?".
    context_.toolStatus = [](const std::optional<std::string>& tool) {
      return "tool:" + tool.value_or("?");
    };
    // Puts the screen past the consent check, so that every test starts from a conversation ready
    // for questions.
    state_.checkingConsent = false;
  }

  // Only the state is kept between calls. The effects go back to the caller and are lost if it
  // ignores them, so a test must catch them at the step it wants to check.
  ChatEffects operator()(const ChatAction& action) {
    ChatStep step = reduceChat(state_, action, context_);
    state_ = std::move(step.state);
    return step.effects;
  }
  // A question answered to its end in session `session`.
  void exchange(const std::string& question, const char* session = "s1") {
    (*this)(Send{question});
    (*this)(StreamEvent{
        event((std::string(R"({"type":"start","sessionId":")") + session + R"("})").c_str())});
    (*this)(StreamEvent{event(R"({"type":"text","text":"Answer."})")});
    (*this)(StreamEvent{event(R"({"type":"done","turnId":"t1"})")});
    (*this)(StreamEnded{});
  }

  // Writable so that a test can set busy, composer or canContinue directly instead of playing the
  // events that lead there.
  ChatScreenState& state() { return state_; }
  // Needs at least one message, since back() on an empty vector is undefined. After a Send this is
  // the answer being filled, not the question.
  const ChatMessage& last() const { return state_.messages.back(); }

 private:
  ChatContext context_;
  ChatScreenState state_;
};

TEST(ChatReducerTest, PanelGoesWithTheFirstQuestionOfEachConversation) {
  Screen screen("depression");
  ChatEffects first = screen(Send{"What about sertraline?"});
  // Asserted rather than expected, because the next lines dereference the optional.
  ASSERT_TRUE(first.send);
  EXPECT_EQ(first.send->panel, "depression");
  EXPECT_EQ(first.send->message, "What about sertraline?");
  EXPECT_EQ(first.send->sessionId, std::nullopt);
  // The start event supplies the session id. From here on questions carry "s1" and leave the panel
  // out.
  screen(StreamEvent{event(R"({"type":"start","sessionId":"s1"})")});
  // Clears busy; without it the second question would be refused.
  screen(StreamEnded{});
  ChatEffects second = screen(Send{"And citalopram?"});
  ASSERT_TRUE(second.send);
  EXPECT_EQ(second.send->panel, std::nullopt);
  EXPECT_EQ(second.send->sessionId, "s1");
  screen(StreamEnded{});
  // Drops the session, so the next question counts as a first one again: panel included, no id.
  screen(NewChat{});
  ChatEffects afterNew = screen(Send{"Hello"});
  ASSERT_TRUE(afterNew.send);
  EXPECT_EQ(afterNew.send->panel, "depression");
  EXPECT_EQ(afterNew.send->sessionId, std::nullopt);
}

TEST(ChatReducerTest, RefusedSends) {
  struct Case {
    const char* name;
    // The first value is the text, the second asks to continue the last answer. An absent text
    // without that flag means the composer's content.
    Send send;
    bool busy;
  } cases[] = {
      {"only spaces", Send{"   \n "}, false},
      {"continue without a session", Send{std::nullopt, true}, false},
      {"while an answer streams", Send{"Hi"}, true},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.state().busy = c.busy;
    screen.state().composer = "kept";
    // Taken after busy and composer are set, so comparing whole states shows that a refused send
    // adds no message, keeps "kept" in the composer and leaves busy as it was.
    ChatScreenState before = screen.state();
    ChatEffects effects = screen(c.send);
    EXPECT_FALSE(effects.send) << c.name;
    EXPECT_EQ(screen.state(), before) << c.name;
  }
}

TEST(ChatReducerTest, ComposerAndSuggestionSends) {
  Screen screen;
  screen(ComposerEdited{"  From the composer  "});
  // With no text given, the composer is sent, trimmed at both ends, and then emptied.
  ChatEffects typed = screen(Send{});
  ASSERT_TRUE(typed.send);
  EXPECT_EQ(typed.send->message, "From the composer");
  EXPECT_EQ(screen.state().composer, "");
  // One send adds two messages: the question at index 0 and, at index 1, the answer that the
  // stream will fill.
  ASSERT_EQ(screen.state().messages.size(), 2u);
  EXPECT_TRUE(screen.state().messages[0].isUser);
  EXPECT_TRUE(screen.last().streaming);
  EXPECT_TRUE(screen.state().busy);
  screen(StreamEnded{});
  screen(ComposerEdited{"half typed"});
  ChatEffects picked = screen(Send{"What stands out most in my reports?"});
  ASSERT_TRUE(picked.send);
  EXPECT_EQ(picked.send->message, "What stands out most in my reports?");
  // A suggestion empties the composer too, although its text did not come from there; "half typed"
  // is gone.
  EXPECT_EQ(screen.state().composer, "");
}

TEST(ChatReducerTest, ContinueSendsTheLabelAsQuestionWithoutText) {
  Screen screen;
  screen.exchange("Tell me everything");
  // The done event in exchange() carries no canContinue, so the flag is set by hand.
  screen.state().messages.back().canContinue = true;
  ChatEffects effects = screen(Send{std::nullopt, true});
  ASSERT_TRUE(effects.send);
  EXPECT_TRUE(effects.send->continueAnswer);
  EXPECT_EQ(effects.send->sessionId, "s1");
  EXPECT_FALSE(effects.send->deep);
  // Indexes 0 and 1 hold the first question and answer, so the continuation's question is at 2 and
  // shows the button label. The flag on message 1 is cleared, which stops the same answer from
  // being continued twice.
  EXPECT_EQ(screen.state().messages[2].text, "Continue");
  EXPECT_FALSE(screen.state().messages[1].canContinue);
}

TEST(ChatReducerTest, InDepthAllowanceFollowsTheStartEvent) {
  struct Case {
    const char* start;
    std::int64_t used;
  } cases[] = {
      {R"({"type":"start","sessionId":"s","deep":true})", 3},
      {R"({"type":"start","sessionId":"s","deep":false})", 3},
  };
  for (const Case& c : cases) {
    Screen screen;
    // Two of three in-depth answers are used, so one is left and the toggle can take effect.
    screen(DeepLoaded{ChatWindow{2, 3, std::nullopt}, false});
    screen(ToggleDeep{true});
    ChatEffects effects = screen(Send{"Deep please"});
    ASSERT_TRUE(effects.send);
    EXPECT_TRUE(effects.send->deep);
    screen(StreamEvent{event(c.start)});
    ASSERT_TRUE(screen.state().deep);
    // With "deep":true the count goes from 2 to 3. With "deep":false it ends at 3 as well, so in
    // both cases nothing is left and the toggle switches itself off.
    EXPECT_EQ(screen.state().deep->used, c.used) << c.start;
    EXPECT_EQ(screen.state().deep->left(), 0) << c.start;
    EXPECT_FALSE(screen.state().deepOn) << c.start;
  }
  Screen none;
  none(DeepLoaded{ChatWindow{3, 3, std::nullopt}, false});
  none(ToggleDeep{true});
  EXPECT_FALSE(none(Send{"Deep?"}).send->deep);  // nothing left: an ordinary answer
}

TEST(ChatReducerTest, StreamedEventsBuildTheAnswer) {
  Screen screen;
  screen(Send{"Q"});
  screen(StreamEvent{event(R"({"type":"tool","name":"get_rows"})")});
  EXPECT_EQ(screen.last().status, "tool:get_rows");
  screen(StreamEvent{event(R"({"type":"notice","kind":"crisis"})")});
  // A notice is stored on the message without touching the status line; the next text event is
  // what clears it.
  EXPECT_EQ(screen.last().status, "tool:get_rows");
  screen(StreamEvent{event(R"({"type":"text","text":"Your "})")});
  EXPECT_EQ(screen.last().status, std::nullopt);
  screen(StreamEvent{event(R"({"type":"tool"})")});
  EXPECT_EQ(screen.last().status, "tool:?");
  screen(StreamEvent{event(R"({"type":"text","text":"result."})")});
  // An event of unknown type is ignored even though it has a text field, so the answer stays "Your
  // " plus "result.".
  screen(StreamEvent{event(R"({"type":"mystery","text":"ignored"})")});
  EXPECT_EQ(screen.last().text, "Your result.");
  EXPECT_EQ(screen.last().notice, "crisis");
  // Remembered so that the check is on the step of one, whatever the counter held before.
  int tick = screen.state().sessionsTick;
  screen(StreamEvent{event(R"({"type":"done","turnId":"t9","cutOff":true,"canContinue":true,
      "citations":[{"id":"c1","panel":"fitness"}]})")});
  EXPECT_EQ(screen.state().sessionsTick, tick + 1);
  EXPECT_TRUE(screen.last().canContinue);
  EXPECT_EQ(screen.last().turnId, "t9");
  EXPECT_TRUE(screen.last().streaming);  // "done" does not end the answer
  screen(StreamEnded{});
  EXPECT_FALSE(screen.last().streaming);
  EXPECT_FALSE(screen.state().busy);

  Screen failed;
  failed(Send{"Q"});
  // The event brings no message of its own, so the answer takes the context's answerFailed text.
  failed(StreamEvent{event(R"({"type":"error"})")});
  EXPECT_TRUE(failed.last().error);
  EXPECT_EQ(failed.last().text, "Something went wrong answering that. Please try again.");
}

TEST(ChatReducerTest, ConsentRefusalPutsTheQuestionBack) {
  Screen screen;
  screen.exchange("First");
  ChatConsent consent;
  consent.version = "v2";
  screen(Send{"  Second question "});
  ChatEffects effects = screen(StreamFailed{consent, 403, "Please read..."});
  // The exchange left two messages and the send made four; the refusal takes its pair off again.
  // The question returns to the composer in its trimmed form, ready to be sent after consent.
  EXPECT_EQ(screen.state().messages.size(), 2u);
  EXPECT_EQ(screen.state().composer, "Second question");
  EXPECT_EQ(screen.state().consent, consent);
  EXPECT_FALSE(screen.state().busy);
  // The failure carries a text, but the consent itself is shown in the state, so no snack repeats
  // it.
  EXPECT_FALSE(effects.snack);
}

TEST(ChatReducerTest, FailedAnswersAndContinues) {
  Screen answer;
  answer(Send{"Q"});
  answer(StreamEvent{event(R"({"type":"text","text":"Half"})")});
  answer(StreamFailed{std::nullopt, std::nullopt, "Couldn't reach the chat."});
  // Text that already arrived is kept and marked as an error, not replaced by the failure message.
  EXPECT_EQ(answer.last().text, "Half");
  EXPECT_TRUE(answer.last().error);
  EXPECT_FALSE(answer.last().streaming);

  struct Case {
    int status;
    // Whether the continue button returns. Sending clears it; a 500 restores it so the user can
    // try again, while a 409 leaves it off.
    bool continueBack;
  } cases[] = {{409, false}, {500, true}};
  for (const Case& c : cases) {
    Screen screen;
    screen.exchange("Long one");
    screen.state().messages.back().canContinue = true;
    screen(Send{std::nullopt, true});
    ChatEffects effects = screen(StreamFailed{std::nullopt, c.status, "Something went wrong."});
    // The failed continuation removes its own question and answer, which brings four messages back
    // to two.
    ASSERT_EQ(screen.state().messages.size(), 2u) << c.status;
    EXPECT_EQ(screen.last().canContinue, c.continueBack) << c.status;
    EXPECT_EQ(effects.snack, "Something went wrong.");
    EXPECT_FALSE(screen.state().busy);
  }
}

TEST(ChatReducerTest, RatingTogglesAndAsksWhyForThumbsDown) {
  Screen screen;
  screen.exchange("Q");
  const int id = screen.last().id;
  ChatEffects up = screen(Rate{id, "up"});
  ASSERT_TRUE(up.rate);
  EXPECT_EQ(up.rate->rating, "up");
  EXPECT_EQ(up.rate->turnId, "t1");
  EXPECT_EQ(screen.last().rating, "up");
  ChatEffects again = screen(Rate{id, "up"});
  ASSERT_TRUE(again.rate);
  // Giving the same rating twice takes it back, and an empty rating is sent so that the server
  // learns of it.
  EXPECT_EQ(again.rate->rating, std::nullopt);
  EXPECT_EQ(screen.last().rating, std::nullopt);

  // Thumbs down sends nothing yet. It asks for feedback first, and only RateConfirmed changes the
  // rating and sends it.
  ChatEffects down = screen(Rate{id, "down"});
  EXPECT_FALSE(down.rate);
  ASSERT_TRUE(down.askFeedback);
  EXPECT_EQ(screen.last().rating, std::nullopt);  // cancelled dialog: nothing changes
  ChatEffects sent = screen(RateConfirmed{id, "down", "misread"});
  ASSERT_TRUE(sent.rate);
  EXPECT_EQ(sent.rate->comment, "misread");
  // The second value is the rating to go back to, here none.
  screen(RateFailed{id, std::nullopt, "Couldn't reach the chat."});
  EXPECT_EQ(screen.last().rating, std::nullopt);

  Screen unsaved;
  unsaved(Send{"Q"});
  unsaved(StreamEnded{});
  EXPECT_FALSE(unsaved(Rate{unsaved.last().id, "up"}).rate);  // no session, no turn id
}

TEST(ChatReducerTest, OnlyTheLastChosenConversationOpens) {
  Screen screen;
  ChatEffects first = screen(OpenSession{"a"});
  ChatEffects second = screen(OpenSession{"b"});
  ASSERT_TRUE(first.loadTurns && second.loadTurns);
  std::vector<ChatTurn> turnsB{{.user = "from b", .assistant = "B", .ts = "tb"}};
  std::vector<ChatTurn> turnsA{{.user = "from a", .assistant = "A"}};
  // Each OpenSession hands out its own seq, and a loaded conversation is accepted only with the
  // latest one. That is why "b" stays although "a" arrives after it.
  screen(SessionLoaded{second.loadTurns->seq, "b", turnsB});
  screen(SessionLoaded{first.loadTurns->seq, "a", turnsA});  // late: dropped
  EXPECT_EQ(screen.state().sessionId, "b");
  EXPECT_EQ(screen.state().messages.at(0).text, "from b");
  // A saved turn has no separate turn id here; its ts serves as one.
  EXPECT_EQ(screen.last().turnId, "tb");
  EXPECT_FALSE(screen.state().loadingSession);
  EXPECT_FALSE(screen(OpenSession{"b"}).loadTurns);  // already open
}

TEST(ChatReducerTest, SavedConversationShowsContinueAndNotices) {
  int next = 1;
  // A turn becomes a question and an answer. The safety value "self_harm" is shown as the notice
  // "crisis", and a cut-off last turn can be continued.
  std::vector<ChatTurn> cut{{.user = "q", .assistant = "a", .safety = "self_harm", .cutOff = true}};
  std::vector<ChatMessage> messages = messagesOfTurns(cut, "Continue", next);
  EXPECT_TRUE(messages.back().canContinue);
  EXPECT_EQ(messages.back().notice, "crisis");
  // This turn is itself a continuation, so being cut off does not offer another one, and its
  // question reads "Continue" instead of "x".
  std::vector<ChatTurn> continued{{.user = "x", .cutOff = true, .continuation = true}};
  messages = messagesOfTurns(continued, "Continue", next);
  EXPECT_FALSE(messages.back().canContinue);
  EXPECT_EQ(messages.front().text, "Continue");
}

TEST(ChatReducerTest, DeletingTheOpenConversationStartsANewOne) {
  Screen screen;
  screen.exchange("Q", "s1");
  // Deleting a conversation that is not open leaves the screen alone.
  screen(SessionDeleted{"other"});
  EXPECT_EQ(screen.state().sessionId, "s1");
  screen(SessionDeleted{"s1"});
  EXPECT_EQ(screen.state().sessionId, std::nullopt);
  EXPECT_TRUE(screen.state().messages.empty());
  int tick = screen.state().sessionsTick;
  ChatEffects all = screen(DeletedAll{"Deleted 2 conversations."});
  EXPECT_EQ(screen.state().sessionsTick, tick + 1);
  EXPECT_EQ(all.snack, "Deleted 2 conversations.");
}

TEST(ChatReducerTest, PractitionerFlipsAtOnceAndFallsBack) {
  Screen screen;
  ChatEffects effects = screen(TogglePractitioner{});
  EXPECT_TRUE(screen.state().practitioner);
  ASSERT_TRUE(effects.setPractitioner);
  EXPECT_TRUE(effects.setPractitioner->value);
  // The first value is the setting to fall back to after the switch could not be saved.
  screen(PractitionerFailed{false, "Couldn't reach the chat."});
  EXPECT_FALSE(screen.state().practitioner);
}

}  // namespace
}  // namespace ov
