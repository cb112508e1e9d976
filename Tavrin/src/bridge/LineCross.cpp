#include "Tavrin/bridge/LineCross.h"

#include "platform/java/Java.h"

namespace Tavrin {

void LineCross::ShareMsg(const std::string& first, const std::string& second) {
    java::CallStatic("org/morva2dx/cpp/LineAdapter", "ShareMsg", first, second);
}

}  // namespace Tavrin
