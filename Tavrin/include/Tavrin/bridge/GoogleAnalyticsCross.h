#pragma once

#include <string>

namespace Tavrin {

// The calls to the activity's analytics services. Any thread.
class GoogleAnalyticsCross {
public:
    static void SendViewTracker(const std::string& screen);
    static void SendEventTracker(const std::string& category, const std::string& action, const std::string& label,
                                 int value);
    static void SetUserID(int id);
    static void SendFireEvent(const std::string& name, const std::string& value);

    // On Android the activity does this itself.
    static void Launch() {}
};

}  // namespace Tavrin
