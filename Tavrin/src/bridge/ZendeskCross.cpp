#include "Tavrin/bridge/ZendeskCross.h"

#include "platform/java/Java.h"

namespace Tavrin {

void ZendeskCross::openZenDeskChat(const Texts& texts) {
    java::CallStatic(kZenDeskChatActivity, "openZenDeskChat", texts[0], texts[1], texts[2], texts[3], texts[4]);
}

}  // namespace Tavrin
