/*
 * Plays the server side of a chat room in memory, so the room runs in tests without a network or
 * real timers. dependencies hands the room callbacks that lead back into one RoomCloud: requests
 * are recorded, then answered from the messages and members held there, and each subscription gets
 * a stream whose shared half stays with the test, which pushes events into it. The cipher marks
 * text with a prefix instead of encrypting. The RoomCloud has to stay in place and outlive the
 * room, because the callbacks and pointers refer to it.
 */
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/group_chat/room/chat_room_controller.h"
#include "platform/async/completer.h"
#include "platform/async/fake_clock.h"
#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "platform/json/json_text.h"

namespace ov::testing {

using json::Json;

// A subscription the test feeds by hand.
class FakeStream : public RoomEventStream {
 public:
  // The part of a stream that test and room share. The room owns the FakeStream itself, so the
  // test keeps this to push events and can still read open after the stream is gone.
  struct Shared {
    std::deque<std::optional<cloud::SubscriptionEvent>> events;
    std::optional<async::Completer<bool>> wake;
    bool open = true;
    cloud::GraphQLRequest request;

    void push(std::optional<cloud::SubscriptionEvent> event) {
      // Queued before the wake-up, so the woken reader finds it; with nobody waiting yet, it lies
      // in the queue for the next call of next.
      events.push_back(std::move(event));
      if (wake)
        wake->complete(true);
    }
    void data(Json data) {
      cloud::SubscriptionEvent e;
      e.kind = cloud::SubscriptionEvent::Kind::data;
      e.data = std::move(data);
      push(e);
    }
    void signal(cloud::SubscriptionEvent::Kind kind) {
      cloud::SubscriptionEvent e;
      e.kind = kind;
      push(e);
    }
  };

