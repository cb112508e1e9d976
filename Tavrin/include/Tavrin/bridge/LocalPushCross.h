#pragma once

#include <string>

namespace Tavrin {

// Notices that the device shows later by itself. The arguments pass from the scripts to the activity unread.
class LocalPushCross {
public:
    static void AddNoticfy(const std::string& title, const std::string& text, int first, int second, int third);
    static void CancelNotify(int id);
};

}  // namespace Tavrin
