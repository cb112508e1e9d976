#pragma once

#include <array>
#include <string>

namespace Tavrin {

inline constexpr char kZenDeskChatActivity[] = "org/morva2dx/cpp/ZenDeskChatActivity";

// The support chat. Its texts pass from the scripts to the chat's activity unread.
class ZendeskCross {
public:
    using Texts = std::array<std::string, 5>;

    static void openZenDeskChat(const Texts& texts);
};

}  // namespace Tavrin
