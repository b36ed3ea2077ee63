/*
 * Drives the model behind the post editor, for new posts and for edits, without a screen or a
 * server. The fake services record what they are sent and succeed or fail as the fixture says;
 * notices and the saved signal are collected next to them. A test fills the form through the
 * model, runs the submit task to its end and then compares the recorded calls, the signals and the
 * state left behind. Further tests cover list continuation while typing and the rules for tags.
 */
#include "app/forums/editor/create_post_model.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"

namespace ov {
namespace {

using async::runUntilComplete;
using Tags = std::vector<std::string>;

// The tags are optional here but not in an edit: a new post without tags sends none at all, while
// an edit has to be able to say that the list is now empty.
struct CreateCall {
  std::string categoryId, title, content;
  bool isPinned;
  std::optional<Tags> tags;
};
struct EditCall {
  std::string postId, title, content;
  Tags tags;
};

// Tests set the switches and read the records directly. The model must not outlive the fixture,
// since its services and signal handlers point back into it.
class CreatePostModelTest : public ::testing::Test {
 protected:
  bool admin_ = false;
  bool succeed_ = true;
  std::optional<std::string> lastError_;
  std::vector<CreateCall> creates_;
  std::vector<EditCall> edits_;
  std::vector<PostEditorNotice> notices_;
  int saved_ = 0;

  // The lambdas look at the fixture when called, not when made, so a test may change the outcome
  // or the error between two submits of the same model.
  CreatePostModel::Dependencies deps() {
    CreatePostModel::Dependencies d;
    d.createPost = [this](std::string categoryId, std::string title, std::string content,
                          bool pinned,
                          std::optional<Tags> tags) -> async::Task<std::optional<ForumPost>> {
      // Recorded before the outcome is decided, so an empty list means that the service was never
      // called, not that it failed.
      creates_.push_back({categoryId, title, content, pinned, tags});
      if (!succeed_)
        co_return std::nullopt;
      co_return ForumPost::fromJson({{"id", "new"}, {"title", title}, {"content", content}});
    };
    d.editPost = [this](std::string id, std::string title, std::string content,
                        Tags tags) -> async::Task<bool> {
      edits_.push_back({id, title, content, tags});
      co_return succeed_;
    };
    d.lastError = [this] { return lastError_; };
    d.isCurrentUserAdmin = [this]() -> async::Task<bool> { co_return admin_; };
    return d;
  }

  // Connected before the model is handed to the test, so no notice or save can be missed.
  void watch(CreatePostModel& model) {
    model.signalNotice().connect([this](const PostEditorNotice& n) { notices_.push_back(n); });
    model.signalSaved().connect([this] { ++saved_; });
  }

  std::unique_ptr<CreatePostModel> newPost() {
    auto model = std::make_unique<CreatePostModel>(
        ForumCategory::fromJson({{"id", "cat1"}, {"name", "Supplements"}}), deps());
    watch(*model);
    return model;
  }

  std::unique_ptr<CreatePostModel> editPost(json::Json tags) {
    json::Json post = {{"id", "p1"}, {"title", "Old"}, {"content", "- a\n- b"}};
    // A null leaves the field out altogether, which stands for a post that came without tags; an
    // empty array would be a different input.
    if (!tags.is_null())
      post["tags"] = tags;
    auto model = std::make_unique<CreatePostModel>(ForumPost::fromJson(post), deps());
    watch(*model);
    return model;
  }

