/*
 * Forwards calls to static methods of one Java class and turns its answers into C++ texts and
 * maps.
 */
#include "Tavrin/bridge/AppsFlyerCross.h"

#include "platform/java/Java.h"

namespace Tavrin {

void SetCurrencyCodeWithJava(const std::string& code) {
    java::CallStatic(kAppsFlyerManager, "SetCurrencyCode", code);
}

void SendEventWithJava(const std::string& name, const std::string& value) {
    java::CallStatic(kAppsFlyerManager, "SendEvent", name, value);
}

void SetUserIdWithJava(const std::string& id) {
    java::CallStatic(kAppsFlyerManager, "SendUserId", id);
}

std::string GetUIDWithJava() {
    return java::CallStatic<std::string>(kAppsFlyerManager, "getAppsFlyerUID");
}

std::map<std::string, std::string> GetAppsFlyerInfoWithJava() {
    std::map<std::string, std::string> info;
    for (const java::TextArray& pair : java::CallStatic<java::TextRows>(kAppsFlyerManager, "getDataInfo")) {
        // A row with fewer than two texts is skipped. A repeated key keeps its first value: rows
        // (a, 1) and (a, 2) leave a with 1.
        if (pair.size() >= 2) {
            info.emplace(pair[0], pair[1]);
        }
    }
    return info;
}

}  // namespace Tavrin
