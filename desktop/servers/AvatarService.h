#pragma once

#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/platform/Accounts.h"

namespace desktop {

// Below it lie "<area>/<account id>.png" and "<area>/default/<number>.png".
inline constexpr char kAvatarPath[] = "/avatar/pictures/";
inline constexpr char kAvatarUploadPath[] = "/avatar/upload";
inline constexpr char kFacebookPicturePath[] = "/avatar/facebook";

// Adds the avatar server and Facebook's pictures, and supplies their addresses. An account has a picture once it has
// uploaded one with its own login code; the others are the sample's default pictures. The accounts must outlive the
// server's handlers.
void ServeAvatars(HttpServer& server, ClientSettings& settings, const Accounts& accounts);

}  // namespace desktop
