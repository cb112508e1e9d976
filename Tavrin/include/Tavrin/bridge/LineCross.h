#pragma once

#include <string>

namespace Tavrin {

// Shares a message through the Java side's LINE adapter.
class LineCross {
public:
    static void ShareMsg(const std::string& first, const std::string& second);
};

}  // namespace Tavrin
