#pragma once

#include "cloud/model/model_schema.h"

// Answers of the back end's custom operations. The application builds no values of these types:
// each sender reads the fields it needs from the answer's JSON; the schemas describe the shape.
namespace ov {

// Read by group chat: the group key wrapped by the server-side key service.
struct WrapDekResponse {
  static const ModelSchema& schema();
};

// Read by group chat: the unwrapped group key.
struct UnwrapDekResponse {
  static const ModelSchema& schema();
};

// Read by group chat: the caller's membership after joining or a presence change.
struct GroupMemberResponse {
  static const ModelSchema& schema();
};

// Read by never sent by the application.
struct LeaveGroupResponse {
  static const ModelSchema& schema();
};

// Read by profile service: the public profiles found.
struct GetPublicProfilesResponse {
  static const ModelSchema& schema();
};

// Read by never sent on this platform.
struct RegisterDeviceTokenResponse {
  static const ModelSchema& schema();
};

// Read by group chat: the stored message.
struct SendMessageResponse {
  static const ModelSchema& schema();
};

// Read by forums: the stored post.
struct CreateForumPostResponse {
  static const ModelSchema& schema();
};

// Read by forums: the stored comment.
struct CreateForumCommentResponse {
  static const ModelSchema& schema();
};

// Read by report-request users: the created request.
struct CreateReportRequestResponse {
  static const ModelSchema& schema();
};

// Read by DNA upload: the state of a multipart upload.
struct WgsUploadResponse {
  static const ModelSchema& schema();
};

// Read by report-request users: whether a request exists, and the request.
struct GetReportRequestResponse {
  static const ModelSchema& schema();
};

}  // namespace ov
