/*
 * Decides whether the member may enter the forums and keeps the state their home screen draws.
 * checkForumPolicyAcceptance starts the category read first, then asks about the terms; the answer
 * leads to an error text, to the terms signal or on to the list. Void methods such as start and
 * refresh spawn tasks on scope_, and those tasks write state_ and then emit changed_. Each catch
 * block calls rethrowIfCancelled first, so that a cancelled task is not reported as a failure.
 */
#include "app/forums/home/forums_home_model.h"

#include "platform/async/completer.h"
#include "platform/async/rethrow_if_cancelled.h"

namespace ov {

namespace {

// A category read that may have failed, with the text form of its error.
struct CategoryRead {
  std::vector<ForumCategory> categories;
  std::optional<std::string> error;
};

// The error travels as a value in the completer, because the reader may come for it much later, or
// not at all when the terms are still open.
async::Task<void> readCategories(std::function<async::Task<std::vector<ForumCategory>>(bool)> fetch,
                                 async::Completer<CategoryRead> into) {
  CategoryRead read;
  try {
    auto fetching = fetch(false);
    read.categories = co_await fetching;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    read.error = e.what();
  }
  into.complete(std::move(read));
}

// Turns a stored error back into an exception, so that fetchCategories treats the early read and a
// fresh one alike: "timeout" ends as "Failed to load forums: Exception: timeout" either way.
async::Task<std::vector<ForumCategory>> awaitRead(async::Completer<CategoryRead> read) {
  auto waiting = read.wait();
  CategoryRead result = co_await waiting;
  if (result.error)
    throw std::runtime_error(*result.error);
  co_return std::move(result.categories);
}

}  // namespace

ForumsHomeModel::ForumsHomeModel(Dependencies dependencies) : deps_(std::move(dependencies)) {}

void ForumsHomeModel::start() {
  scope_.spawn(checkForumPolicyAcceptance());
}

void ForumsHomeModel::retry() {
  // All three fields go back before the new check: the screen tests policyChecked first and
  // errorText before isLoading, so an old error left here would hide the loading page.
  state_.isLoading = true;
  state_.errorText.reset();
  state_.policyChecked = false;
  changed();
  scope_.spawn(checkForumPolicyAcceptance());
}

void ForumsHomeModel::refresh() {
  scope_.spawn(refreshTask());
}

void ForumsHomeModel::reloadList() {
  scope_.spawn(fetchCategories(std::nullopt));
}

void ForumsHomeModel::dismissBanner() {
  scope_.spawn(dismissBannerTask());
}

async::Task<void> ForumsHomeModel::checkForumPolicyAcceptance() {
  async::Completer<CategoryRead> pending;
  // Runs alongside the terms question, so that an accepted member does not wait for two reads in
  // turn. The later awaitRead(pending) relies on both copies of the completer sharing one result.
  scope_.spawn(readCategories(deps_.fetchCategories, pending));
  std::optional<bool> accepted;
  try {
    auto asking = deps_.hasAcceptedPolicy();
    accepted = co_await asking;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    accepted.reset();
  }
  if (!accepted) {
    // Set although the answer is unknown, since the screen shows an error only after the check has
    // finished.
    state_.policyChecked = true;
    state_.isLoading = false;
    state_.errorText = "Could not reach the forum. Check your connection and try again.";
    changed();
    co_return;
  }
  if (!*accepted) {
    // The state stays as it was, so the screen remains on its checking page until the terms
    // replace it.
    terms_.emit(ForumTermsArguments{
        .askAge = !deps_.isMember(), .initialName = deps_.displayName(), .renameOnly = false});
    co_return;
  }
  state_.policyChecked = true;
  state_.forumName = deps_.displayName();
  // isLoading is still true here, which moves the screen from the checking page to the loading
  // page.
  changed();
  scope_.spawn(loadBannerPreference());
  auto listing = fetchCategories(awaitRead(pending));
  co_await listing;
}

async::Task<void> ForumsHomeModel::fetchCategories(
    std::optional<async::Task<std::vector<ForumCategory>>> read) {
  try {
    std::vector<ForumCategory> categories;
    if (read) {
      categories = co_await *read;
    } else {
      auto fetching = deps_.fetchCategories(false);
      categories = co_await fetching;
    }
    state_.categories = std::move(categories);
    state_.isLoading = false;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    state_.errorText = std::string("Failed to load forums: Exception: ") + e.what();
    state_.isLoading = false;
  }
  changed();
}

async::Task<void> ForumsHomeModel::refreshTask() {
  auto fetching = deps_.fetchCategories(true);
  try {
    co_await fetching;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    // The list loading below reports what is wrong.
  }
  auto listing = fetchCategories(std::nullopt);
  co_await listing;
}

async::Task<void> ForumsHomeModel::loadBannerPreference() {
  std::optional<bool> dismissed;
  try {
    auto reading = deps_.readBannerDismissed();
    dismissed = co_await reading;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    // An unreadable preference leaves the notice shown.
  }
  // Only a stored true hides the notice; an absent value counts as not dismissed.
  state_.showBanner = !dismissed.value_or(false);
  changed();
}

async::Task<void> ForumsHomeModel::dismissBannerTask() {
  auto storing = deps_.storeBannerDismissed();
  co_await storing;
  // Reached only once the choice is stored, so the notice does not vanish for a choice that was
  // not kept.
  state_.showBanner = false;
  changed();
}

bool ForumsHomeModel::nameIsLocked() const {
  return deps_.nameLocked();
}

std::string ForumsHomeModel::lockedNameTitle() const {
  return deps_.displayName().value_or("Forum name");
}

std::string ForumsHomeModel::lockedNameText() const {
  return "This is your forum name. It is locked now that you have posted, so that everyone can "
         "tell who wrote what.\n\nIf you need it changed, write to " +
         deps_.supportAddress + ".";
}

ForumTermsArguments ForumsHomeModel::renameArguments() const {
  return {.askAge = false, .initialName = deps_.displayName(), .renameOnly = true};
}

void ForumsHomeModel::renamed(bool changedName) {
  if (!changedName)
    return;
  // The name is read again from the dependencies, as the rename screen answers only true or false.
  state_.forumName = deps_.displayName();
  changed();
  notice_.emit("Your forum name is now " + deps_.displayName().value_or(""));
}

}  // namespace ov
