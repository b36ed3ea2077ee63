#pragma once

namespace ov::desktop {

// The desktop application id; it names the application's folders and keyring entries.
inline constexpr const char* kAppId = "com.orvanta.orvanta_app";

}  // namespace ov::desktop
