#pragma once

#include "desktop/java/JavaStandIn.h"

namespace desktop {

// The services behind the bridges. Analytics go nowhere; what would open another screen is logged; the gallery holds
// one generated picture; the app's update is declined; a web game stays open until the lobby closes it.
void DefineBridges(JavaStandIn& java);

}  // namespace desktop
