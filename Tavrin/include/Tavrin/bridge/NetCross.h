#pragma once

#include <string>

namespace Tavrin {

// Tells the activity about the platform connection, and registers for push notifications.
class NetCross {
public:
    static void OnConnected();
    static void OnDisconnected();
    static void SendPushNotification(const std::string& topic, int kind);
};

}  // namespace Tavrin
