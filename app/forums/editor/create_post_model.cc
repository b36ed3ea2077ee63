/*
 * Holds the post editor's fields, tags and errors, and runs its administrator check and its saves
 * as tasks. Field changes come in through the setters, and signalChanged tells a listener to read
 * state() again. A submit checks the form, then creates or edits, depending on whether the model
 * was constructed with a post. A finished save ends in a notice, in signalSaved, or in both.
 */
#include "app/forums/editor/create_post_model.h"

#include <algorithm>

#include "app/forums/editor/post_form.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

CreatePostModel::CreatePostModel(ForumCategory category, Dependencies dependencies)
    : category_(std::move(category)), deps_(std::move(dependencies)) {}

CreatePostModel::CreatePostModel(ForumPost post, Dependencies dependencies)
    : post_(std::move(post)), deps_(std::move(dependencies)) {
  // Read from the member, because the parameter has been moved from by now.
  title_ = post_->title();
  lastContent_ = post_->content();
  state_.tags = post_->tags().value_or(std::vector<std::string>{});
}

void CreatePostModel::notify(std::string text, std::chrono::seconds duration) {
  notice_.emit(PostEditorNotice{std::move(text), duration});
}

void CreatePostModel::start() {
  if (!editing())
    scope_.spawn(checkAdminStatus());
}

async::Task<void> CreatePostModel::checkAdminStatus() {
  try {
    auto asking = deps_.isCurrentUserAdmin();
    state_.isAdmin = co_await asking;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    // Pinning is simply not offered.
    log::debugOnly(std::string("Error checking admin status: ") + e.what());
    state_.isAdmin = false;
  }
  changed_.emit();
}

void CreatePostModel::togglePreview() {
  state_.isPreview = !state_.isPreview;
  changed_.emit();
}

void CreatePostModel::setPinned(bool pinned) {
  // A view that copies isPinned back into its switch calls this again with the same value;
  // stopping here ends that round.
  if (state_.isPinned == pinned)
    return;
  state_.isPinned = pinned;
  changed_.emit();
}

void CreatePostModel::setTitle(std::string title) {
  title_ = std::move(title);
  // Typing signals only when it takes an error away; other changes to the title are silent.
  if (state_.titleError) {
    state_.titleError.reset();
    changed_.emit();
  }
}

std::optional<EditorValue> CreatePostModel::contentChanged(const EditorValue& now) {
  std::optional<EditorValue> edit;
  // insertedText answers only for a text one code unit longer.
  if (insertedText(lastContent_, now) == "\n")
    edit = continueList(now);
  // Remembers the text as it will be once the edit is applied, so the change that the edit itself
  // causes is not taken for a typed line break.
  lastContent_ = edit ? edit->text : now.text;
  if (state_.contentError) {
    state_.contentError.reset();
    changed_.emit();
  }
  return edit;
}

bool CreatePostModel::addTag(const std::string& input) {
  std::optional<std::string> tag = tagToAdd(state_.tags, input);
  if (!tag)
    return false;
  state_.tags.push_back(std::move(*tag));
  changed_.emit();
  return true;
}

void CreatePostModel::removeTag(const std::string& tag) {
  auto it = std::find(state_.tags.begin(), state_.tags.end(), tag);
  if (it == state_.tags.end())
    return;
  state_.tags.erase(it);
  changed_.emit();
}

bool CreatePostModel::validateForm() {
  PostFormErrors errors = validatePostForm(title_, lastContent_);
  state_.titleError = std::move(errors.title);
  state_.contentError = std::move(errors.content);
  changed_.emit();
  return !state_.titleError && !state_.contentError;
}

void CreatePostModel::submit() {
  // The flag is up from a passed check until the answer, so a second press in that time sends
  // nothing.
  if (state_.isSubmitting)
    return;
  scope_.spawn(submitTask());
}

std::string CreatePostModel::failureText(const char* fallback) const {
  // lastError may be left unset; the fallback then stands in, as it does when no reason was given.
  std::optional<std::string> reason = deps_.lastError ? deps_.lastError() : std::nullopt;
  return reason ? *reason : fallback;
}

async::Task<void> CreatePostModel::submitTask() {
  if (!validateForm())
    co_return;
  state_.isSubmitting = true;
  changed_.emit();
  const std::string title(text::trim(title_));
  const std::string content(text::trim(lastContent_));
  if (!editing()) {
    std::optional<std::string> failure;
    try {
      // No tags go out as nullopt here, while editPost below gets the list even when it is empty.
      std::optional<std::vector<std::string>> tags;
      if (!state_.tags.empty())
        tags = state_.tags;
      auto creating = deps_.createPost(category_->id(), title, content, state_.isPinned, tags);
      std::optional<ForumPost> created = co_await creating;
      if (!created)
        failure = failureText(kCreateFailed);
    } catch (const std::exception& e) {
      // A cancellation has to pass on up instead of turning into a failure message.
      async::rethrowIfCancelled();
      log::debugOnly(std::string("Error creating post: ") + e.what());
      failure = kCreateFailed;
    }
    state_.isSubmitting = false;
    changed_.emit();
    if (failure) {
      notify(*failure);
      co_return;
    }
    notify(kCreated);
    // Comes last: a listener may close the editor, and nothing here touches the model afterwards.
    saved_.emit();
    co_return;
  }
  bool saved = false;
  try {
    auto editing = deps_.editPost(post_->id(), title, content, state_.tags);
    saved = co_await editing;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error editing post: ") + e.what());
  }
  state_.isSubmitting = false;
  changed_.emit();
  if (saved)
    saved_.emit();
  else
    notify(failureText(kSaveFailed));
}

}  // namespace ov