  explicit FakeStream(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  ~FakeStream() override { shared_->open = false; }

  async::Task<std::optional<cloud::SubscriptionEvent>> next() override {
    // The queue is checked again after each wake-up. An event pushed earlier is returned without
    // waiting, in the order of the pushes.
    while (shared_->events.empty()) {
      shared_->wake.emplace();
      auto waiting = shared_->wake->wait();
      co_await waiting;
    }
    auto event = std::move(shared_->events.front());
    shared_->events.pop_front();
    co_return event;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

// Keys by group as the real key service does: one fetch per group until it is forgotten.
class FakeCipher : public MessageCipher {
 public:
  // Fetches that found no cached key. It goes up before failure and refuse are looked at, so
  // failed fetches count too.
  int unwraps = 0;
  std::set<std::string> cached;
  bool refuse = false;
  // Thrown as it is by the next key fetches, when set.
  std::exception_ptr failure;

  async::Task<void> fetchAndCacheDEK(std::string, std::string groupId, std::string) override {
    // A cached key wins over refuse and failure, and failure over refuse. The group is added only
    // on success, so a failed fetch is tried again by the next call.
    if (cached.contains(groupId))
      co_return;
    ++unwraps;
    if (failure)
      std::rethrow_exception(failure);
    if (refuse)
      throw std::runtime_error("Access denied: Not a group member");
    cached.insert(groupId);
  }
  async::Task<std::string> encryptMessage(std::string groupId, std::string text) override {
    if (!cached.contains(groupId))
      throw std::runtime_error("DEK not cached");
    co_return "enc:" + text;
  }
  async::Task<std::string> decryptMessage(std::string groupId, std::string payload) override {
    // rfind from position 0 tests for the prefix only: enc:hi gives back hi, while text without
    // the mark throws, as does a group without a key.
    if (!cached.contains(groupId) || payload.rfind("enc:", 0) != 0)
      throw std::runtime_error("bad payload");
    co_return payload.substr(4);
  }
  void clearCache(const std::string& groupId) override { cached.erase(groupId); }
};

inline Json messageJson(const std::string& id, const std::string& userId,
                        const std::string& content, const std::string& createdAt,
                        std::optional<std::string> parent = std::nullopt,
                        std::optional<int> depth = std::nullopt) {
  return Json{{"id", id},
              {"groupId", "g1"},
              {"userId", userId},
              {"owner", userId == "me@example.com" ? "sub-me" : "sub-" + userId},
              {"content", content},
              {"createdAt", createdAt},
              {"parentMessageId", parent ? Json(*parent) : Json(nullptr)},
              {"replyCount", nullptr},
              {"depth", depth ? Json(*depth) : Json(nullptr)}};
}

inline Json memberJson(const std::string& userId, bool online = true) {
  return Json{{"groupId", "g1"},
              {"userId", userId},
              {"owner", "sub-" + userId},
              {"joinedAt", "2026-12-01T10:00:00.000Z"},
              {"role", "member"},
              {"isOnline", online},
              {"isTyping", false},
              {"lastReadMessageId", nullptr},
              {"lastReadAt", nullptr},
              {"createdAt", "2026-12-01T10:00:00.000Z"},
              {"updatedAt", "2026-12-01T10:00:00.000Z"}};
}

// The cloud as the room sees it: answers by operation, a message store for pages and sends.
struct RoomCloud {
  std::vector<cloud::GraphQLRequest> sent;
  std::vector<Json> messages;  // newest last
  std::vector<Json> members{memberJson("me@example.com"), memberJson("ann@example.com")};
  // Looked at before the built-in answers, by operation or field name; of several matching keys
  // the first in sorted order answers.
  std::map<std::string, std::function<cloud::GraphQLResponse(const cloud::GraphQLRequest&)>>
      answers;
  std::vector<std::shared_ptr<FakeStream::Shared>> streams;
  std::map<std::string, std::vector<ChatUserProfile>> profiles;
  RoomModerationStatus moderation;
  int moderationAsks = 0;
  int sendCounter = 0;
  // While set, a SendMessage is recorded but gets its answer only when the test completes this,
  // which shows the room with a send under way.
  std::optional<async::Completer<bool>> holdSends;
  // Noon on the day of the messages in the screen tests, so one from 09:00 is three hours old
  // whenever the tests run.
  async::FakeClock clock{std::chrono::system_clock::time_point(
                             std::chrono::sys_days(std::chrono::year{2026} / 12 / 15)) +
                         std::chrono::hours(12)};
  async::FakeTimers timers;
  FakeCipher cipher;
  std::set<std::string> shownWarnings;

  static cloud::GraphQLResponse data(Json data) {
    cloud::GraphQLResponse r;
    r.data = std::move(data);
    return r;
  }

  int count(const std::string& operation) const {
    int n = 0;
    for (const auto& r : sent)
      n += r.operationName == operation || r.document.find(operation + "(") != std::string::npos;
    // The whole condition adds 0 or 1, so a request matching both ways counts once. The bracket
    // ends the name: getGroupMember does not match a document that calls getGroupMembers.
    return n;
  }

  std::vector<cloud::GraphQLRequest> named(const std::string& operation) const {
    std::vector<cloud::GraphQLRequest> out;
    for (const auto& r : sent)
      if (r.operationName == operation || r.document.find(operation + "(") != std::string::npos)
        out.push_back(r);
    return out;
  }

  // Newest first, pages by index.
  cloud::GraphQLResponse page(const cloud::GraphQLRequest& r) const {
    // The token is the index of the next page's first message. With five messages and a limit of
    // 2, the pages start at 0, 2 and 4 with tokens 2, 4 and null; a page that ends exactly at the
    // last message also gives null, so no empty page follows.
    std::vector<Json> newest(messages.rbegin(), messages.rend());
    const std::size_t start = r.variables["nextToken"].is_string()
                                  ? std::stoul(r.variables["nextToken"].get<std::string>())
                                  : 0;
    const std::size_t limit = r.variables["limit"].get<std::size_t>();
    Json items = Json::array();
    for (std::size_t i = start; i < newest.size() && i < start + limit; ++i)
      items.push_back(newest[i]);
    Json token =
        start + limit < newest.size() ? Json(std::to_string(start + limit)) : Json(nullptr);
    return data({{"listMessageByGroupIdAndCreatedAt", {{"items", items}, {"nextToken", token}}}});
  }

  cloud::GraphQLResponse answer(const cloud::GraphQLRequest& r) {
    for (const auto& [key, fn] : answers) {
      if (r.operationName == key || r.document.find(key + "(") != std::string::npos)
        return fn(r);
    }
    if (r.operationName == "ListMessageByGroupIdAndCreatedAt")
      return page(r);
    if (r.document.find("getGroupMember(") != std::string::npos) {
      for (const Json& m : members)
        if (m["userId"] == r.variables["userId"])
          return data({{"getGroupMember", m}});
      // An unknown member is a null field, not an error.
      return data({{"getGroupMember", nullptr}});
    }
    if (r.document.find("listGroupMembers(") != std::string::npos)
      return data({{"listGroupMembers", {{"items", members}, {"nextToken", nullptr}}}});
    if (r.document.find("getChatGroup(") != std::string::npos)
      return data({{"getChatGroup", {{"id", "g1"}, {"onlineCount", 2}}}});
    if (r.operationName == "SendMessage") {
      const std::string id = "sent-" + std::to_string(++sendCounter);
      // Stored as well as returned, so a later page includes it. Ids run sent-1, sent-2 and so on;
      // createdAt comes from the request.
      Json m = messageJson(id, "me@example.com", r.variables["content"], r.variables["createdAt"],
                           r.variables.contains("parentMessageId")
                               ? std::optional<std::string>(r.variables["parentMessageId"])
                               : std::nullopt,
                           static_cast<int>(r.variables["depth"].get<std::int64_t>()));
      m["mentionedUserIds"] = r.variables.contains("mentionedUserIds")
                                  ? Json(r.variables["mentionedUserIds"].dump())
                                  : Json(nullptr);
      messages.push_back(m);
      return data({{"sendMessage", m}});
    }
    if (r.operationName == "ListGroupMembersByGroup")
      return data({{"groupMembersByGroupId", {{"items", Json::array()}}}});
    // An operation without an answer above gets empty data rather than a failure, so a test that
    // needs more puts it in answers.
    return data(Json::object());
  }

  ChatRoomDependencies dependencies() {
    ChatRoomDependencies deps;
    deps.send = [this](cloud::GraphQLRequest request) -> async::Task<cloud::GraphQLResponse> {
      // Recorded before any waiting, so count sees a send that is still held.
      sent.push_back(request);
      if (request.operationName == "SendMessage" && holdSends) {
        auto hold = *holdSends;
        auto waiting = hold.wait();
        co_await waiting;
      }
      co_return answer(sent.back());
    };
    deps.subscribe = [this](cloud::GraphQLRequest request) {
      auto shared = std::make_shared<FakeStream::Shared>();
      shared->request = std::move(request);
      streams.push_back(shared);
      return std::make_unique<FakeStream>(shared);
    };
    deps.currentUserId = []() -> async::Task<std::optional<std::string>> {
      co_return "me@example.com";
    };
    deps.currentUserSub = []() -> async::Task<std::string> { co_return "sub-me"; };
    deps.cipher = &cipher;
    deps.getProfile = [this](std::string id) -> async::Task<std::optional<ChatUserProfile>> {
      for (const auto& p : profiles["id"])
        if (p.id() == id)
          co_return p;
      co_return std::nullopt;
    };
    deps.getProfileByUsername =
        [this](std::string name) -> async::Task<std::optional<ChatUserProfile>> {
      for (const auto& p : profiles["id"])
        if (p.username() == name)
          co_return p;
      co_return std::nullopt;
    };
    deps.getProfileByEmailPrefix = [](std::string) -> async::Task<std::optional<ChatUserProfile>> {
      co_return std::nullopt;
    };
    deps.getEmailPrefixMatchCount = [](std::string) -> async::Task<int> { co_return 0; };
    deps.isGroupMuted = [](std::string) -> async::Task<bool> { co_return false; };
    deps.muteGroup = [](std::string) -> async::Task<bool> { co_return true; };
    deps.unmuteGroup = [](std::string) -> async::Task<bool> { co_return true; };
    deps.moderationStatus = [this](std::string, std::string) -> async::Task<RoomModerationStatus> {
      ++moderationAsks;
      co_return moderation;
    };
    deps.createUserFlag = [](ModerationEventCategory, std::string, std::string, std::string,
                             std::string, std::string) -> async::Task<void> { co_return; };
    // These point into this RoomCloud, so a test can move the clock and timers or read the
    // warnings while the room runs.
    deps.shownWarnings = &shownWarnings;
    deps.clock = &clock;
    deps.timers = &timers;
    // A fixed zone keeps displayed times independent of the machine's.
    deps.zoneId = "UTC";
    return deps;
  }

  // Streams opened for a document that names `field`.
  std::vector<std::shared_ptr<FakeStream::Shared>> streamsOf(const std::string& field) const {
    // Closed streams are included; open tells them apart.
    std::vector<std::shared_ptr<FakeStream::Shared>> out;
    for (const auto& s : streams)
      if (s->request.document.find(field) != std::string::npos)
        out.push_back(s);
    return out;
  }
};

inline ChatGroup groupOf(bool encrypted, ChatGroupType type = ChatGroupType::public_,
                         std::string createdBy = "founder@example.com") {
  ChatGroup::Fields f;
  f.id = "g1";
  f.name = "General";
  f.type = type;
  f.createdBy = std::move(createdBy);
  f.encryptionEnabled = encrypted;
  // Only an encrypted group carries a wrapped key. The text is a mere marker, as FakeCipher
  // ignores what it is given except the group id.
  f.encryptedDEK = encrypted ? std::optional<std::string>("wrapped") : std::nullopt;
  return ChatGroup(f);
}

// Turns the loop until `done`.
inline void settle(const std::function<bool()>& done, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
  // file and line default to the place of the call, because the compiler fills in the builtins
  // there, so the test's own position is passed on.
  async::runLoopUntil(done, file, line);
}
// For when there is no condition to wait for, such as checking that nothing more happens.
inline void spin() {
  async::runLoopFor(std::chrono::milliseconds(20));
}

}  // namespace ov::testing
