/*
 * Drives AccountDetailsScreenModel without a window: a scripted backend answers the model's reads,
 * and the fixture records what the model signals in return. A test fills the HubScript, builds a
 * model through make(), starts it and lets the async loop run until the reads it expects have been
 * logged. Backend and fixture share the one script by reference, so a test can change the answers
 * of a model that is already running. The assertions then compare the order of the reads, the body
 * shown at each change, the messages and the jumps.
 */
#include "app/hub/account_details_screen_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/l10n/lookup_app_localizations.h"
#include "platform/async/completer.h"
#include "platform/async/run_until_complete.h"
#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using json::Json;
using Body = AccountDetailsScreenState::Body;

// How the record read ends.
enum class Outcome { record, errors, missing, fails };

// What the fake backend answers; every read is recorded in order.
struct HubScript {
  std::optional<std::string> email = "ann@example.com";  // none: the read fails
  Outcome details = Outcome::record;
  // Holds no custID, because the fake adds the id it was asked for.
  Json record = Json{{"account_type", "Microarray"}, {"imputed", false}};
  std::optional<bool> totp = false;  // none: the read fails
  // Handed to the model unchanged; none stands for an answer with errors or without data.
  std::optional<Json> reportRequest;
  bool reportRequestFails = false;
  // Set: the record read waits for it.
  std::optional<async::Completer<bool>> detailsGate;
  // An entry is the kind of read, followed by the id for details and report, so one comparison
  // checks order and arguments together.
  std::vector<std::string> calls;
};

// Logs a read before it can fail or wait, so a test sees that it was begun even if it never ends.
// The script is only referred to and must outlive the backend; answers are looked up when a read
// runs, not when the backend is built.
class FakeHubBackend : public GenomeHubBackend {
 public:
  explicit FakeHubBackend(HubScript& script) : script_(script) {}

  async::Task<std::string> userEmail() override {
    script_.calls.push_back("email");
    // The co_return below makes this a coroutine, so the exception goes to the task's promise and
    // the model meets it where it awaits the task.
    if (!script_.email)
      throw std::runtime_error("Email attribute not found");
    co_return *script_.email;
  }
  async::Task<DetailsAnswer> getAccountDetails(std::string custID) override {
    script_.calls.push_back("details " + custID);
    // The call is already in the log when the gate holds it, which lets a test wait for the log
    // entry and then act while the read is still open.
    if (script_.detailsGate) {
      auto gate = script_.detailsGate->wait();
      co_await gate;
    }
    DetailsAnswer answer;
    // Looked up after the gate, so the outcome that counts is the one set when the gate opens. The
    // model has three unhappy ends to tell apart: an exception, a normal answer with an error
    // list, and a normal answer with neither errors nor details.
    switch (script_.details) {
      case Outcome::fails:
        throw std::runtime_error("connection reset");
      case Outcome::errors:
        answer.errors.push_back({{"message", "Not Authorized"}, {"errorType", "Unauthorized"}});
        break;
      case Outcome::missing:
        break;
      case Outcome::record: {
        // Works on a copy, so the id of this read is not left behind in the script.
        Json record = script_.record;
        record["custID"] = custID;
        answer.details = AccountDetails::fromJson(record);
        break;
      }
    }
    co_return answer;
  }
  async::Task<bool> totpEnabled() override {
    script_.calls.push_back("totp");
    if (!script_.totp)
      throw std::runtime_error("MFA preference unavailable");
    co_return *script_.totp;
  }
  async::Task<std::optional<Json>> getReportRequest(std::string reportCustID) override {
    script_.calls.push_back("report " + reportCustID);
    // The flag wins over any answer that is also scripted.
    if (script_.reportRequestFails)
      throw std::runtime_error("request failed");
    co_return script_.reportRequest;
  }

 private:
  HubScript& script_;
};

// Keeps the order of the tiles, so comparing the result with a list checks their order as well.
std::vector<std::string> titlesOf(const std::vector<HubTile>& tiles) {
  std::vector<std::string> titles;
  for (const HubTile& tile : tiles)
    titles.push_back(tile.title);
  return titles;
}

// Returns the first match in section order, or null. The pointer leads into the given sections, so
// it must be used before the model builds them again.
const HubTile* findTile(const HubSections& sections, const std::string& title) {
  for (const auto& section : sections.tiles) {
    for (const HubTile& tile : section) {
      if (tile.title == title)
        return &tile;
    }
  }
  return nullptr;
}

