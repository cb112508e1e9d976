// What the registration forms and the Facebook checks share.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Kelmar/Sprintf.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/http/HttpReqElement.h"

namespace Tavrin {

// The setting, used as a format. Empty when it does not fit the arguments.
[[nodiscard]] std::string FormatSetting(std::string_view tag, const auto&... arguments) {
    try {
        return Kelmar::Sprintf(GetSettingTag(tag), arguments...);
    } catch (const std::runtime_error&) {
        return {};
    }
}

[[nodiscard]] std::string RefererHeader(std::string_view tag);

// Queues the request. One without a web address, which the queue would drop in silence, fails through its callback.
void SendWebRequest(HttpReqElement request);

// The texts of the root's children by name, in document order. Empty for what is no XML.
[[nodiscard]] std::multimap<std::string, std::string> ReadXmlFields(const std::string& document);

}  // namespace Tavrin
