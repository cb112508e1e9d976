#include "Tavrin/bridge/ZendeskCross.h"

#include "platform/java/Java.h"

namespace Tavrin {

void openZenDeskChatforJni(const std::string& first, const std::string& second, const std::string& third,
                           const std::string& fourth, const std::string& fifth) {
    java::CallStatic(kZenDeskChatActivity, "openZenDeskChat", first, second, third, fourth, fifth);
}

void ZendeskCross::openZenDeskChat(const lua::Ref& table) {
    const auto text = [&table](const char* name) { return table[name].As<std::string>(); };
    openZenDeskChatforJni(text("arg1"), text("arg2"), text("arg3"), text("arg4"), text("arg5"));
}

}  // namespace Tavrin