// Puts a request into the shape of a found answer. The request can be an object or a string that
// holds JSON text, and it goes in as it is.
Json reportRequestAnswer(Json request) {
  return Json{{"getReportRequestSecure", {{"found", true}, {"reportRequest", std::move(request)}}}};
}

// The models are locals of the tests, so they are gone before the members that their backend,
// hooks and signal handlers refer to.
class AccountDetailsScreenModelTest : public ::testing::Test {
 protected:
  // Returns a model that is not started yet but has its recorders connected, so the first change
  // after start() is recorded too.
  std::unique_ptr<AccountDetailsScreenModel> make(HubArguments arguments = {"G1", "Microarray",
                                                                            "female",
                                                                            "Mar 5, 2024"}) {
    // The hooks look at the fixture when they are called, so a test steers them by setting
    // members.
    AccountDetailsScreenHooks hooks{
        .texts = [this]() -> const AppLocalizations& { return *texts_; },
        .chatConfigured = [this] { return chatConfigured_; },
        .loadReportChatStatus = [this]() -> async::Task<void> {
          // Counted before the wait, so a load that is still pending counts too. It ends when a
          // test completes chatStatus_.
          ++chatStatusLoads_;
          auto wait = chatStatus_.wait();
          co_await wait;
        },
        .copyText = [this](const std::string& text) { copied_.push_back(text); }};
    auto model = std::make_unique<AccountDetailsScreenModel>(
        std::move(arguments), std::make_unique<FakeHubBackend>(script_), settings_,
        std::move(hooks));
    // Moving the unique_ptr out of make() does not change the model's address, so the plain
    // pointer in the handlers stays good for as long as the model lives.
    AccountDetailsScreenModel* shown = model.get();
    // Notes the body at each change, which keeps the path from loading to page and not just the
    // final state.
    model->signal_changed().connect([this, shown] { bodies_.push_back(shown->state().body()); });
    model->signal_message().connect([this](const std::string& text) { messages_.push_back(text); });
    model->signal_jumps().connect([this, shown](const HubJumps& jumps) {
      // A jump follows the change that built the page it jumps from.
      EXPECT_EQ(bodies_.back(), Body::page);
      EXPECT_EQ(shown->state().body(), Body::page);
      jumps_.push_back(jumps);
    });
    return model;
  }

  // Runs the start-up sequence to its end: the MFA preference is its last read.
  void startAndSettle(AccountDetailsScreenModel& model) {
    model.start();
    settle();
  }
  // Turns the loop until a totp read is in the log. An entry left from an earlier load would end
  // the wait at once, so a test that settles again clears the calls first.
  void settle() {
    async::runLoopUntil([&] {
      return std::find(script_.calls.begin(), script_.calls.end(), "totp") != script_.calls.end();
    });
  }
  // Forgets what was recorded so far.
  void clearRecords() {
    // Only recordings go. The scripted answers, copied_ and chatStatusLoads_ stay, so a test that
    // loops over cases resets those itself where it matters.
    script_.calls.clear();
    bodies_.clear();
    messages_.clear();
    jumps_.clear();
  }

  HubScript script_;
  settings::InstallationSettings settings_ = settings::InstallationSettings::fromJson(
      {{"reportBetaTesters", Json::array({"tester@example.com"})},
       {"watchLinkTesters", Json::array({"watch@example.com"})},
       {"webSiteHost", "shop.example"},
       {"partnerFormulaHost", "formula.example"}});
  std::unique_ptr<AppLocalizations> texts_ = lookupAppLocalizations("en");
  bool chatConfigured_ = false;
  int chatStatusLoads_ = 0;
  // Completed by one test only; elsewhere the status load starts but does not end.
  async::Completer<bool> chatStatus_;
  std::vector<std::string> copied_;
  std::vector<Body> bodies_;
  std::vector<std::string> messages_;
  std::vector<HubJumps> jumps_;
};

