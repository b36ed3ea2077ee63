/*
 * Builds the moderation dashboard and supplies it with the cloud operations it needs as callbacks.
 * Each callback starts one of the coroutines above the factory, which send their requests through
 * the application's cloud client. API errors leave these coroutines as exceptions, while a missing
 * record is an ordinary result: no name for a group, alreadyGone for a message. The callbacks hold
 * references into AppServices, so the services must outlive the screen.
 */
#include "app/moderation/moderation_routes.h"

#include "app/group_chat/group_chat_context.h"
#include "app/models/chat_group.h"
#include "app/models/message.h"
#include "app/moderation/dashboard/moderation_dashboard_screen.h"
#include "app/services/app_services.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "cloud/auth/user_attributes.h"

namespace ov {

namespace {

async::Task<std::optional<std::string>> firstEmail(cloud::CloudClient& cloud) {
  auto reading = cloud.auth().fetchUserAttributes();
  const cloud::UserAttributes attributes = co_await reading;
  co_return cloud::attributeValue(attributes, "email");
}

// `id` is taken by value so that the coroutine owns it while suspended; a reference could dangle
// once the caller has returned.
async::Task<std::optional<std::string>> groupName(cloud::CloudClient& cloud, std::string id) {
  const cloud::GraphQLRequest request =
      cloud::ModelRequests::get(ChatGroup::schema(), ChatGroupModelIdentifier(id));
  auto sending = cloud.api().query(request);
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors())
    throw std::runtime_error(response.errors.front().message);
  if (response.data.is_null())
    co_return std::nullopt;
  std::unique_ptr<Model> model = cloud::decodeModel(ChatGroup::classType(), request, response);
  // The cast gives null for a null model or one of another type, and both end as no name.
  if (const auto* group = dynamic_cast<const ChatGroup*>(model.get()))
    co_return group->name();
  co_return std::nullopt;
}

// The message is read first: one that is gone needs no delete; a refused delete throws.
async::Task<MessageDeletion> deleteMessage(cloud::CloudClient& cloud, std::string id) {
  const cloud::GraphQLRequest read =
      cloud::ModelRequests::get(Message::schema(), MessageModelIdentifier(id));
  auto reading = cloud.api().query(read);
  cloud::GraphQLResponse found = co_await reading;
  if (found.hasErrors())
    throw std::runtime_error(found.errors.front().message);
  std::unique_ptr<Model> model;
  if (!found.data.is_null())
    model = cloud::decodeModel(Message::classType(), read, found);
  // Covers null data as well as a response that decodes to no model; the delete request is then
  // not sent.
  if (model == nullptr)
    co_return MessageDeletion::alreadyGone;
  auto deleting = cloud.api().query(
      cloud::ModelRequests::remove(Message::schema(), MessageModelIdentifier(id)));
  cloud::GraphQLResponse answer = co_await deleting;
  if (answer.hasErrors())
    throw std::runtime_error(answer.errors.front().message);
  co_return MessageDeletion::deleted;
}

}  // namespace

Gtk::Widget* makeModerationDashboardScreen(AppServices& services) {
  cloud::CloudClient& cloud = services.cloud;
  ModerationDashboardModel::Dependencies deps;
  deps.moderation = &services.groupChat.moderation;
  deps.userEmail = [&cloud] { return firstEmail(cloud); };
  deps.groupName = [&cloud](std::string id) { return groupName(cloud, std::move(id)); };
  deps.deleteMessage = [&cloud](std::string id) { return deleteMessage(cloud, std::move(id)); };
  GroupChatContext& chat = services.groupChat;
  std::function<Gtk::Widget*()> forumQueue;
  // Without a forum queue the screen gets an empty function. Otherwise the lambda looks the
  // function up again at each call, so one replaced or emptied later is respected.
  if (chat.forumQueue)
    forumQueue = [&chat] { return chat.forumQueue ? chat.forumQueue() : nullptr; };
  return Gtk::make_managed<ModerationDashboardScreen>(std::move(deps), std::move(forumQueue));
}

}  // namespace ov
