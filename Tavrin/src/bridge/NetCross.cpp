#include "Tavrin/bridge/NetCross.h"

#include "Tavrin/device/DeviceCross.h"
#include "platform/java/Java.h"

namespace Tavrin {

void NetCross::OnConnected() {
    java::CallStatic(kAppActivity, "OnConnected");
}

void NetCross::OnDisconnected() {
    java::CallStatic(kAppActivity, "OnDisconnected");
}

void NetCross::SendPushNotification(const std::string& topic, int kind) {
    java::CallStatic(kAppActivity, "SendPushNotification", topic, kind);
}

}  // namespace Tavrin
