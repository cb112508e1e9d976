#include "Tavrin/bridge/GoogleAnalyticsCross.h"

#include "Tavrin/device/DeviceCross.h"
#include "platform/java/Java.h"

namespace Tavrin {

void GoogleAnalyticsCross::SendViewTracker(const std::string& screen) {
    java::CallStatic(kAppActivity, "SendGoogleAnalyticsViewTracker", screen);
}

void GoogleAnalyticsCross::SendEventTracker(const std::string& category, const std::string& action,
                                            const std::string& label, int value) {
    java::CallStatic(kAppActivity, "SendGoogleAnalyticsEventTracker", category, action, label, value);
}

void GoogleAnalyticsCross::SetUserID(int id) {
    java::CallStatic(kAppActivity, "SetGoogleAnalyticsUserID", id);
}

void GoogleAnalyticsCross::SendFireEvent(const std::string& name, const std::string& value) {
    java::CallStatic(kAppActivity, "sendFirebaseEvent", name, value);
}

}  // namespace Tavrin
