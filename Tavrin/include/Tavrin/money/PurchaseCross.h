#pragma once

#include <string>

namespace Tavrin {

// The calls to the activity's bank page and store billing. A method that the activity lacks does nothing, or gives
// false.
class PurchaseCross {
public:
    // Opens the bank page.
    static bool Purchase(const std::string& url, const std::string& code);
    // Starts the store billing. The texts mean something only to the scripts and the Java side.
    static bool PurchaseV2(const std::string& first, const std::string& second);
    static void CheckPurchase();
    static void ConsumeItem(const std::string& item);
    [[nodiscard]] static bool GetHasConsumeItem();
};

// What the native methods of the Java class of this name do: hand the report to the deposit component, if there is one,
// on the main thread. Any thread.
class PurchaseAdapter {
public:
    static void PurchaseResponse(bool succeeded, std::string text, std::string info);
    static void WebViewClosed();
    static void CancelRegister();
    static void SuccessRegister(std::string text);
};

}  // namespace Tavrin
