#pragma once

#include <functional>
#include <string>

#include "desktop/java/JavaStandIn.h"

namespace desktop {

inline constexpr char kFacebookUserId[] = "100042";

// Gives Facebook's access token for that user.
using FacebookTokens = std::function<std::string(const std::string& user)>;

// The activity's Facebook adapter: one user with two friends, who agrees to everything. Its access token is the one
// that `tokens` issues at each login. Results come a frame later.
void DefineFacebook(JavaStandIn& java, FacebookTokens tokens);

// What else the platform connection tells or asks of the Java side. A desktop has nothing to do for any of it.
void DefineConnectionNotices(JavaStandIn& java);

}  // namespace desktop