TEST_F(AccountDetailsScreenModelTest, StartUpReadsOneAfterTheOtherAndShowsThePage) {
  // Histamine access is granted but the genome is not imputed, so its tile must appear locked,
  // while nutrition is open.
  script_.record = Json{{"account_type", "Microarray"},
                        {"imputed", false},
                        {"has_nutrition_access", true},
                        {"has_histamine_access", true}};
  auto model = make();
  // The model shows loading even before start(), so the screen has something to draw from the
  // beginning.
  EXPECT_EQ(model->state().body(), Body::loading);
  startAndSettle(*model);

  // A non-tester's start-up does not ask for the beta hormone report.
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"email", "details G1", "totp"}));
  // Stops the test here if nothing was recorded, because front() and back() need at least one
  // entry.
  ASSERT_FALSE(bodies_.empty());
  EXPECT_EQ(bodies_.front(), Body::loading);
  EXPECT_EQ(bodies_.back(), Body::page);
  const AccountDetailsScreenState& state = model->state();
  EXPECT_FALSE(state.isLoading);
  EXPECT_EQ(state.email, "ann@example.com");
  ASSERT_TRUE(state.details);
  EXPECT_EQ(state.details->custID(), "G1");
  EXPECT_EQ(state.sectionTitles,
            (std::array<std::string, 4>{"Your Reports", "Free Reports", "Tools", "Your Data"}));
  EXPECT_EQ(state.noDetails, "No account details available.");
  const HubTile* histamine = findTile(state.sections, "Histamine Panel");
  ASSERT_NE(histamine, nullptr);
  EXPECT_TRUE(histamine->locked);
  EXPECT_EQ(histamine->subtitle, "Requires imputed data. Tap to request imputation.");
  // Histamine is absent although its tile is on the page: a locked tile adds no report key.
  EXPECT_EQ(state.sections.reportKeys, std::vector<std::string>{"nutrition"});
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(jumps_.empty());

  // Starting again reads nothing again.
  clearRecords();
  model->start();
  // A read that must not happen gives nothing to wait for, so the loop gets a short time in which
  // a wrong one would show.
  async::runLoopFor(20ms);
  EXPECT_TRUE(script_.calls.empty());
}

