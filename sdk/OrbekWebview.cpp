/*
 * Drives the Java web view plugin and hands its news to native callbacks. Calls go out through
 * CallPlugin(), and the plugin's events come back through JsCallback() and the onLoad methods. The
 * callbacks are static and shared, so registering one replaces it for every object.
 */
#include "sdk/OrbekWebview.h"

#include <mutex>

#include "platform/java/Java.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/Callback.h"
#include "sdk/OrbekCypto.h"

namespace orbeksdk31 {
namespace {

constexpr char kPluginClass[] = "com/halvo/Webview/WebViewPlugin";
constexpr char kCloseMessage[] = "OrbekClose";

std::mutex g_mutex;  // guards the four callbacks

// The old callback leaves in the parameter, which is destroyed after the lock is released, so
// whatever its destructor runs does not hold g_mutex.
void Replace(OrbekWebview::Callback& slot, OrbekWebview::Callback callback) {
    const std::lock_guard lock(g_mutex);
    slot.swap(callback);
}

template <typename... Arguments>
void CallPlugin(const char* method, const Arguments&... arguments) {
    const java::Object plugin = java::CallStaticForObject(kPluginClass, "instance", "java/lang/Object");
    java::Call(plugin, kPluginClass, method, arguments...);
}

}  // namespace

OrbekWebview::Callback OrbekWebview::m_webViewCallback;
OrbekWebview::Callback OrbekWebview::m_loadStartCallBack;
OrbekWebview::Callback OrbekWebview::m_loadFinishCallBack;
OrbekWebview::Callback OrbekWebview::m_loadFailCallBack;

OrbekWebview::OrbekWebview() {
    init();
}

void OrbekWebview::init() {
    CallPlugin("Init");
}

void OrbekWebview::loadUrl(const std::string& url, const Callback& onMessage) {
    if (onMessage) {
        Replace(m_webViewCallback, onMessage);
    }
    CallPlugin("LoadURL", url);
}

void OrbekWebview::setMargins(int left, int top, int right, int bottom) {
    CallPlugin("SetMargins", left, top, right, bottom);
}

void OrbekWebview::setVisibility(bool visible) {
    // The blank page is loaded without a callback, so m_webViewCallback stays registered and still
    // gets the messages of the next page shown.
    if (!visible) {
        loadUrl("about:blank");
    }
    CallPlugin("SetVisibility", visible);
}

std::string OrbekWebview::makePostData(const std::string& id, const std::string& token) {
    return OrbekCypto::json2body(json::ObjectBuilder().Add("orbek_id", id).Add("orbek_token", token));
}

void OrbekWebview::registerLoadStartCallBack(Callback callback) {
    Replace(m_loadStartCallBack, std::move(callback));
}

void OrbekWebview::registerLoadFinishCallBack(Callback callback) {
    Replace(m_loadFinishCallBack, std::move(callback));
}

void OrbekWebview::registerLoadFailCallBack(Callback callback) {
    Replace(m_loadFailCallBack, std::move(callback));
}

void OrbekWebview::JsCallback(const std::string& encoded) {
    const std::string message = OrbekCypto::base64Decode(encoded);
    // The close message hides the view and is then passed on as well, so the callback can tell
    // that the page closed itself.
    if (message == kCloseMessage) {
        hide();
    }
    // A copy is called after the lock is released, so the callback may itself call loadUrl() with
    // a new callback without a deadlock on g_mutex.
    CallIfSet(CopyUnder(g_mutex, m_webViewCallback), message);
}

void OrbekWebview::onLoadStart(const std::string& url) {
    CallIfSet(CopyUnder(g_mutex, m_loadStartCallBack), url);
}

void OrbekWebview::onLoadFinish(const std::string& url) {
    CallIfSet(CopyUnder(g_mutex, m_loadFinishCallBack), url);
}

void OrbekWebview::onLoadFail(const std::string& url) {
    CallIfSet(CopyUnder(g_mutex, m_loadFailCallBack), url);
}

}  // namespace orbeksdk31
