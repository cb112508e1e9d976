#include <utility>

#include "Tavrin/bridge/WebComp.h"
#include "Tavrin/core/FindComp.h"
#include "platform/engine/Application.h"
#include "platform/lua/Binding.h"

namespace Tavrin {

void WebComp::SetOnShouldStartLoadingForLuaWithKey(const lua::Ref& function, const std::string& key) {
    // A function that fails yields nil, and so stops the load.
    SetOnShouldStartLoading(
        [function](const std::string& url) { return lua::IsYes("OnShouldStartLoading", function(url)); }, key);
}

void WebComp::SetOnDidFinishLoadingForLuaWithKey(lua::Ref function, const std::string& key) {
    SetOnDidFinishLoading(std::move(function), key);
}

void WebComp::SetOnDidFailLoadingForLuaWithKey(lua::Ref function, const std::string& key) {
    SetOnDidFailLoading(std::move(function), key);
}

void WebComp::SetOnJSCallbackForLuaWithKey(const lua::Ref& function, const std::string& key) {
    SetOnJSCallback(function.IsNil() ? morva::WebView::Notice() : function, key);
}

void WebComp::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetWebComp", &FindComp<WebComp>)
        .Class<WebComp>("WebComp")
        .Method("CreateWebView", &WebComp::CreateWebView)
        .Method("CreateWebViewWithKey", &WebComp::CreateWebViewWithKey)
        .Method("RemoveWebView", &WebComp::RemoveWebView)
        .Method("RemoveWebViewWithKey", &WebComp::RemoveWebViewWithKey)
        .Method("Reset", &WebComp::Reset)
        .Method("ResetWithKey", &WebComp::ResetWithKey)
        .Method("LoadURL", &WebComp::LoadURL)
        .Method("LoadURLWithKey", &WebComp::LoadURLWithKey)
        .Method("PostURL", &WebComp::PostURL)
        .Method("PostURLWithKey", &WebComp::PostURLWithKey)
        .Method("EvaluateJS", &WebComp::EvaluateJS)
        .Method("EvaluateJSWithKey", &WebComp::EvaluateJSWithKey)
        .Method("SetJavascriptInterfaceScheme", &WebComp::SetJavascriptInterfaceScheme)
        .Method("SetJavascriptInterfaceSchemeWithKey", &WebComp::SetJavascriptInterfaceSchemeWithKey)
        .Method("SetScalesPageToFit", &WebComp::SetScalesPageToFit)
        .Method("SetScalesPageToFitWithKey", &WebComp::SetScalesPageToFitWithKey)
        .Method("SetOnShouldStartLoading", &WebComp::SetOnShouldStartLoadingForLua)
        .Method("SetOnShouldStartLoadingWithKey", &WebComp::SetOnShouldStartLoadingForLuaWithKey)
        .Method("SetOnDidFinishLoading", &WebComp::SetOnDidFinishLoadingForLua)
        .Method("SetOnDidFinishLoadingWithKey", &WebComp::SetOnDidFinishLoadingForLuaWithKey)
        .Method("SetOnDidFailLoading", &WebComp::SetOnDidFailLoadingForLua)
        .Method("SetOnDidFailLoadingWithKey", &WebComp::SetOnDidFailLoadingForLuaWithKey)
        .Method("SetOnJSCallback", &WebComp::SetOnJSCallbackForLua)
        .Method("SetOnJSCallbackWithKey", &WebComp::SetOnJSCallbackForLuaWithKey)
        .Method("SetVisible", &WebComp::SetVisible)
        .Method("SetVisibleWithKey", &WebComp::SetVisibleWithKey)
        .Method("IsVisible", &WebComp::IsVisible)
        .Method("IsVisibleWithKey", &WebComp::IsVisibleWithKey)
        .Method("SetPosition", &WebComp::SetPosition)
        .Method("SetPositionWithKey", &WebComp::SetPositionWithKey)
        .Method("SetSize", &WebComp::SetSize)
        .Method("SetSizeWithKey", &WebComp::SetSizeWithKey)
        .Method("LoadFile", &WebComp::LoadFile)
        .Method("LoadHTMLString", &WebComp::LoadHTMLString)
        .Method("StopLoading", &WebComp::StopLoading)
        .Method("Reload", &WebComp::Reload)
        .Method("CanGoBack", &WebComp::CanGoBack)
        .Method("CanGoForward", &WebComp::CanGoForward)
        .Method("GoBack", &WebComp::GoBack)
        .Method("GoForward", &WebComp::GoForward)
        .Method("OpenUrlByNativeWebBrowser",
                [](WebComp&, const std::string& url) { morva::Application::openURL(url); });
}

}  // namespace Tavrin
