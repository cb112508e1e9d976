#pragma once

#include <map>
#include <string>

namespace Tavrin {

inline constexpr char kAppsFlyerManager[] = "org/morva2dx/cpp/AppsFlyerManager";

// The calls to the attribution service. Without it they do nothing, or answer empty.
class AppsFlyerCross {
public:
    static void SetCurrencyCode(const std::string& code);
    static void SendEvent(const std::string& name, const std::string& value);
    static void SetUserId(const std::string& id);
    [[nodiscard]] static std::string GetAppsFlyerUID();
    // The attribution data. Of a repeated key, the first value counts.
    [[nodiscard]] static std::map<std::string, std::string> GetAppsFlyerInfo();

    // On Android the activity does these itself.
    static void Initialize() {}
    static void AppLaunch() {}
    static void SetAppsFlyerData(const std::string& /*key*/, const std::string& /*value*/) {}
};

}  // namespace Tavrin
