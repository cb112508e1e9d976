#pragma once

#include <map>
#include <string>

namespace Tavrin {

inline constexpr char kAppsFlyerManager[] = "org/morva2dx/cpp/AppsFlyerManager";

// The calls to the Java side's attribution service. Without it they do nothing, or answer empty.
void SetCurrencyCodeWithJava(const std::string& code);
void SendEventWithJava(const std::string& name, const std::string& value);
void SetUserIdWithJava(const std::string& id);
[[nodiscard]] std::string GetUIDWithJava();
// The attribution data. Of a repeated key, the first value counts.
[[nodiscard]] std::map<std::string, std::string> GetAppsFlyerInfoWithJava();

// The attribution service as the rest of the client sees it.
class AppsFlyerCross {
public:
    static void SetCurrencyCode(const std::string& code) { SetCurrencyCodeWithJava(code); }
    static void SendEvent(const std::string& name, const std::string& value) { SendEventWithJava(name, value); }
    static void SetUserId(const std::string& id) { SetUserIdWithJava(id); }
    [[nodiscard]] static std::string GetAppsFlyerUID() { return GetUIDWithJava(); }
    [[nodiscard]] static std::map<std::string, std::string> GetAppsFlyerInfo() { return GetAppsFlyerInfoWithJava(); }

    // On Android the activity does these itself.
    static void Initialize() {}
    static void AppLaunch() {}
    static void SetAppsFlyerData(const std::string& /*key*/, const std::string& /*value*/) {}
};

}  // namespace Tavrin
