#pragma once

#include <functional>

#include "desktop/java/JavaStandIn.h"

namespace desktop {

// The SDK's Java classes: a device on Wi-Fi without telephony, order ids, tools that only log, and a blank web view.
// A desktop has no Facebook, so each login there fails at once: `reportFacebookLogin` is given false.
void DefineSdk(JavaStandIn& java, std::function<void(bool success)> reportFacebookLogin = {});

}  // namespace desktop
