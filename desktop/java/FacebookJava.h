#pragma once

#include "desktop/java/JavaStandIn.h"

namespace desktop {

inline constexpr char kFacebookUserId[] = "100042";
inline constexpr char kFacebookAccessToken[] = "sample-access-token";

// The activity's Facebook adapter: one user with two friends, who agrees to everything. Results come a frame later.
void DefineFacebook(JavaStandIn& java);

// What else the platform connection tells or asks of the Java side. A desktop has nothing to do for any of it.
void DefineConnectionNotices(JavaStandIn& java);

}  // namespace desktop
