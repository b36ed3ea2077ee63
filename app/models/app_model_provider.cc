#include "app/models/app_model_provider.h"

#include "app/models/account.h"
#include "app/models/account_details.h"
#include "app/models/app_config.h"
#include "app/models/chat_group.h"
#include "app/models/chat_user_profile.h"
#include "app/models/device_token.h"
#include "app/models/forum_category.h"
#include "app/models/forum_comment.h"
#include "app/models/forum_post.h"
#include "app/models/forum_vote.h"
#include "app/models/group_member.h"
#include "app/models/message.h"
#include "app/models/moderation_event.h"
#include "app/models/notification_preference.h"
#include "app/models/report_request.h"
#include "app/models/response_types.h"
#include "app/models/user_moderation_events_response.h"
#include "app/models/wgs_upload.h"

namespace ov {

const ModelProvider& appModelProvider() {
  static const ModelProvider provider{{
                                          &Account::schema(),
                                          &AccountDetails::schema(),
                                          &AppConfig::schema(),
                                          &ChatGroup::schema(),
                                          &ChatUserProfile::schema(),
                                          &DeviceToken::schema(),
                                          &ForumCategory::schema(),
                                          &ForumComment::schema(),
                                          &ForumPost::schema(),
                                          &ForumVote::schema(),
                                          &GroupMember::schema(),
                                          &Message::schema(),
                                          &ModerationEvent::schema(),
                                          &NotificationPreference::schema(),
                                          &ReportRequest::schema(),
                                          &WgsUpload::schema(),
                                      },
                                      {
                                          &CreateForumCommentResponse::schema(),
                                          &CreateForumPostResponse::schema(),
                                          &CreateReportRequestResponse::schema(),
                                          &GetPublicProfilesResponse::schema(),
                                          &GetReportRequestResponse::schema(),
                                          &GroupMemberResponse::schema(),
                                          &LeaveGroupResponse::schema(),
                                          &RegisterDeviceTokenResponse::schema(),
                                          &SendMessageResponse::schema(),
                                          &UnwrapDekResponse::schema(),
                                          &UserModerationEventsResponse::schema(),
                                          &WgsUploadResponse::schema(),
                                          &WrapDekResponse::schema(),
                                      }};
  return provider;
}

}  // namespace ov