  // Sets the whole text at once and drops the edit that contentChanged may hand back. Tests about
  // list continuation call contentChanged themselves, because they need that result and a real
  // cursor position.
  static void type(CreatePostModel& model, const std::string& text) {
    model.contentChanged({text, TextSelection{0, 0}});
  }
};

TEST_F(CreatePostModelTest, ANewPostSendsTrimmedFieldsAndNoTagsWhenThereAreNone) {
  auto model = newPost();
  model->start();
  // Awaited here so that the answer is certain to be in before the state is read.
  runUntilComplete(model->checkAdminStatus());
  EXPECT_FALSE(model->state().isAdmin);
  model->setTitle("  Magnesium timing  ");
  type(*model, "\nMorning or night?\n");
  runUntilComplete(model->submitTask());
  ASSERT_EQ(creates_.size(), 1u);
  EXPECT_EQ(creates_[0].categoryId, "cat1");
  EXPECT_EQ(creates_[0].title, "Magnesium timing");
  EXPECT_EQ(creates_[0].content, "Morning or night?");
  EXPECT_FALSE(creates_[0].isPinned);
  // No tags means no value, not an empty list.
  EXPECT_EQ(creates_[0].tags, std::nullopt);
  EXPECT_EQ(notices_, (std::vector<PostEditorNotice>{{"Post created successfully!"}}));
  EXPECT_EQ(saved_, 1);
  EXPECT_FALSE(model->state().isSubmitting);
}

TEST_F(CreatePostModelTest, AnAdministratorPinsWithTags) {
  admin_ = true;
  auto model = newPost();
  runUntilComplete(model->checkAdminStatus());
  EXPECT_TRUE(model->state().isAdmin);
  model->setPinned(true);
  model->setTitle("Rules");
  type(*model, "Be kind");
  EXPECT_TRUE(model->addTag(" Meta "));
  runUntilComplete(model->submitTask());
  ASSERT_EQ(creates_.size(), 1u);
  EXPECT_TRUE(creates_[0].isPinned);
  // The tag was typed as " Meta "; blanks and capitals are gone before it is stored.
  EXPECT_EQ(creates_[0].tags, Tags{"meta"});
}

TEST_F(CreatePostModelTest, ABlankTitleStopsBeforeTheServiceAndEditingClearsTheError) {
  auto model = newPost();
  model->setTitle("   ");
  runUntilComplete(model->submitTask());
  EXPECT_TRUE(creates_.empty());
  // A title of blanks only counts as missing. Both fields are checked in one go, so the user sees
  // both errors and not one after the other.
  EXPECT_EQ(model->state().titleError, "Title is required");
  EXPECT_EQ(model->state().contentError, "Content is required");
  model->setTitle("T");
  // Each setter clears the error of its own field only; the content error stays until content is
  // typed.
  EXPECT_FALSE(model->state().titleError);
  EXPECT_TRUE(model->state().contentError);
  type(*model, "x");
  EXPECT_FALSE(model->state().contentError);
}

TEST_F(CreatePostModelTest, AFailedCreateShowsTheServerReasonOrTheFallbackAndKeepsTheForm) {
  succeed_ = false;
  auto model = newPost();
  model->setTitle("T");
  type(*model, "Body");
  model->addTag("x");
  lastError_ = "You are muted until Nov 3, 2:05 PM";
  runUntilComplete(model->submitTask());
  // With no reason from the service the second attempt must fall back to the fixed text, and the
  // earlier reason must not show again.
  lastError_.reset();
  runUntilComplete(model->submitTask());
  EXPECT_EQ(notices_,
            (std::vector<PostEditorNotice>{{"You are muted until Nov 3, 2:05 PM"},
                                           {"Could not create the post. Please try again."}}));
  EXPECT_EQ(saved_, 0);
  // The flag has to fall after a failure too, and the title, content and tags must survive, so
  // that the user can simply submit again.
  EXPECT_FALSE(model->state().isSubmitting);
  EXPECT_EQ(model->title(), "T");
  EXPECT_EQ(model->content(), "Body");
  EXPECT_EQ(model->state().tags, Tags{"x"});
}

TEST_F(CreatePostModelTest, EditingStartsFromThePostAndSendsAnEmptyTagListWhenAllAreRemoved) {
  auto model = editPost(json::Json::array({"genes", "diet"}));
  EXPECT_EQ(model->title(), "Old");
  EXPECT_EQ(model->content(), "- a\n- b");
  EXPECT_EQ(model->state().tags, (Tags{"genes", "diet"}));
  model->start();  // no administrator check for an edit
  EXPECT_FALSE(model->state().isAdmin);
  model->removeTag("genes");
  model->removeTag("diet");
  runUntilComplete(model->submitTask());
  ASSERT_EQ(edits_.size(), 1u);
  EXPECT_EQ(edits_[0].postId, "p1");
  // The empty list is sent as such, which tells the service that the old tags are to go.
  EXPECT_EQ(edits_[0].tags, Tags{});
  EXPECT_EQ(saved_, 1);
  // A successful edit raises only the saved signal; a new post also brings a notice.
  EXPECT_TRUE(notices_.empty());
}

TEST_F(CreatePostModelTest, AFailedEditShowsItsReason) {
  succeed_ = false;
  auto model = editPost(nullptr);
  EXPECT_TRUE(model->state().tags.empty());
  // The old title and content are valid as they stand, so the submit passes the field checks and
  // reaches the failing service.
  runUntilComplete(model->submitTask());
  lastError_ = "Locked";
  runUntilComplete(model->submitTask());
  EXPECT_EQ(notices_, (std::vector<PostEditorNotice>{{"Could not save your changes"}, {"Locked"}}));
  EXPECT_EQ(saved_, 0);
}

TEST_F(CreatePostModelTest, ATypedLineBreakContinuesTheListAndEnterAgainEndsIt) {
  auto model = newPost();
  EXPECT_EQ(model->contentChanged({"- milk", TextSelection{6, 6}}), std::nullopt);
  // One character longer, with the break right before the cursor: that is how a typed Enter is
  // known. The text of 7 characters becomes 9, as the marker "- " is added to the new line.
  auto continued = model->contentChanged({"- milk\n", TextSelection{7, 7}});
  ASSERT_TRUE(continued);
  EXPECT_EQ(continued->text, "- milk\n- ");
  EXPECT_EQ(model->content(), "- milk\n- ");
  // The edit itself comes back as a change of the same length: nothing more happens.
  EXPECT_EQ(model->contentChanged(*continued), std::nullopt);
  // Enter on an item holding only the marker ends the list: the marker and the new break are both
  // taken away, leaving "- milk" and one break.
  auto ended = model->contentChanged({"- milk\n- \n", TextSelection{10, 10}});
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->text, "- milk\n");
  // A pasted break with more text is no typed Enter.
  EXPECT_EQ(model->contentChanged({"- milk\n- x\ny", TextSelection{12, 12}}), std::nullopt);
}

TEST_F(CreatePostModelTest, ASixthTagIsRefusedAndRepeatsAddNothing) {
  auto model = newPost();
  for (const char* tag : {"a", "b", "c", "d", "e"})
    EXPECT_TRUE(model->addTag(tag));
  // Five is the limit. The refusal shows only in the return value, and the list keeps its five
  // tags.
  EXPECT_FALSE(model->addTag("f"));
  EXPECT_EQ(model->state().tags.size(), 5u);
  model->removeTag("c");
  // There is room again after the removal, so this refusal comes from the repeat: "A" becomes "a",
  // which is already there. "F" is new and goes to the end as "f".
  EXPECT_FALSE(model->addTag("A"));
  EXPECT_TRUE(model->addTag("F"));
  EXPECT_EQ(model->state().tags, (Tags{"a", "b", "d", "e", "f"}));
}

}  // namespace
}  // namespace ov
