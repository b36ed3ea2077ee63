#pragma once

#include <memory>

#include "app/group_chat/room/room_backend.h"
#include "cloud/api/graphql_subscription.h"

namespace ov {

// A subscription of the cloud client's shared real-time connection as the room reads it.
class CloudRoomStream : public RoomEventStream {
 public:
  explicit CloudRoomStream(std::unique_ptr<cloud::GraphQLSubscription> subscription)
      : subscription_(std::move(subscription)) {}

  async::Task<std::optional<cloud::SubscriptionEvent>> next() override {
    auto receiving = subscription_->next();
    co_return co_await receiving;
  }

 private:
  std::unique_ptr<cloud::GraphQLSubscription> subscription_;
};

}  // namespace ov
