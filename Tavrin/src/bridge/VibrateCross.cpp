#include "Tavrin/bridge/VibrateCross.h"

#include "Tavrin/device/DeviceCross.h"
#include "platform/java/Java.h"

namespace Tavrin {

void VibrateCross::vibrate(int milliseconds) {
    java::CallStatic(kAppActivity, "vibrate", milliseconds);
}

}  // namespace Tavrin