// Takes each end of the record read through two situations: a first load, with nothing to fall
// back on, and a reload over a record that has already arrived. The message is the same in both,
// but a failed first load ends in noDetails while a failed reload ends in the page.
TEST_F(AccountDetailsScreenModelTest, EachEndOfTheRecordReadHasItsMessageAndPage) {
  const struct {
    const char* name;
    Outcome outcome;
    std::optional<std::string> message;
    Body firstLoad;
  } cases[] = {
      {"record", Outcome::record, std::nullopt, Body::page},
      {"GraphQL errors", Outcome::errors, "Couldn't load this account's details.", Body::noDetails},
      {"no record", Outcome::missing, "No account details found.", Body::noDetails},
      {"exception", Outcome::fails, "Something went wrong. Please try again.", Body::noDetails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No message becomes an empty list, so a successful read is also checked to stay silent.
    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{*c.message} : std::vector<std::string>{};

    // The first load.
    script_ = {};
    clearRecords();
    script_.details = c.outcome;
    auto first = make();
    startAndSettle(*first);
    EXPECT_EQ(messages_, expected);
    EXPECT_EQ(first->state().body(), c.firstLoad);
    // Chips are built only when a record is there, so they are empty exactly in the noDetails
    // cases.
    EXPECT_EQ(first->state().chips.empty(), c.firstLoad != Body::page);

    // A reload on return from the imputation request: the loading picture, then the page; a
    // failed reload keeps the earlier record.
    script_ = {};
    auto reloaded = make();
    startAndSettle(*reloaded);
    clearRecords();
    script_.details = c.outcome;
    // Imputed goes from false to true, which lets the last check tell a newly read record from the
    // kept one: true after Outcome::record, still false after the other three.
    script_.record = Json{{"account_type", "Microarray"}, {"imputed", true}};
    reloaded->returnedFrom(HubTarget::OnReturn::reloadDetails);
    // A reload of the record reads no MFA preference, so settle() would find no totp entry here;
    // the loading flag marks the end instead.
    async::runLoopUntil([&] { return !reloaded->state().isLoading; });
    EXPECT_EQ(script_.calls, std::vector<std::string>{"details G1"});
    ASSERT_GE(bodies_.size(), 2u);
    EXPECT_EQ(bodies_.front(), Body::loading);
    EXPECT_EQ(bodies_.back(), Body::page);
    EXPECT_EQ(messages_, expected);
    ASSERT_TRUE(reloaded->state().details);
    EXPECT_EQ(reloaded->state().details->imputed(), c.outcome == Outcome::record
                                                        ? std::optional<bool>(true)
                                                        : std::optional<bool>(false));
  }
}

// A null imputed counts as not imputed, and the gender is matched without regard to case, so
// fEmAlE becomes Female. Empty values still get their chip: an empty date leaves "Created " with
// its trailing space.
TEST_F(AccountDetailsScreenModelTest, ChipsTellTypeImputationGenderAndDate) {
  const struct {
    HubArguments arguments;
    Json imputed;
    std::vector<HubChip> chips;
  } cases[] = {
      {{"G1", "WGS", "male", ""},
       nullptr,
       {{"science", "WGS"}, {"person", "Male"}, {"calendar_today", "Created "}}},
      {{"G1", "Microarray", "fEmAlE", "Mar 5, 2024"},
       true,
       {{"science", "Microarray"},
        {"check_circle", "Imputed"},
        {"person", "Female"},
        {"calendar_today", "Created Mar 5, 2024"}}},
      {{"G1", "Microarray", "", "Jan 1, 2020"},
       nullptr,
       {{"science", "Microarray"},
        {"hourglass_empty", "Not imputed"},
        {"person", ""},
        {"calendar_today", "Created Jan 1, 2020"}}},
      // The hub's account type decides, not the record's; other genders show as stored.
      {{"G1", "microarray", "diverse", ""},
       false,
       {{"science", "microarray"}, {"person", "diverse"}, {"calendar_today", "Created "}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.accountType + " " + c.arguments.gender);
    script_ = {};
    // The record says Microarray even in the WGS case, so an imputation chip taken from the record
    // would make that case fail.
    script_.record = Json{{"account_type", "Microarray"}, {"imputed", c.imputed}};
    auto model = make(c.arguments);
    startAndSettle(*model);
    EXPECT_EQ(model->state().chips, c.chips);
  }
}

TEST_F(AccountDetailsScreenModelTest, EmailDecidesTesterTilesAndStartsTheChatStatusLoad) {
  const struct {
    const char* name;
    std::optional<std::string> email;
    bool v2Tile;
    int chatStatusLoads;
  } cases[] = {
      {"tester", "tester@example.com", true, 1},
      {"other user", "ann@example.com", false, 1},
      // The sequence goes on without a message; the chat status is not loaded.
      {"unreadable", std::nullopt, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = {};
    clearRecords();
    chatStatusLoads_ = 0;
    // A completer that the case before has completed would no longer hold the load back, so each
    // case gets a new one.
    chatStatus_ = async::Completer<bool>();
    script_.email = c.email;
    script_.record = Json{{"account_type", "Microarray"}};
    auto model = make();
    startAndSettle(*model);
    EXPECT_EQ(model->state().email, c.email);
    EXPECT_EQ(model->state().body(), Body::page);
    EXPECT_EQ(findTile(model->state().sections, "Critical Genetics Basic v2") != nullptr, c.v2Tile);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(chatStatusLoads_, c.chatStatusLoads);

    // The loaded status rebuilds the hub.
    const std::size_t changes = bodies_.size();
    // One more change for each load that was started: with 5 changes so far, 6 are expected for a
    // readable email and 5 for the unreadable one, where the wait below ends at once.
    const std::size_t rebuilt = changes + static_cast<std::size_t>(c.chatStatusLoads);
    chatStatus_.complete(true);
    async::runLoopUntil([&] { return bodies_.size() >= rebuilt; });
    // Runs on past the expected count, so a second rebuild would break the equality below.
    async::runLoopFor(20ms);
    EXPECT_EQ(bodies_.size(), rebuilt);
  }
}

// The tile needs a tester's email, compared without regard to case, and a found request whose
// status is completed, even when that request arrives as JSON text wrapped once or twice. Any
// other answer, unreadable data and a failed request count as not ready, without a message.
TEST_F(AccountDetailsScreenModelTest, TestersSeeABetaHormoneReportTheServerHasCompleted) {
  const std::string id = "GX-20240105-8f3a2c";
  const struct {
    const char* name;
    std::string email;
    std::optional<Json> data;
    bool fails;
    bool ready;
  } cases[] = {
      {"completed, wrapped as text", "Tester@Example.com",
       reportRequestAnswer(Json(Json{{"status", "completed"}}.dump())), false, true},
      {"completed, wrapped twice", "tester@example.com",
       reportRequestAnswer(Json(Json(Json{{"status", "completed"}}.dump()).dump())), false, true},
      {"still processing", "tester@example.com",
       reportRequestAnswer(Json{{"status", "processing"}}), false, false},
      {"not found", "tester@example.com",
       Json{{"getReportRequestSecure", {{"found", false}, {"reportRequest", nullptr}}}}, false,
       false},
      {"errors or no data", "tester@example.com", std::nullopt, false, false},
      {"data that is not JSON", "tester@example.com", Json("{not json"), false, false},
      {"request fails", "tester@example.com", std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = {};
    clearRecords();
    script_.email = c.email;
    // With hormone access off in the record, a Hormone Panel tile can come only from the beta
    // report.
    script_.record = Json{{"account_type", "WGS"}, {"has_hormone_access", false}};
    script_.reportRequest = c.data;
    script_.reportRequestFails = c.fails;
    auto model = make({id, "WGS", "female", ""});
    startAndSettle(*model);
    // After the record, before the MFA preference; keyed by the whole id.
    EXPECT_EQ(script_.calls,
              (std::vector<std::string>{"email", "details " + id, "report hormone_" + id, "totp"}));
    EXPECT_EQ(model->state().betaHormoneReady, c.ready);
    const HubTile* hormone = findTile(model->state().sections, "Hormone Panel");
    ASSERT_EQ(hormone != nullptr, c.ready);
    if (hormone != nullptr) {
      EXPECT_EQ(hormone->badge, "BETA");
    }
    EXPECT_TRUE(messages_.empty());
  }

  // Someone who is not a tester is never asked for.
  script_ = {};
  // This answer made the first case ready, yet with the default email it is not even read.
  script_.reportRequest = cases[0].data;
  auto model = make({id, "WGS", "female", ""});
  startAndSettle(*model);
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"email", "details " + id, "totp"}));
  EXPECT_FALSE(model->state().betaHormoneReady);
}

// One model goes through all the returns, so each row starts from the state the row before left.
// That is why the failed read comes after a successful one: it must keep true and not fall back to
// false.
TEST_F(AccountDetailsScreenModelTest, MfaPreferenceUnlocksTheDownloadsAndIsReadAgainOnReturn) {
  script_.record = Json{{"account_type", "Microarray"}, {"imputed", true}};
  script_.totp = std::nullopt;
  auto model = make();
  startAndSettle(*model);
  // An unreadable preference stays off and says nothing.
  EXPECT_FALSE(model->state().totpEnabled);
  EXPECT_TRUE(messages_.empty());
  // Takes the titles anew at each call, because the sections change with the preference. The const
  // reference keeps the temporary lambda alive to the end of the test.
  const auto& yourData = [&] { return titlesOf(model->state().sections.of(HubSection::yourData)); };
  EXPECT_EQ(yourData(), std::vector<std::string>{"Raw Data Downloads"});
  const HubTile* locked = findTile(model->state().sections, "Raw Data Downloads");
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->locked);
  // This value tells the caller what to hand to returnedFrom() once the opened page closes; the
  // loop below does that by hand.
  EXPECT_EQ(locked->target.onReturn, HubTarget::OnReturn::reloadMfaPreference);

  // Back from the profile with two-factor sign-in on: the downloads replace the locked tile.
  const struct {
    std::optional<bool> totp;
    bool enabled;
    std::vector<std::string> yourData;
  } returns[] = {
      {true, true, {"Download My Uploaded Data", "Get My Raw Imputed Data"}},
      // A failed read leaves it as it was.
      {std::nullopt, true, {"Download My Uploaded Data", "Get My Raw Imputed Data"}},
      {false, false, {"Raw Data Downloads"}},
  };
  for (const auto& r : returns) {
    clearRecords();
    script_.totp = r.totp;
    model->returnedFrom(HubTarget::OnReturn::reloadMfaPreference);
    settle();
    EXPECT_EQ(script_.calls, std::vector<std::string>{"totp"});
    EXPECT_EQ(model->state().totpEnabled, r.enabled);
    EXPECT_EQ(yourData(), r.yourData);
    EXPECT_TRUE(messages_.empty());
  }

  // Any other return reloads nothing.
  clearRecords();
  model->returnedFrom(HubTarget::OnReturn::nothing);
  async::runLoopFor(20ms);
  EXPECT_TRUE(script_.calls.empty());
  EXPECT_TRUE(bodies_.empty());
}

