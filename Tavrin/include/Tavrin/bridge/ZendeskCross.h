#pragma once

#include <string>

#include "platform/lua/Ref.h"

namespace Tavrin {

inline constexpr char kZenDeskChatActivity[] = "org/morva2dx/cpp/ZenDeskChatActivity";

void openZenDeskChatforJni(const std::string& first, const std::string& second, const std::string& third,
                           const std::string& fourth, const std::string& fifth);

// The support chat. Its texts pass from the scripts to the chat's activity unread.
class ZendeskCross {
public:
    // With the members "arg1" to "arg5". One that is neither a text nor a number throws lua::Error, and nothing opens.
    static void openZenDeskChat(const lua::Ref& table);
};

}  // namespace Tavrin
