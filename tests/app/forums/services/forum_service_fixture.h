/*
 * Provides a ready forum service whose surroundings are members a test can change: the answers,
 * the time, the user, the attributes and the admin flag. The callbacks read those members when
 * they are called, so a change takes effect without building a new service.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/forums/services/forum_service.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/forums/services/forum_fake_graphql.h"

namespace ov::testing {

// A forum service on a fake API and a fake clock, with a signed-in user that tests may change.
class ForumServiceTest : public ::testing::Test {
 protected:
  ForumFakeGraphQL api_;
  async::FakeClock clock_;
  std::optional<ForumSignedInUser> user_ = ForumSignedInUser{"sub-1", "user-name-1"};
  cloud::UserAttributes attributes_{{"sub", "sub-1"}, {"email", "Jane.Doe@Example.com"}};
  bool admin_ = false;
  // Counts the attribute reads, which lets a test tell a remembered forum id from one worked out
  // again.
  int attributeReads_ = 0;
  // Stays below the members it depends on: it takes a sender from api_ and the address of clock_
  // while it is being built.
  ForumService service_{{
      .send = api_.sender(),
      .currentUser = [this]() -> async::Task<std::optional<ForumSignedInUser>> { co_return user_; },
      .userAttributes = [this]() -> async::Task<cloud::UserAttributes> {
        ++attributeReads_;
        co_return attributes_;
      },
      .isAdmin = [this]() -> async::Task<bool> { co_return admin_; },
      .termsText = "Terms.\n",
      .appVersion = "1.2.3",
      .clock = &clock_,
  }};

  template <class T>
  T run(async::Task<T> task) {
    return async::runUntilComplete(std::move(task));
  }

  static json::Json postJson(const std::string& id, json::Json extra = json::Json::object()) {
    json::Json post = {{"id", id},
                       {"categoryId", "c1"},
                       {"title", "Title " + id},
                       {"content", "Content"},
                       {"authorId", "author@example.com"},
                       {"createdAt", "2026-11-01T10:00:00.000Z"}};
    // Keys in `extra` replace those above as well as adding new ones, so {"title", "Kept"} takes
    // the place of "Title p1".
    post.update(extra);
    return post;
  }
  static json::Json commentJson(const std::string& id, json::Json extra = json::Json::object()) {
    json::Json comment = {{"id", id},
                          {"postId", "p1"},
                          {"content", "Reply"},
                          {"authorId", "commenter@example.com"},
                          {"createdAt", "2026-11-01T11:00:00.000Z"}};
    comment.update(extra);
    return comment;
  }
  // Answers a single-post read with the post, or with null when `post` is null.
  void answerPost(json::Json post) {
    api_.answer = [post](const cloud::GraphQLRequest&) {
      return ForumFakeGraphQL::dataText({{"getForumPost", post}});
    };
  }
};

}  // namespace ov::testing