// The second case meets both conditions at once: the configured chat adds the first tile, and the
// address in watchLinkTesters adds the watch tile. Whole lists are compared, so the place of each
// tile counts too.
TEST_F(AccountDetailsScreenModelTest, ToolsFollowTheChatSettingAndTheWatchTesters) {
  const struct {
    const char* email;
    bool chat;
    std::vector<std::string> tools;
  } cases[] = {
      {"ann@example.com", false, {"Explore Your Genome", "Get Your VitaminLab Formula"}},
      {"watch@example.com",
       true,
       {"Ask About Your Reports", "Explore Your Genome", "Connect Your Garmin Watch",
        "Get Your VitaminLab Formula"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email);
    script_ = {};
    script_.email = c.email;
    chatConfigured_ = c.chat;
    auto model = make();
    startAndSettle(*model);
    EXPECT_EQ(model->chatConfigured(), c.chat);
    EXPECT_EQ(titlesOf(model->state().sections.of(HubSection::tools)), c.tools);
  }
}

// The nutrition access picks the report for a pathway jump: true leads to nutrition, false to
// detox and null to none. A chat jump also needs a configured chat. Jumps wanted together arrive
// in one signal, and with nothing to jump to no signal is sent.
TEST_F(AccountDetailsScreenModelTest, BannerJumpsAreAskedOnceOnTheFirstPage) {
  const struct {
    const char* name;
    Json nutrition;
    bool openPathway;
    bool openChat;
    bool chat;
    std::optional<std::string> pathwayKey;
    bool chatJump;
  } cases[] = {
      {"nutrition report", true, true, false, false, "nutrition", false},
      {"detox report and chat", false, true, true, true, "detox", true},
      {"no pathway report", nullptr, true, false, true, std::nullopt, false},
      {"chat not configured", true, false, true, false, std::nullopt, false},
      {"nothing asked", true, false, false, true, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = {};
    clearRecords();
    chatConfigured_ = c.chat;
    script_.record = Json{{"account_type", "Microarray"}, {"has_nutrition_access", c.nutrition}};
    HubArguments arguments{"G1", "Microarray", "female", ""};
    arguments.openPathway = c.openPathway;
    arguments.openChat = c.openChat;
    auto model = make(arguments);
    startAndSettle(*model);
    if (!c.pathwayKey && !c.chatJump) {
      EXPECT_TRUE(jumps_.empty());
    } else {
      ASSERT_EQ(jumps_.size(), 1u);
      EXPECT_EQ(jumps_[0].pathwayKey, c.pathwayKey);
      EXPECT_EQ(jumps_[0].chat, c.chatJump);
    }

    // A reload of the record does not jump again.
    clearRecords();
    model->returnedFrom(HubTarget::OnReturn::reloadDetails);
    // The reload must have reached the backend first; otherwise an empty jumps_ could just mean
    // that nothing had run yet.
    async::runLoopUntil([&] { return !script_.calls.empty(); });
    async::runLoopFor(20ms);
    EXPECT_EQ(model->state().body(), Body::page);
    EXPECT_TRUE(jumps_.empty());
  }
}

// The id goes unchanged, hyphen included, into the copied text and both page addresses.
TEST_F(AccountDetailsScreenModelTest, CopyTellsAndThePagesAreTheGenomesOwn) {
  auto model = make({"G-1", "Microarray", "female", ""});
  startAndSettle(*model);
  model->copyCustId();
  EXPECT_EQ(copied_, std::vector<std::string>{"G-1"});
  EXPECT_EQ(messages_, std::vector<std::string>{"Orvanta ID copied"});
  EXPECT_EQ(model->storeBannerUrl(),
            "https://shop.example/redirect_orvanta_store.php?custID=G-1"
            "&src=app_account_store_banner&platform=linux");
  EXPECT_EQ(model->partnerFormulaUrl(), "https://formula.example/custom/G-1");
}

TEST_F(AccountDetailsScreenModelTest, ClosedHubAppliesAndTellsNothingMore) {
  script_.details = Outcome::fails;
  // Has to be in place before start(), because the fake looks for a gate when the read begins.
  script_.detailsGate = async::Completer<bool>();
  auto model = make();
  model->start();
  // Two entries, email and details, mean that the model is now waiting inside the gated read.
  async::runLoopUntil([&] { return script_.calls.size() == 2; });
  EXPECT_EQ(model->state().body(), Body::loading);

  model->stop();
  const std::size_t changes = bodies_.size();
  // Lets the read end in its exception after the hub is closed; on an open hub that would bring a
  // message.
  script_.detailsGate->complete(true);
  async::runLoopFor(30ms);
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"email", "details G1"}));
  EXPECT_EQ(bodies_.size(), changes);
  EXPECT_TRUE(messages_.empty());
  // The state stays as stop() found it, so even the loading flag is not taken back.
  EXPECT_TRUE(model->state().isLoading);

  // Neither a late return nor a copy does anything.
  model->returnedFrom(HubTarget::OnReturn::reloadDetails);
  model->copyCustId();
  async::runLoopFor(20ms);
  EXPECT_EQ(script_.calls.size(), 2u);
  EXPECT_TRUE(copied_.empty());
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace ov
