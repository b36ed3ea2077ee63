#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/forums/editor/markdown_editing.h"
#include "app/models/forum_category.h"
#include "app/models/forum_post.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

struct CreatePostState {
  bool isPreview = false;
  bool isSubmitting = false;
  bool isAdmin = false;  // learnt once, for a new post only
  bool isPinned = false;
  std::vector<std::string> tags;
  std::optional<std::string> titleError;
  std::optional<std::string> contentError;
};

// A transient message of the editor.
struct PostEditorNotice {
  std::string text;
  std::chrono::seconds duration{4};
  bool operator==(const PostEditorNotice&) const = default;
};

// The post editor: a new post in a category, or the title, content and tags of a post. Keeps
// what the fields hold, continues Markdown lists, checks the form and saves through the forum
// service, whose failures come back as its last error text.
class CreatePostModel {
 public:
  struct Dependencies {
    // The new post; none on failure (see lastError). Tags are none when there are none.
    std::function<async::Task<std::optional<ForumPost>>(
        std::string categoryId, std::string title, std::string content, bool isPinned,
        std::optional<std::vector<std::string>> tags)>
        createPost;
    // False on failure (see lastError).
    std::function<async::Task<bool>(std::string postId, std::string title, std::string content,
                                    std::vector<std::string> tags)>
        editPost;
    // The server's reason for the last failure, when it gave one.
    std::function<std::optional<std::string>()> lastError;
    std::function<async::Task<bool>()> isCurrentUserAdmin;
  };

  static constexpr const char* kCreated = "Post created successfully!";
  static constexpr const char* kCreateFailed = "Could not create the post. Please try again.";
  static constexpr const char* kSaveFailed = "Could not save your changes";

  CreatePostModel(ForumCategory category, Dependencies dependencies);
  CreatePostModel(ForumPost post, Dependencies dependencies);
  CreatePostModel(const CreatePostModel&) = delete;
  CreatePostModel& operator=(const CreatePostModel&) = delete;

  bool editing() const { return post_.has_value(); }
  const std::optional<ForumCategory>& category() const { return category_; }
  const std::optional<ForumPost>& post() const { return post_; }
  const CreatePostState& state() const { return state_; }
  const std::string& title() const { return title_; }
  const std::string& content() const { return lastContent_; }

  sigc::signal<void()>& signalChanged() { return changed_; }
  sigc::signal<void(const PostEditorNotice&)>& signalNotice() { return notice_; }
  // The post was saved: the screen closes with true.
  sigc::signal<void()>& signalSaved() { return saved_; }

  // Learns the administrator answer for a new post.
  void start();
  async::Task<void> checkAdminStatus();

  void togglePreview();
  void setPinned(bool pinned);
  void setTitle(std::string title);
  // The content field changed to `now`; answers the edit to make when a typed line break
  // continues or ends a list.
  std::optional<EditorValue> contentChanged(const EditorValue& now);
  // Adds the typed tag; true when it was added (the tag field is then cleared).
  bool addTag(const std::string& input);
  void removeTag(const std::string& tag);
  bool validateForm();

  void submit();
  async::Task<void> submitTask();

 private:
  void notify(std::string text, std::chrono::seconds duration = std::chrono::seconds(4));
  std::string failureText(const char* fallback) const;

  std::optional<ForumCategory> category_;
  std::optional<ForumPost> post_;
  Dependencies deps_;
  CreatePostState state_;
  std::string title_;
  std::string lastContent_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const PostEditorNotice&)> notice_;
  sigc::signal<void()> saved_;
  async::TaskScope scope_{"CreatePost"};
};

}  // namespace ov
