#pragma once

#include <string>

#include "desktop/java/JavaStandIn.h"

namespace desktop {

// The device side of the app's activity: a device without telephony or other apps, whose permissions are granted.
// It keeps the identity records in "device/" and "app/" of the writable folder, and sends its own identity requests to
// the identity service at `serverUrl`.
void DefineDevice(JavaStandIn& java, const std::string& serverUrl);

}  // namespace desktop
