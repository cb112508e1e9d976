#pragma once

#include <functional>
#include <string>

namespace orbeksdk31 {

// The native half of the Java side's one web view. Every object shares that view and its callbacks, which run on the
// Java side's thread.
class OrbekWebview {
public:
    using Callback = std::function<void(const std::string& text)>;

    OrbekWebview();

    static void init();
    // An empty callback leaves the page's messages with the previous one.
    static void loadUrl(const std::string& url, const Callback& onMessage = {});
    static void setMargins(int left, int top, int right, int bottom);
    // Hiding also unloads the page.
    static void setVisibility(bool visible);
    static void show() { setVisibility(true); }
    static void hide() { setVisibility(false); }
    [[nodiscard]] static std::string makePostData(const std::string& id, const std::string& token);

    // Each is given the page's URL.
    static void registerLoadStartCallBack(Callback callback);
    static void registerLoadFinishCallBack(Callback callback);
    static void registerLoadFailCallBack(Callback callback);

    // The Java side's news. A page sends its messages as Base64.
    static void JsCallback(const std::string& encoded);
    static void onLoadStart(const std::string& url);
    static void onLoadFinish(const std::string& url);
    static void onLoadFail(const std::string& url);

private:
    static Callback m_webViewCallback;
    static Callback m_loadStartCallBack;
    static Callback m_loadFinishCallBack;
    static Callback m_loadFailCallBack;
};

}  // namespace orbeksdk31
