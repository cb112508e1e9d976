#include "Tavrin/bridge/LocalPushCross.h"

#include "Tavrin/device/DeviceCross.h"
#include "platform/java/Java.h"

namespace Tavrin {

void LocalPushCross::AddNoticfy(const std::string& title, const std::string& text, int first, int second, int third) {
    java::CallStatic(kAppActivity, "AddNoticfy", title, text, first, second, third);
}

void LocalPushCross::CancelNotify(int id) {
    java::CallStatic(kAppActivity, "CancelNotify", id);
}

}  // namespace Tavrin
