#pragma once

#include <string>

namespace Tavrin {

// What the Java side may ask about the deployment and the player. Each value is read when it is asked for, and is empty
// or zero while its component is absent. Any thread.
class ConfigCross {
public:
    // From 0 for "program" to 5 for "production"; 0 also for an unknown name.
    [[nodiscard]] static int GetSystemEnvironment();

    [[nodiscard]] static std::string GetFacebookApplicationId();
    [[nodiscard]] static std::string GetFacebookRegisterUrl();
    [[nodiscard]] static std::string GetFacebookRegisterCountUrl();
    [[nodiscard]] static std::string GetFacebookAuthUrl();
    [[nodiscard]] static std::string GetReferUrl();
    [[nodiscard]] static std::string GetPayDataUrl();
    [[nodiscard]] static std::string GetPurchaseTraceUrl();
    [[nodiscard]] static std::string GetAPNUrl();
    [[nodiscard]] static std::string GetDownloadAppUrl();

    // In decimal.
    [[nodiscard]] static std::string GetAccountId();
    [[nodiscard]] static std::string GetNickname();
    // Of the saved game data, where true is the text "true".
    [[nodiscard]] static bool GetBoolByKey(const std::string& key);
};

}  // namespace Tavrin
